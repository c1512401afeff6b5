#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"

namespace engine {
class Image;
class Text;
class Sprite;
}  // namespace engine

namespace game {

// The shop panel: tabs of gem packs and power-up packs sold for money through Purchaser, and of
// bingo tickets and keys sold for gems. It starts purchases, shows a waiting panel while the
// store answers, and the result. What a confirmed purchase grants is applied by Purchaser, which
// outlives this panel; the grant functions here add the panel's result on top.
class IAPManager : public engine::Component {
 public:
  // Amounts by pack number (entry 0 is no pack).
  static constexpr std::array<int, 7> gemList = {0, 40, 100, 220, 500, 1300, 2700};
  static constexpr std::array<int, 7> powerList = {0, 15, 40, 90, 220, 600, 1300};
  // What the ticket and key tabs sell for gems, smallest first.
  static constexpr std::array<int, 6> ticketPacks = {25, 50, 100, 250, 500, 1000};
  static constexpr std::array<int, 6> keyPacks = {3, 5, 10, 20, 50, 100};

  // The tab shown when the shop opens; 0 is the gem packs.
  static int activeWindowIndx;
  // 100 or 200 after an offer purchase was granted; the offer screens set it back to 0.
  static int offerPurchesedID;

  // --- configured in the scene
  std::vector<engine::GameObject*> panels;           // one per tab
  std::vector<const engine::Sprite*> itemImages;     // one per tab, for the result panels
  std::vector<engine::Image*> tabButtons;            // optional: one per tab, the shown one is lit
  engine::Color tabOnColour = engine::Color::White();
  engine::Color tabOffColour = engine::Color::White();
  engine::GameObject* waitingPanel = nullptr;
  engine::GameObject* successPanel = nullptr;
  engine::Image* successItemHolder = nullptr;
  engine::Text* successMsgText = nullptr;
  engine::GameObject* failurePanel = nullptr;
  engine::Image* failureItemHolder = nullptr;
  engine::Text* failureMsgText = nullptr;
  engine::Text* gemCountText = nullptr;              // optional: the player's gems

  // --- buttons
  // `gemPack` is the number of gems of the pack (40 ... 2700).
  void BuyGem(int gemPack);
  // `powerPack` is the number of power-ups of the pack (15 ... 1300).
  void BuyPowerup(int powerPack);
  // 100 or 200; called by the offer screens.
  void BuyOffer(int offerPack);
  // Spend gems: 2 a ticket, 500 for 999; 3 a key, 3 for 10.
  void BuyTicket(int ntickets);
  void BuyKey(int nkeys);
  static int TicketCost(int ntickets);
  static int KeyCost(int nkeys);

  // --- grants, called by Purchaser when the store confirms a purchase
  void BuyGemSuccessfully(int pack);
  void BuyPowerSuccessfully(int pack);
  void BuyOfferSuccessfully(int pack);
  void AddOfferRewards(int offerGems, int offerPowers);

  // Shows the shop (when hidden) on tab `indx`.
  void ActivateWindow(int indx);
  // Opens a scene's shop panel on a tab; a scene without one (nullptr) is skipped.
  static void Open(engine::GameObject* shopPanel, int tab);
  void ClosePopup();
  void ClosePopup(engine::GameObject* panel);
  void ShowWaitingPanelWhileProcessingIAP(bool show);
  void ShowSuccessPanel(const std::string& msg);
  void ShowFailurePanel(const std::string& msg);

  static void ResetStatics();

  void OnEnable() override;
  void Update() override;

 private:
  engine::Task ShowSuccessAfterAMoment(std::string msg);
  void FillSuccessPanel(const std::string& msg);
  const engine::Sprite* ItemImage(int tab) const;
  void ShowGemCount();
  int shownGems_ = -1;
};

}  // namespace game
