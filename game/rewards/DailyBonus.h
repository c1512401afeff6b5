#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/io/DateTime.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class IAPManager;

// The daily bonus, the monthly special offer and the special-day offer button, all on the
// trusted clock: 20 hours after each claim the player may claim 8 gems or tickets plus 4 keys or
// power-ups, after maybe exchanging part of a big ticket stock for gems. The purchases are made by
// the shop; this screen opens the offer panel and waits for the shop's confirmation.
class DailyBonus : public engine::Component {
 public:
  // --- configured in the scene
  engine::GameObject* bonusPanel = nullptr;
  engine::GameObject* iapPanel = nullptr;
  // Holds "Panel/titleText" and "Panel/BonusPanel/{gemText,pwrText,priceText,moreText}".
  engine::GameObject* specialIapOfferPanel = nullptr;
  engine::GameObject* specialIapSuccessPanel = nullptr;
  engine::GameObject* noInternetPanel = nullptr;
  engine::GameObject* beOnlineBtn = nullptr;
  engine::GameObject* openToClaimBtn = nullptr;
  engine::GameObject* spDayOfferOpenBtn = nullptr;  // a label among its children shows the title
  engine::Text* ShowTimerText = nullptr;
  engine::GameObject* convertionPanel = nullptr;
  engine::Text* convertionMsgText = nullptr;
  engine::Text* bonusGemText = nullptr;
  engine::Image* bonusGemTktImage = nullptr;       // its own picture is the ticket
  const engine::Sprite* bonusGemSprite = nullptr;
  engine::Text* bonusPwrKeyText = nullptr;
  engine::Image* bonusPwrKeyImage = nullptr;       // its own picture is the power-up
  const engine::Sprite* bonusKeySprite = nullptr;
  IAPManager* iapManager = nullptr;  // the shop that sells pack 200; found by tag "iap" when unset

  static constexpr const char* kNextBonusKey = "nextDailyBonustime";
  static constexpr const char* kSpecialOfferKey = "SpecialOfferIapTime";
  static constexpr int kOfferPack = 200;

  // --- buttons
  void OpenToClaim();
  void ConsumeBonus();
  void ConvertTickets();
  void DoNotConvert();
  void BonusWithConv();
  void BonusWithoutConv();
  void BeOnline();
  void OpenSpecialDayOfferPanel();
  // The offer panel's buy button: asks the shop for pack 200, then waits for its confirmation.
  void BuySpecialOffer();
  void CheckIapOfferConformation();
  void CloseSpOffer();

  // --- internal, public for the screen's tests
  void GetTimeTrackerTime();
  bool CanActivateBonusNow();
  void SetupBonus();
  bool CheckConversionPossibility();
  void SetBonusGemTkt();
  void SetBonusPwrKey();
  void SaveNextBonusTime();
  engine::DateTime GetNextBonusTime() const { return nextBonusTime; }
  bool CheckSpecialOfferIAP();
  void CheckSpecialDayOffer();
  bool CheckTimeSpanOfSpecialDayOffers();

  // The rules on their own, so they can be checked without a screen.
  // Tickets offered for exchange for a ticket stock, 0 when none are.
  static int TicketsToConvert(int tickets);
  // The monthly offer may be shown at the instant `now` when it was last bought at `last` (the
  // calendar read in device local time).
  static bool MonthlyOfferDue(const engine::DateTime& now, const engine::DateTime& last, bool offline);
  // Shows the offer panel with the monthly offer's own texts (after a claim on the month's edge).
  void ShowMonthlyOffer();
  // "hh:mm:ss" of a non-negative number of seconds (hours may pass 99).
  static std::string ClockText(long long seconds);
  // The special-day button's label for an offer title: a title too long for one line at a
  // readable size is split at the space nearest its middle, so it shows on two lines instead of
  // shrinking.
  static std::string ButtonTitle(const std::string& title);
  static constexpr size_t kButtonTitleLine = 14;  // characters that fit one line of the button
  // The offer text's fields between hyphens (empty fields kept).
  static std::vector<std::string> SplitOffer(const std::string& text);

  // --- state (read by tests and the panel); times are UTC instants
  engine::DateTime curTime;
  engine::DateTime nextBonusTime;
  // Which offer the shared offer panel shows now, and so what buying pack 200 means.
  enum class ShownOffer { None, Monthly, SpecialDay };
  ShownOffer shownOffer() const { return shownOffer_; }
  int countDownSeconds = 72000;
  int nTicketConv = 0;
  int nBonusGemTkt = 8;
  int nBonusPwrKey = 4;
  bool isBonusGem = false;
  bool isBonusKey = false;
  bool isPromptOn = true;
  bool isBonusActive = false;
  bool isTickRunning() const { return tickRunning_; }
  bool isWaitingForConfirmation() const { return confirmRunning_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task UpdateCurTime();
  engine::Task CheckSpecialOfferIapSuccess();
  void StartTick();
  void StopTick();
  void StopConfirmation();
  void RestartWaitWhenTooFarAhead();
  void DrawBonusContents();
  void RememberMonthlyTexts();
  static constexpr const char* kOfferLabels[] = {"Panel/titleText", "Panel/BonusPanel/gemText",
                                                 "Panel/BonusPanel/pwrText", "Panel/BonusPanel/priceText",
                                                 "Panel/BonusPanel/moreText"};
  std::vector<std::string> monthlyTexts_;  // the panel's texts as the scene made them
  ShownOffer shownOffer_ = ShownOffer::None;
  static void SetActive(engine::GameObject* obj, bool active);
  static void SetLabel(engine::GameObject* root, const std::string& path, const std::string& text, bool logTitle);

  engine::Coroutine tickTask_{};
  bool tickRunning_ = false;
  engine::Coroutine offerIapConfWaitingTask{};
  bool confirmRunning_ = false;
  bool contentsDrawn_ = false;
  bool started_ = false;
  const engine::Sprite* ticketSprite_ = nullptr;
  const engine::Sprite* powerSprite_ = nullptr;
};

}  // namespace game
