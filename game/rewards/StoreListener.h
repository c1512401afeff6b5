#pragma once

#include <string>

#include "game/rewards/InitializationFailureReason.h"
#include "game/rewards/PurchaseFailureReason.h"
#include "game/rewards/PurchaseProcessingResult.h"

namespace game {

class StoreService;

// What the store calls back, always on the main thread and never from inside the call that
// started the request. Everything here is inline so that a store written outside the game
// library needs nothing of it but this header.
class StoreListener {
 public:
  virtual ~StoreListener() = default;

  // The store is ready to sell; `controller` is the store to buy from from now on.
  virtual void OnInitialized(StoreService* controller) = 0;
  // `message` is empty when the store gives none.
  virtual void OnInitializeFailed(InitializationFailureReason reason, const std::string& message) = 0;
  // A paid purchase to grant. `transactionId` names this one payment: the store may hand the same
  // transaction over more than once (an unfinished one at its next start), and it must then be
  // granted only the first time.
  virtual PurchaseProcessingResult ProcessPurchase(const std::string& productId,
                                                   const std::string& transactionId) = 0;
  // Failed or cancelled: nothing was paid.
  virtual void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) = 0;
};

}  // namespace game
