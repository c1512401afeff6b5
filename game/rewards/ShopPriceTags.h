#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// What the shop's tiles say about their price: a pack sold for money shows the store's own price
// text (the store describes its products once it has started; until then the button says "Buy"),
// and a tile sold for gems is dimmed while the player has fewer gems than it costs. A dimmed
// tile still takes a tap, which tells the player gems are short and offers to get some.
class ShopPriceTags : public engine::Component {
 public:
  struct MoneyTag {
    std::string productId;
    engine::Text* label = nullptr;  // the buy button's label
  };
  struct GemTag {
    int cost = 0;
    engine::Image* picture = nullptr;     // faded
    engine::Image* button = nullptr;      // turns dimmedButton
    engine::Text* buttonLabel = nullptr;  // turns dimmedLabel, still readable
  };

  std::vector<MoneyTag> moneyTags;
  std::vector<GemTag> gemTags;
  std::string fallbackLabel = "Buy";
  // A tile the player cannot afford: how much of its picture shows, and its button's colours.
  float dimmedAlpha = 0.4f;
  engine::Color dimmedButton = engine::Color::Hex(0x2f3580);
  engine::Color dimmedLabel = engine::Color::Hex(0xb9bfe8);

  // The store's price text for a product, or "" when the store does not describe it.
  static std::string PriceOf(const std::string& productId);
  bool IsDimmed(int tag) const;

  void Start() override;
  void Update() override;

 private:
  struct Shown {
    engine::Color picture, button, buttonLabel;
    bool dimmed = false;
  };
  void ShowPrices();
  void ShowAffordable();
  std::vector<Shown> shown_;
  bool pricesShown_ = false;
  int gemsShown_ = -1;
};

}  // namespace game
