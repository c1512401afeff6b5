/*
 * Keeps the shop tiles in step with the store's prices and the player's gems. Start records the
 * scene's colours before the first refresh can change them. Update then polls, retrying prices
 * until each label has one and redoing the dimming when the gem count changes.
 */
#include "game/rewards/ShopPriceTags.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/StoreProduct.h"
#include "game/rewards/StoreService.h"

namespace game {

std::string ShopPriceTags::PriceOf(const std::string& productId) {
  StoreService* store = StoreService::Current();
  // No store and an unknown product both end as an empty text, which ShowPrices treats as not
  // priced yet.
  const StoreProduct* product = store ? store->WithID(productId) : nullptr;
  return product ? product->priceText : std::string();
}

bool ShopPriceTags::IsDimmed(int tag) const {
  return tag >= 0 && tag < static_cast<int>(shown_.size()) && shown_[tag].dimmed;
}

void ShopPriceTags::Start() {
  // The colours the scene gave the tiles are what an affordable tile shows.
  shown_.clear();
  for (const GemTag& tag : gemTags) {
    Shown s;
    if (tag.picture) s.picture = tag.picture->color;
    if (tag.button) s.button = tag.button->color;
    if (tag.buttonLabel) s.buttonLabel = tag.buttonLabel->color;
    shown_.push_back(s);
  }
  ShowPrices();
  ShowAffordable();
}

void ShopPriceTags::Update() {
  if (!pricesShown_) ShowPrices();
  if (gemsShown_ != MasterDataSaver::nGems) ShowAffordable();
}

void ShopPriceTags::ShowPrices() {
  bool all = true;
  for (const MoneyTag& tag : moneyTags) {
    if (!tag.label) continue;
    const std::string price = PriceOf(tag.productId);
    tag.label->text = price.empty() ? fallbackLabel : price;
    all = all && !price.empty();
  }
  pricesShown_ = all;
}

void ShopPriceTags::ShowAffordable() {
  gemsShown_ = MasterDataSaver::nGems;
  // Tags and recorded colours pair by index, so a tag added after Start is left untouched.
  for (std::size_t i = 0; i < gemTags.size() && i < shown_.size(); ++i) {
    const GemTag& tag = gemTags[i];
    Shown& s = shown_[i];
    // Exactly enough gems counts as affordable: at cost 50, 50 gems stays bright and 49 dims.
    s.dimmed = MasterDataSaver::nGems < tag.cost;
    // Fading starts from the recorded colour, so repeated refreshes do not compound: alpha 255 at
    // 0.4 gives 102 each time.
    if (tag.picture)
      tag.picture->color =
          s.dimmed ? s.picture.WithAlpha(static_cast<unsigned char>(s.picture.a * dimmedAlpha)) : s.picture;
    if (tag.button) tag.button->color = s.dimmed ? dimmedButton : s.button;
    if (tag.buttonLabel) tag.buttonLabel->color = s.dimmed ? dimmedLabel : s.buttonLabel;
  }
}

}  // namespace game
