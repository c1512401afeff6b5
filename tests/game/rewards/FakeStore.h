/*
 * Stands in for the real store in tests: it records the game's requests and calls back when the
 * test says so. Initialize keeps the listener and rebuilds the products, and AnswerInitialized,
 * Pay or Fail then deliver the outcome through that listener. These answers need a registered
 * listener, so Initialize must come first.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include "game/rewards/StoreListener.h"
#include "game/rewards/StoreService.h"

namespace testsupport {

// A store the test answers by hand: it records what the game asks, and the test decides when
// and how the store calls back.
class FakeStore : public game::StoreService {
 public:
  std::vector<std::string> registered;
  game::StoreListener* listener = nullptr;
  int initializeCalls = 0;
  std::vector<std::string> purchasesStarted;
  std::vector<std::string> confirmedPending;
  std::set<std::string> unavailable;  // registered but not for sale

  void Initialize(const std::vector<std::string>& ids, game::StoreListener* l) override {
    registered = ids;
    listener = l;
    ++initializeCalls;
    products_.clear();
    for (const auto& id : ids) products_.push_back({id, id, "$1.00", true});
  }
  // Clears the listener if it is the current one, so a late removal by an earlier listener does
  // not cut off its successor.
  void RemoveListener(game::StoreListener* l) override {
    if (listener == l) listener = nullptr;
  }
  const game::StoreProduct* WithID(const std::string& id) const override {
    for (auto& p : products_)
      if (p.id == id) {
        // Availability is worked out at lookup, so a test can change unavailable after Initialize.
        // That is why products_ is mutable. The returned pointer is valid until the next
        // Initialize.
        p.availableToPurchase = !unavailable.count(id);
        return &p;
      }
    return nullptr;
  }
  void InitiatePurchase(const std::string& id) override { purchasesStarted.push_back(id); }
  void ConfirmPendingPurchase(const std::string& transactionId) override { confirmedPending.push_back(transactionId); }

  // --- the store's answers
  void AnswerInitialized() { listener->OnInitialized(this); }
  void AnswerInitializeFailed(game::InitializationFailureReason reason, const std::string& message) {
    listener->OnInitializeFailed(reason, message);
  }
  game::PurchaseProcessingResult Pay(const std::string& productId, const std::string& transactionId) {
    return listener->ProcessPurchase(productId, transactionId);
  }
  void Fail(const std::string& productId, game::PurchaseFailureReason reason) {
    listener->OnPurchaseFailed(productId, reason);
  }

 private:
  mutable std::vector<game::StoreProduct> products_;
};

}  // namespace testsupport
