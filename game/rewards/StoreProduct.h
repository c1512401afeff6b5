#pragma once

#include <string>

namespace game {

// A product as the store describes it. The price is the store's text, for the store's own
// dialogs; the game never works with it.
struct StoreProduct {
  std::string id;
  std::string title;
  std::string priceText;
  bool availableToPurchase = false;
};

}  // namespace game
