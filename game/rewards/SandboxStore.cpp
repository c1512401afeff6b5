/*
 * Plays the part of a store inside the game. Initialize keeps the listener and the products it
 * asked for, then answers on a later main-thread turn. InitiatePurchase checks the request and
 * passes it to the askPlayer_ callback, whose answer leads through OnPlayerAnswer to a failure or
 * to HandOver. A paid purchase stays in unfinished_ until the listener completes it or
 * ConfirmPendingPurchase removes it, so one left over is offered again after the next Initialize.
 */
#include "game/rewards/SandboxStore.h"

#include <cstdio>
#include <random>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"

namespace game {

const std::vector<StoreProduct>& SandboxStore::Catalogue() {
  static const std::vector<StoreProduct> products = {
      {"gempack1", "40 Gems", "$0.99", true},
      {"gempack2", "100 Gems", "$1.99", true},
      {"gempack3", "220 Gems", "$3.99", true},
      {"gempack4", "500 Gems", "$7.99", true},
      {"gempack5", "1300 Gems", "$19.99", true},
      {"gempack6", "2700 Gems", "$39.99", true},
      {"powerpack1", "15 Power-ups", "$0.99", true},
      {"powerpack2", "40 Power-ups", "$1.99", true},
      {"powerpack3", "90 Power-ups", "$3.99", true},
      {"powerpack4", "220 Power-ups", "$7.99", true},
      {"powerpack5", "600 Power-ups", "$19.99", true},
      {"powerpack6", "1300 Power-ups", "$39.99", true},
      {"specialoffer100", "Special Offer One", "$2.99", true},
      {"specialoffer200", "Special Offer", "$4.99", true},
  };
  return products;
}

SandboxStore::SandboxStore(AskPlayer askPlayer) : askPlayer_(std::move(askPlayer)) {}

// Callbacks still queued or held by a dialog look at this flag before they touch the store.
SandboxStore::~SandboxStore() { *alive_ = false; }

// The closure holds only a weak pointer, so it does not keep the flag alive, and it does nothing
// once the store is gone.
void SandboxStore::Later(std::function<void()> fn) {
  std::weak_ptr<bool> alive = alive_;
  engine::MainThread::Post([alive, fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a) fn();
  });
}

void SandboxStore::Initialize(const std::vector<std::string>& consumableIds, StoreListener* listener) {
  listener_ = listener;
  // A new Initialize replaces the earlier list instead of adding to it. Purchases in unfinished_
  // are left alone.
  registered_.clear();
  for (const auto& id : consumableIds) {
    const StoreProduct* known = nullptr;
    for (const auto& p : Catalogue())
      if (p.id == id) known = &p;
    if (known)
      registered_.push_back(*known);
    else
      engine::Debug::LogWarning("SandboxStore: no product " + id + " in the sandbox");
  }
  Later([this, listener] {
    // The listener may have been removed or replaced while this waited; the old request then goes
    // unanswered.
    if (listener_ != listener || !listener_) return;
    if (registered_.empty()) {
      listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable, "");
      return;
    }
    listener_->OnInitialized(this);
    // Paid but never finished (the game went away first): hand them over again.
    const auto unfinished = unfinished_;
    // Walks a copy, because HandOver erases finished entries from unfinished_ and would break a
    // loop over the map itself. It runs after OnInitialized so the listener has its store first.
    for (const auto& [transactionId, productId] : unfinished) HandOver(transactionId, productId);
  });
}

void SandboxStore::RemoveListener(StoreListener* listener) {
  // A listener that has already been replaced cannot disconnect its successor.
  if (listener_ == listener) listener_ = nullptr;
}

// Searches the registered products, not the whole catalogue, so nothing is found before
// Initialize. The pointer goes stale at the next Initialize, which rebuilds the list.
const StoreProduct* SandboxStore::WithID(const std::string& productId) const {
  for (const auto& p : registered_)
    if (p.id == productId) return &p;
  return nullptr;
}

void SandboxStore::InitiatePurchase(const std::string& productId) {
  const StoreProduct* product = WithID(productId);
  if (!product || !product->availableToPurchase) {
    FailLater(productId, PurchaseFailureReason::ProductUnavailable);
    return;
  }
  if (IsPurchaseInProgress()) {
    FailLater(productId, PurchaseFailureReason::ExistingPurchasePending);
    return;
  }
  if (!askPlayer_) {
    FailLater(productId, PurchaseFailureReason::PurchasingUnavailable);
    return;
  }
  // Set before the player is asked, so a second purchase started while the question is open fails
  // as ExistingPurchasePending.
  inProgress_ = productId;
  std::weak_ptr<bool> alive = alive_;
  // Shared by all copies of the answer callback, so only the first answer counts and a double tap
  // cannot pay twice.
  auto answered = std::make_shared<bool>(false);
  askPlayer_(*product, [this, alive, answered, productId](Answer answer) {
    auto a = alive.lock();
    if (!a || !*a || *answered) return;
    *answered = true;
    OnPlayerAnswer(productId, answer);
  });
}

void SandboxStore::OnPlayerAnswer(const std::string& productId, Answer answer) {
  // Cleared before the listener is called, so it may start another purchase from inside its
  // callback.
  inProgress_.clear();
  switch (answer) {
    case Answer::Confirm: {
      const std::string transactionId = NewTransactionId();
      // Noted before the hand-over, so the purchase is kept if there is no listener or it does not
      // return Complete.
      unfinished_[transactionId] = productId;
      engine::Debug::Log("SandboxStore: paid for " + productId + ", transaction " + transactionId);
      HandOver(transactionId, productId);
      break;
    }
    case Answer::Cancel:
      if (listener_) listener_->OnPurchaseFailed(productId, PurchaseFailureReason::UserCancelled);
      break;
    case Answer::Decline:
      if (listener_) listener_->OnPurchaseFailed(productId, PurchaseFailureReason::PaymentDeclined);
      break;
  }
}

void SandboxStore::HandOver(const std::string& transactionId, const std::string& productId) {
  if (!listener_) return;  // kept unfinished for the next Initialize
  if (listener_->ProcessPurchase(productId, transactionId) == PurchaseProcessingResult::Complete)
    unfinished_.erase(transactionId);
}

void SandboxStore::ConfirmPendingPurchase(const std::string& transactionId) {
  unfinished_.erase(transactionId);
}

void SandboxStore::FailLater(const std::string& productId, PurchaseFailureReason reason) {
  Later([this, productId, reason] {
    // The listener is looked up when the failure is delivered, not when it was queued, so one
    // removed in between is not called.
    if (listener_) listener_->OnPurchaseFailed(productId, reason);
  });
}

// Ids must never repeat, not even across runs (the game keeps the ones it granted), and the
// headless clock starts at the same moment every run: so they are drawn from the device's
// entropy, outside the game's seeded random numbers.
std::string SandboxStore::NewTransactionId() {
  static std::random_device device;
  static unsigned long long sequence = 0;
  // Two 32-bit draws fill the 64-bit part, and the counter separates ids within one run. The text
  // is "sandbox-", 16 hex digits, a hyphen and the count: at most 45 characters, which fits the
  // buffer.
  const unsigned long long high = (static_cast<unsigned long long>(device()) << 32) | device();
  char text[64];
  std::snprintf(text, sizeof text, "sandbox-%016llx-%llu", high, ++sequence);
  return text;
}

}  // namespace game
