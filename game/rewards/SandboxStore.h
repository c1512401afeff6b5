#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/rewards/StoreListener.h"
#include "game/rewards/StoreService.h"

namespace game {

// The desktop's stand-in for a store: it sells the game's fourteen consumables at fixed prices
// and asks the player to confirm each purchase in a dialog the game shows (no money moves).
// It answers like a real store: a confirmed purchase is handed over with a fresh transaction id,
// a cancelled one or one that cannot go ahead fails with its reason, and a purchase the game
// leaves pending, or that finds no listener, is handed over again after the next Initialize.
// Every answer comes on the main thread, never inside the call that asked.
class SandboxStore : public StoreService {
 public:
  enum class Answer { Confirm, Cancel, Decline };
  // Shows the product to the player and calls `answer` exactly once with the choice.
  using AskPlayer = std::function<void(const StoreProduct& product, std::function<void(Answer)> answer)>;

  explicit SandboxStore(AskPlayer askPlayer);
  ~SandboxStore() override;

  void Initialize(const std::vector<std::string>& consumableIds, StoreListener* listener) override;
  void RemoveListener(StoreListener* listener) override;
  const StoreProduct* WithID(const std::string& productId) const override;
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const std::string& transactionId) override;

  // What the sandbox sells, with its prices.
  static const std::vector<StoreProduct>& Catalogue();
  bool IsPurchaseInProgress() const { return !inProgress_.empty(); }
  // Paid purchases the game has not finished yet, by transaction id.
  const std::map<std::string, std::string>& UnfinishedTransactions() const { return unfinished_; }

 private:
  void OnPlayerAnswer(const std::string& productId, Answer answer);
  void HandOver(const std::string& transactionId, const std::string& productId);
  void FailLater(const std::string& productId, PurchaseFailureReason reason);
  // Runs `fn` at the start of the next frame unless this store is gone by then.
  void Later(std::function<void()> fn);
  static std::string NewTransactionId();

  AskPlayer askPlayer_;
  StoreListener* listener_ = nullptr;
  std::vector<StoreProduct> registered_;
  std::string inProgress_;                         // the product being bought, if any
  std::map<std::string, std::string> unfinished_;  // transaction id -> product id
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
