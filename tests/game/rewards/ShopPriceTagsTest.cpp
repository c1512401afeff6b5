#include <string>

#include "engine/ui/Image.h"
#include "game/rewards/ShopPriceTags.h"
#include "tests/game/rewards/ShopFixture.h"

namespace {

using game::MasterDataSaver;
using game::ShopPriceTags;

// The shop's tiles tell what they cost: the store's price on the packs sold for money, and the
// gem-priced tiles the player cannot afford dimmed.
class ShopPriceTagsTest : public ShopFixture {
 protected:
  ShopPriceTags* Tags() const { return ShopRoot()->GetComponent<ShopPriceTags>(); }
  // Whether the tile at `path` (under the shop's card) is dimmed.
  bool Dimmed(const std::string& tile) const {
    const ShopPriceTags* tags = Tags();
    const engine::Image* button = ShopRoot()->Find("Card/" + tile + "/BuyBtn")->GetComponent<engine::Image>();
    for (int i = 0; i < static_cast<int>(tags->gemTags.size()); ++i)
      if (tags->gemTags[i].button == button) return tags->IsDimmed(i);
    ADD_FAILURE() << tile << " is not a gem-priced tile";
    return false;
  }
};

TEST_F(ShopPriceTagsTest, PacksSoldForMoneyShowTheStoresPriceOnceTheStoreDescribesThem) {
  engine::SceneManager::LoadScene("Shop");
  Frames(1);
  OpenShop(0);
  EXPECT_EQ(ShopText("Card/GemsPanel/Pack3/BuyBtn/Label"), "Buy") << "the store has not started yet";

  MakePurchaser();
  Frames(2);
  store->AnswerInitialized();
  Frames(1);
  for (int pack = 1; pack <= 6; ++pack) {
    const std::string n = std::to_string(pack);
    EXPECT_EQ(ShopText("Card/GemsPanel/Pack" + n + "/BuyBtn/Label"), "$1.00") << "gem pack " << n;
    EXPECT_EQ(ShopText("Card/PowerupsPanel/Pack" + n + "/BuyBtn/Label"), "$1.00") << "power pack " << n;
  }
  EXPECT_EQ(ShopPriceTags::PriceOf("gempack4"), "$1.00");
  EXPECT_EQ(ShopPriceTags::PriceOf("nosuchpack"), "");
}

TEST_F(ShopPriceTagsTest, TilesForGemsAreDimmedWhileThePlayerCannotAffordThem) {
  MasterDataSaver::nGems = 30;
  StartShop();
  OpenShop(3);
  struct Case {
    const char* tile;
    bool dimmedAt30, dimmedAt150;
  };
  const Case cases[] = {
      {"KeysPanel/Keys3", false, false},        // 10 gems
      {"KeysPanel/Keys10", false, false},       // 30 gems: exactly affordable
      {"KeysPanel/Keys20", true, false},        // 60 gems
      {"KeysPanel/Keys50", true, false},        // 150 gems
      {"KeysPanel/Keys100", true, true},        // 300 gems
      {"TicketsPanel/Tickets25", true, false},  // 50 gems
      {"TicketsPanel/Tickets500", true, true},  // 999 gems
  };
  for (const auto& c : cases) EXPECT_EQ(Dimmed(c.tile), c.dimmedAt30) << c.tile << " with 30 gems";
  const engine::Color green =
      ShopRoot()->Find("Card/KeysPanel/Keys3/BuyBtn")->GetComponent<engine::Image>()->color;
  EXPECT_NE(ShopRoot()->Find("Card/KeysPanel/Keys100/BuyBtn")->GetComponent<engine::Image>()->color, green);

  MasterDataSaver::nGems = 150;  // the tiles follow the balance as it changes
  Frames(1);
  for (const auto& c : cases) EXPECT_EQ(Dimmed(c.tile), c.dimmedAt150) << c.tile << " with 150 gems";
  EXPECT_EQ(ShopRoot()->Find("Card/KeysPanel/Keys50/BuyBtn")->GetComponent<engine::Image>()->color, green)
      << "an affordable tile has its colour back";

  // A dimmed tile still answers a tap: the shortage panel, and nothing bought.
  Tap("Canvas/ShopPanel/Card/KeysPanel/Keys100/BuyBtn");
  Frames(2);
  EXPECT_TRUE(Shown("Card/FailurePanel"));
  EXPECT_EQ(MasterDataSaver::nGems, 150);
}

}  // namespace
