#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/rewards/StoreProduct.h"

namespace game {

class StoreListener;

// The store purchase service for consumable products. A platform installs its store once at
// start (a desktop build installs the sandbox store); the game reaches it only through
// Purchaser. Answers come through the StoreListener, on the main thread, after the call returns.
//
// The virtual functions are all inline so that a store built outside the game library links
// without it.
class StoreService {
 public:
  virtual ~StoreService() = default;

  // Registers the products (all consumables) and starts the store; the listener then hears
  // OnInitialized or OnInitializeFailed, and receives every purchase answer after that.
  virtual void Initialize(const std::vector<std::string>& consumableIds, StoreListener* listener) = 0;
  // The listener is going away: no more calls to it. Purchases answered meanwhile stay
  // unfinished and are handed over again after the next Initialize.
  virtual void RemoveListener(StoreListener* listener) = 0;
  // The registered product with this id, or nullptr.
  virtual const StoreProduct* WithID(const std::string& productId) const = 0;
  // Starts buying a registered product; the answer is ProcessPurchase or OnPurchaseFailed.
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // Finishes a purchase that ProcessPurchase left Pending.
  virtual void ConfirmPendingPurchase(const std::string& transactionId) = 0;

  // The installed store, or nullptr when this build has none.
  static StoreService* Current();
  // Installs the store (nullptr removes it). The previous one is released.
  static void Install(std::shared_ptr<StoreService> store);
};

}  // namespace game
