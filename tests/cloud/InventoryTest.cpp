/*
 * These tests drive the player inventory through the service: an item is granted to a player id,
 * listed and consumed through that player's session ticket, and disappears when its uses reach
 * zero. The fixture adds one listing helper, so the tests can compare the inventory before and
 * after a call. The refusal tests also look at the inventory afterwards, because a refused call
 * must leave the stored uses as they were.
 */
#include <gtest/gtest.h>

#include "CloudTest.h"

namespace cloud {
namespace {

class InventoryTest : public CloudTest {
 protected:
  // A failed listing is recorded as a test failure and answered as an empty list. The EXPECT
  // matters: without it, a check that the inventory is empty would also pass when the call itself
  // failed.
  std::vector<ItemInstance> Items(const std::string& ticket) {
    auto outcome = service->GetUserInventory(ticket);
    EXPECT_TRUE(outcome.ok());
    return outcome.ok() ? outcome.value() : std::vector<ItemInstance>{};
  }
};

TEST_F(InventoryTest, GrantedItemsAreListedAndConsumedUseByUse) {
  std::string ticket = LoginDevice("device-1");
  EXPECT_TRUE(Items(ticket).empty());
  auto granted = service->GrantItem(PlayerIdOf(ticket), "ratingBonus", "thanks for the review", 3);
  ASSERT_TRUE(granted.ok());

  auto items = Items(ticket);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].itemId, "ratingBonus");
  EXPECT_EQ(items[0].itemInstanceId, granted.value().itemInstanceId);
  EXPECT_EQ(items[0].annotation, "thanks for the review");
  EXPECT_EQ(items[0].remainingUses, 3);

  auto first = service->ConsumeItem(ticket, items[0].itemInstanceId, 1);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value().remainingUses, 2);
  EXPECT_EQ(first.value().itemInstanceId, items[0].itemInstanceId);
  EXPECT_EQ(Items(ticket).at(0).remainingUses, 2);

  // Two uses are left and three are asked for. The request is refused as a whole and not cut down
  // to the two available.
  auto tooMany = service->ConsumeItem(ticket, items[0].itemInstanceId, 3);
  ASSERT_FALSE(tooMany.ok());
  EXPECT_EQ(tooMany.error().code, "NotEnoughUses");
  EXPECT_EQ(Items(ticket).at(0).remainingUses, 2) << "a refused consume uses nothing";

  auto rest = service->ConsumeItem(ticket, items[0].itemInstanceId, 2);
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(rest.value().remainingUses, 0);
  EXPECT_TRUE(Items(ticket).empty()) << "a used-up item leaves the inventory";
  // `items` is the list fetched before the first consume, so it still holds the instance id after
  // the service has dropped the item.
  EXPECT_EQ(service->ConsumeItem(ticket, items[0].itemInstanceId, 1).error().code, "ItemNotFound");
}

TEST_F(InventoryTest, PlayersConsumeOnlyTheirOwnItems) {
  std::string alice = LoginDevice("alice");
  std::string bob = LoginDevice("bob");
  auto bobs = service->GrantItem(PlayerIdOf(bob), "ratingBonus", "", 1);
  ASSERT_TRUE(bobs.ok());
  struct Case {
    const char* name;
    std::string instance;
    int count;
    int status;
  };
  // Bob's real instance id gets Alice the same 404 as an id that does not exist, so the answer
  // does not tell her that the item exists. Malformed ids and counts below one are answered with
  // 400.
  const Case cases[] = {
      {"someone else's", bobs.value().itemInstanceId, 1, 404},
      {"unknown", "0000000000000000", 1, 404},
      {"sql", "' OR 1=1 --", 1, 404},
      {"huge id", std::string(10000, 'A'), 1, 400},
      {"zero uses", bobs.value().itemInstanceId, 0, 400},
      {"negative uses", bobs.value().itemInstanceId, -1, 400},
  };
  for (const auto& c : cases) {
    auto outcome = service->ConsumeItem(alice, c.instance, c.count);
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.error().httpStatus, c.status) << c.name;
  }
  EXPECT_TRUE(Items(alice).empty()) << "Alice never sees Bob's items";
  // Bob's single use must survive all the attempts above, including those that named his item with
  // a bad count.
  EXPECT_EQ(Items(bob).at(0).remainingUses, 1);
}

TEST_F(InventoryTest, GrantsAreChecked) {
  std::string ticket = LoginDevice("device-1");
  std::string id = PlayerIdOf(ticket);
  EXPECT_EQ(service->GrantItem("FFFFFFFFFFFFFFFF", "ratingBonus", "", 1).error().code, "AccountNotFound");
  EXPECT_EQ(service->GrantItem(id, "", "", 1).error().httpStatus, 400);
  EXPECT_EQ(service->GrantItem(id, "bad id!", "", 1).error().httpStatus, 400);
  EXPECT_EQ(service->GrantItem(id, "ratingBonus", "", 0).error().httpStatus, 400);
  EXPECT_TRUE(Items(ticket).empty());
}

}  // namespace
}  // namespace cloud
