#pragma once

namespace game {

// Why the store could not start.
enum class InitializationFailureReason {
  PurchasingUnavailable,  // no store on this device, or purchases switched off
  NoProductsAvailable,    // none of the registered products is known to the store
  AppNotKnown,
};

constexpr const char* InitializationFailureReasonName(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  return "Unknown";
}

}  // namespace game
