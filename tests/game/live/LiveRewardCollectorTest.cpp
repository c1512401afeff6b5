// A live round's reward, granted by the cloud into the player's inventory, collected by the game
// once: the real in-process cloud over its database, the grant written as the live room writes it.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cloud/core/ItemInstance.h"
#include "cloud/live/LiveReward.h"
#include "cloud/live/LiveRewardGrant.h"
#include "cloud/live/LiveRoundState.h"
#include "cloud/storage/SqliteStorage.h"
#include "engine/io/Prefs.h"
#include "game/backend/LiveCloudFixture.h"
#include "game/live/LiveRewardCollector.h"
#include "game/player/MasterDataSaver.h"

namespace {

constexpr int kPayout = 5;

class LiveRewardCollectorTest : public lbtest::LiveCloudFixture {
 protected:
  void SetUp() override {
    LiveCloudFixture::SetUp();
    game::LiveRewardCollector::ResetStatics();
    ASSERT_TRUE(LogIn());
    player = client().PlayerId();
    ASSERT_FALSE(player.empty());
  }

  // The room's end of round: the player's card 0 took placings 1 and 4, card 1 placing 9, another
  // player's card placing 2; the tickets cost 2 a card and a winning card pays them back kPayout times.
  void GrantRound(int64_t roundNo) {
    cloud::LiveRoundState round;
    round.roomId = "Live";
    round.roundNo = roundNo;
    round.status = cloud::LiveRoundState::Status::Finished;
    round.ticketsPerCard = 2;
    round.winningCardPayout = kPayout;
    round.standings = {{1, true, player, "Me", 0},
                       {2, true, "0000000000000BAD", "Other", 0},
                       {3, false, "", "", -1},
                       {4, true, player, "Me", 0},
                       {9, true, player, "Me", 1}};
    auto storage = cloud::SqliteStorage::Open(dataDir + "/cloud.db");
    storage->Transaction([&] { cloud::LiveRewardGrant::Grant(*storage, round, now.load() / 1'000'000); });
  }

  // Collects and waits for the answers; -1 when nothing was heard.
  int CollectItems() {
    int items = -1;
    game::LiveRewardCollector::Collect(
        [&](const game::LiveRewardCollector::Collected& c) { items = c.items; });
    Until([&] { return items >= 0; });
    return items;
  }

  std::string player;
};

TEST_F(LiveRewardCollectorTest, EachRewardIsAddedOnceAndSaved) {
  const cloud::LiveReward first = cloud::LiveReward::ForCard({1, 4}, 2, kPayout);
  const cloud::LiveReward second = cloud::LiveReward::ForCard({9}, 2, kPayout);
  ASSERT_GT(first.tickets + second.tickets, 0);
  game::MasterDataSaver::nBingoTickets = 5;
  game::MasterDataSaver::nGems = 7;
  GrantRound(3);
  EXPECT_EQ(CollectItems(), 2);
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, 5 + first.tickets + second.tickets);
  EXPECT_EQ(game::MasterDataSaver::nGems, 7 + first.gems + second.gems);
  // Saved with the values at once.
  EXPECT_EQ(engine::Prefs::GetInt("nBingoTickets", -1), game::MasterDataSaver::nBingoTickets);

  // Again, and the same round granted again (a second node finishing it): nothing more.
  GrantRound(3);
  EXPECT_EQ(CollectItems(), 0);
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, 5 + first.tickets + second.tickets);

  // The next round's reward is its own.
  GrantRound(4);
  EXPECT_EQ(CollectItems(), 2);
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, 5 + 2 * (first.tickets + second.tickets));
}

TEST_F(LiveRewardCollectorTest, TwoCollectsAtOnceAddTheRewardOnce) {
  game::MasterDataSaver::nBingoTickets = 0;
  GrantRound(8);
  int a = -1, b = -1;
  game::LiveRewardCollector::Collect([&](const auto& c) { a = c.items; });
  game::LiveRewardCollector::Collect([&](const auto& c) { b = c.items; });
  ASSERT_TRUE(Until([&] { return a >= 0 && b >= 0; }));
  EXPECT_EQ(a + b, 2);
  const cloud::LiveReward first = cloud::LiveReward::ForCard({1, 4}, 2, kPayout);
  const cloud::LiveReward second = cloud::LiveReward::ForCard({9}, 2, kPayout);
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, first.tickets + second.tickets);
}

TEST_F(LiveRewardCollectorTest, AGameClosedBeforeTheConsumeWasAnsweredNeitherLosesNorDoublesIt) {
  const cloud::LiveReward first = cloud::LiveReward::ForCard({1, 4}, 2, kPayout);
  const cloud::LiveReward second = cloud::LiveReward::ForCard({9}, 2, kPayout);
  GrantRound(5);
  std::vector<std::string> ids;
  bool read = false;
  client().GetUserInventory(
      [&](const std::vector<cloud::ItemInstance>& items) {
        for (const auto& item : items)
          if (item.itemId == game::LiveRewardCollector::kItemId) ids.push_back(item.itemInstanceId);
        read = true;
      },
      nullptr);
  ASSERT_TRUE(Until([&] { return read; }));
  ASSERT_EQ(ids.size(), 2u);
  // What the last run left when it was closed between its save and the cloud's answer: the
  // amounts added and both ids listed, the items still unused in the cloud.
  const int held = 5 + first.tickets + second.tickets;
  game::MasterDataSaver::nBingoTickets = held;
  engine::Prefs::SetString(game::LiveRewardCollector::kAddedKey, nlohmann::json(ids).dump());
  EXPECT_EQ(CollectItems(), 2);
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, held);
  EXPECT_FALSE(engine::Prefs::HasKey(game::LiveRewardCollector::kAddedKey));
  // Both are consumed in the cloud now.
  EXPECT_EQ(CollectItems(), 0);
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, held);
}

TEST_F(LiveRewardCollectorTest, AListedRewardAlreadyConsumedIsDoneWithoutBeingAddedAgain) {
  GrantRound(6);
  ASSERT_EQ(CollectItems(), 2);
  const int held = game::MasterDataSaver::nBingoTickets;
  // The consume's answer was lost after the cloud applied it: the ids are still listed.
  engine::Prefs::SetString(game::LiveRewardCollector::kAddedKey, R"(["gone-1","gone-2"])");
  EXPECT_EQ(CollectItems(), 0);
  EXPECT_EQ(game::MasterDataSaver::nBingoTickets, held);
  EXPECT_FALSE(engine::Prefs::HasKey(game::LiveRewardCollector::kAddedKey));
}

TEST(LiveRewardAmounts, OnlyAReadableRewardCounts) {
  struct Case {
    const char* annotation;
    bool readable;
    int tickets, gems;
  };
  const Case cases[] = {
      {R"({"room":"Live","round":3,"card":0,"points":1900,"tickets":4,"gems":2})", true, 4, 2},
      {R"({"tickets":0,"gems":0})", true, 0, 0},
      {R"({"tickets":-4,"gems":2})", false, 0, 0},
      {R"({"tickets":"4","gems":2})", false, 0, 0},
      {R"({"tickets":99999999999,"gems":2})", false, 0, 0},
      {R"({"gems":2})", false, 0, 0},
      {"not json", false, 0, 0},
      {"[4,2]", false, 0, 0},
  };
  for (const Case& c : cases) {
    int tickets = 0, gems = 0;
    EXPECT_EQ(game::LiveRewardCollector::ReadAmounts(c.annotation, tickets, gems), c.readable)
        << c.annotation;
    EXPECT_EQ(tickets, c.tickets) << c.annotation;
    EXPECT_EQ(gems, c.gems) << c.annotation;
  }
}

}  // namespace
