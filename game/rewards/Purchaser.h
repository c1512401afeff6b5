#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/rewards/StoreListener.h"

namespace engine {
class Text;
}

namespace game {

class IAPManager;
class StoreService;

// The single link to the store purchase service, and the one place where what was bought is
// granted. It lives for the whole session (one instance; a second copy destroys itself), so a
// purchase the store confirms after the shop panel has gone, or in a scene without one, is still
// granted. The shop panel (IAPManager) only starts purchases and shows their results.
//
// Every payment is granted once: the ids of granted transactions are kept in the preferences
// store, saved together with the grant, and a transaction handed over again is only completed.
class Purchaser : public engine::Component, public StoreListener {
 public:
  static Purchaser* Instance;
  // The store to buy from, set once it has initialised ("initialised" means this is set).
  static StoreService* storeController;
  static constexpr const char* kProductIDConsumable = "powerpack1";

  // The shop that shows the results; found by the "iap" tag when a purchase is confirmed.
  IAPManager* iapManager = nullptr;
  // Optional debug label; the purchase log lines go there (and only there) when it is set.
  engine::Text* _logText = nullptr;
  std::string _logMsg;

  // Registers the products and starts the store (skipped when already initialised).
  void InitializePurchasing();
  static bool IsInitialized();

  // 1..6 buy "gempack1".."gempack6"; other numbers do nothing.
  void BuyGemPack(int packNo);
  // 1 buys the consumable ("powerpack1"), 2..6 "powerpack2".."powerpack6"; others do nothing.
  void BuyPowerPack(int packNo);
  // 100 and 200 buy the special offers; other numbers do nothing.
  void BuyOffer(int packNo);
  void BuyConsumable();
  void BuyProductID(const std::string& productId);

  // --- store callbacks
  void OnInitialized(StoreService* controller) override;
  void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) override;
  PurchaseProcessingResult ProcessPurchase(const std::string& productId,
                                           const std::string& transactionId) override;
  void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) override;

  // --- grants: applied and saved (with upload) before anything is shown
  // Gem pack 1..6: the gems, "-g<pack>" on the purchase record. The gems granted (0: no such pack).
  static int GrantGemPack(int pack);
  // Power pack 1..6: the power-ups, "-<amount>" on the purchase record. The power-ups granted.
  static int GrantPowerPack(int pack);
  // Offer pack 100 or 200 (200 with the amounts of a live special-day offer); any pack then sets
  // IAPManager::offerPurchesedID for the offer screens.
  static void GrantOffer(int pack);
  static void AddOfferRewards(int offerGems, int offerPowers);

  // What offer pack 200 grants for a special-day offer text ("live-Title-gems-powerups-price-more").
  // `live` tells whether the text announces an offer; a field that is missing, not a number, not
  // above 0 or above kMostOfferAmount gives the standard 200 gems and 20 power-ups.
  struct OfferAmounts {
    int gems = 200;
    int powers = 20;
    bool live = false;
  };
  static OfferAmounts SpecialDayOfferAmounts(const std::string& offerText);
  static constexpr int kMostOfferAmount = 100000;

  // The granted-transaction record.
  static constexpr const char* kGrantedTransactionsKey = "grantedStoreTransactions";
  static constexpr int kKeptTransactions = 100;  // the newest ones; older ones are long finished
  static bool IsTransactionGranted(const std::string& transactionId);

  static void ResetStatics();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // A purchase log line: appended to the debug label's text, not to the engine log.
  void PurchaseLog(const std::string& line);
  // The shop in the scene when there is one, else the last one found while it still exists.
  IAPManager* FindShop();
  static void RecordGrantedTransaction(const std::string& transactionId);

  engine::ObjectRef shopObject_;
  StoreService* listeningTo_ = nullptr;  // the store that has this as its listener
};

}  // namespace game
