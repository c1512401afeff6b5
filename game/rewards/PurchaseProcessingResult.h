#pragma once

namespace game {

// The game's answer to a purchase the store hands over: Complete tells the store the purchase is
// finished; Pending keeps it open until StoreService::ConfirmPendingPurchase, and the store hands
// it over again at its next start if that never comes.
enum class PurchaseProcessingResult { Complete, Pending };

}  // namespace game
