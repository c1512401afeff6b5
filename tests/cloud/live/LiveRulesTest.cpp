/*
 * Checks the rules of a live bingo round: which patterns a mask of marked cells completes, how
 * calls and cards are dealt, what a winning card earns, how a round survives being written to JSON
 * and read back, and how the crowd's bingos are spread in time. Each test stands alone; they share
 * just the cell helpers below, which fix the bit layout of a 25-cell card. Dealing and crowd
 * drawing take their random source as a function, so the tests can pass a seeded engine or a
 * constant. The JSON tests write one sound round, then alter its parsed text one case at a time to
 * see what the reader fills in and what it refuses.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>

#include "cloud/live/LiveCrowd.h"
#include "cloud/live/LiveDealer.h"
#include "cloud/live/LivePatterns.h"
#include "cloud/live/LiveReward.h"
#include "cloud/live/LiveRoundStateJson.h"
#include "cloud/live/SecureRandom.h"

namespace cloud {
namespace {

// Bits run group by group, five slots each: Cell(0, 4) is bit 4, Cell(1, 0) bit 5 and Cell(4, 4)
// bit 24. The centre is therefore bit 12, the same position as index 12 in a card's numbers.
uint32_t Cell(int group, int slot) { return uint32_t{1} << (5 * group + slot); }
const uint32_t kCentre = Cell(2, 2);

TEST(LivePatternsTest, CountsThePatternsTheMarkedCellsComplete) {
  struct Case {
    const char* name;
    uint32_t marked;
    int complete;
    int pattern;  // one pattern that must be complete, or -1
  };
  uint32_t groupB = 0, slot2 = 0, diagonal = 0, corners = Cell(0, 0) | Cell(0, 4) | Cell(4, 0) | Cell(4, 4);
  // The second and third masks pass through Cell(2, 2), so they already hold the centre; groupB
  // does not.
  for (int i = 0; i < 5; ++i) groupB |= Cell(0, i), slot2 |= Cell(i, 2), diagonal |= Cell(i, i);
  // Pattern numbers matter as well as counts: 0 is the first group, 7 is slot 2 across the groups,
  // 10 the diagonal and 12 the corners. The line and the corners share Cell(0, 0) and Cell(0, 4),
  // and both still count, giving 2.
  const Case cases[] = {
      {"the free centre alone", kCentre, 0, -1},
      {"a letter group's line", kCentre | groupB, 1, 0},
      {"the middle line across the groups, through the centre", slot2, 1, 7},
      {"the diagonal through the centre", diagonal, 1, 10},
      {"the four corners", kCentre | corners, 1, 12},
      {"a line and the corners", kCentre | groupB | corners, 2, 12},
      {"every cell", (uint32_t{1} << 25) - 1, 13, 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LivePatterns::CountComplete(c.marked), c.complete) << c.name;
    if (c.pattern >= 0) {
      EXPECT_TRUE(LivePatterns::IsComplete(c.marked, c.pattern)) << c.name;
    }
  }
  // Every bit is set, so a refusal can come only from the pattern number being out of range, not
  // from an unmarked cell.
  EXPECT_FALSE(LivePatterns::IsComplete(~uint32_t{0}, 13)) << "no pattern beyond the thirteen";
  EXPECT_FALSE(LivePatterns::IsComplete(~uint32_t{0}, -1));
}

TEST(LivePatternsTest, MarksOnlyNumbersAmongTheCallsMadeSoFar) {
  LiveCard card;
  // Each group takes the first five numbers of its own fifteen: p = 0 gives 1, p = 5 gives 16 and
  // p = 24 gives 65. The called 75 is thus not on this card and must mark nothing.
  for (int p = 0; p < 25; ++p) card.numbers[p] = 15 * (p / 5) + p % 5 + 1;
  card.numbers[LiveCard::kCentre] = 0;
  std::vector<int> calls = {1, 2, 75, 16};
  // The last argument is how many calls count, from the front. With 2, the 16 in fourth place
  // stays unmarked; with 0, the centre alone is marked.
  EXPECT_EQ(LivePatterns::CalledCells(card, calls, 2), kCentre | Cell(0, 0) | Cell(0, 1));
  EXPECT_EQ(LivePatterns::CalledCells(card, calls, 4), kCentre | Cell(0, 0) | Cell(0, 1) | Cell(1, 0));
  EXPECT_EQ(LivePatterns::CalledCells(card, calls, 0), kCentre);
}

TEST(LiveDealerTest, DealsDistinctCallsAndCardsOfTheirGroups) {
  std::mt19937 engine(7);
  // The source must answer from 0 to bound - 1. A bound of 0 would wrap round in bound - 1, so
  // callers have to ask for at least 1.
  LiveDealer::RandomBelow random = [&](uint32_t bound) {
    return std::uniform_int_distribution<uint32_t>(0, bound - 1)(engine);
  };
  std::set<int> firstCalls;
  for (int round = 0; round < 200; ++round) {
    auto calls = LiveDealer::DealCalls(random);
    // Stops here on a wrong size, since the first and last elements are read below.
    ASSERT_EQ(calls.size(), 25u);
    std::set<int> distinct(calls.begin(), calls.end());
    EXPECT_EQ(distinct.size(), 25u);
    EXPECT_GE(*distinct.begin(), 1);
    EXPECT_LE(*distinct.rbegin(), 75);
    // A fair shuffle should show about 75 × (1 - (74/75)^200), or 70, different first calls, so
    // the limit of 60 leaves room for chance.
    firstCalls.insert(calls[0]);

    LiveCard card = LiveDealer::DealCard(random);
    std::set<int> numbers;
    for (int p = 0; p < 25; ++p) {
      if (p == LiveCard::kCentre) {
        EXPECT_EQ(card.numbers[p], 0);
        continue;
      }
      int group = p / 5;
      EXPECT_GE(card.numbers[p], 15 * group + 1);
      EXPECT_LE(card.numbers[p], 15 * group + 15);
      numbers.insert(card.numbers[p]);
    }
    // The groups' ranges don't overlap, so a shortfall from 24 means a number repeated within one
    // group.
    EXPECT_EQ(numbers.size(), 24u);
  }
  // A shuffle that leaves the first balls in place, or favours a few, shows up here.
  EXPECT_GT(firstCalls.size(), 60u) << "the first call takes most numbers over 200 rounds";
}

TEST(LiveDealerTest, TheSecureSourceStaysBelowItsBound) {
  std::set<uint32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    uint32_t value = SecureRandom::Below(7);
    ASSERT_LT(value, 7u);
    seen.insert(value);
  }
  // With 2000 draws over seven values, a fair source has practically no chance of missing one.
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(SecureRandom::Below(1), 0u);
  EXPECT_EQ(SecureRandom::Below(0), 0u);
}

TEST(LiveRewardTest, PlacingsEarnTheGamesPoints) {
  struct Case {
    int placing;
    int64_t points;
  };
  // The pairs mark the ends of bands: 1 to 5 loses 20 points a place, 6 to 15 loses 10, and 16 to
  // 30 loses 5. Crossing a band costs more, as from 920 to 850. Placing 0 earns nothing.
  const Case cases[] = {{1, 1000}, {5, 920}, {6, 850}, {15, 760}, {16, 700}, {30, 630}, {31, 610}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(LiveReward::PlacingPoints(c.placing), c.points) << c.placing;
}

TEST(LiveRewardTest, AWinningCardBringsItsPriceBackByThePayout) {
  struct Case {
    const char* what;
    std::vector<int> placings;
    int ticketsPerCard;
    int payout;
    LiveReward reward;
  };
  // Points add up over the placings and gems count them, but tickets are price times payout, once
  // per winning card: price 3 at payout 5 gives 15. The payout is first held between 1 and
  // kMaxPayout, so 0 at price 2 still returns 2.
  const Case cases[] = {
      {"a losing card", {}, 1, 5, {0, 0, 0}},
      {"a losing card in a dear room", {}, 4, 5, {0, 0, 0}},
      {"the first bingo", {1}, 1, 5, {1000, 5, 1}},
      {"two bingos on one card: points and a gem each, tickets once", {1, 7}, 1, 5, {1000 + 840, 5, 2}},
      {"three bingos far down", {16, 30, 31}, 1, 5, {700 + 630 + 610, 5, 3}},
      {"the price counts", {6}, 3, 5, {850, 15, 1}},
      {"the price once, as the theme rooms pay", {2}, 2, 1, {980, 2, 1}},
      {"a payout below once still gives the price back", {2}, 2, 0, {980, 2, 1}},
      {"a payout beyond the largest is held to it", {2}, 1, 1000, {980, LiveReward::kMaxPayout, 1}},
      {"a card bought for nothing brings no tickets", {3}, 0, 5, {960, 0, 1}},
  };
  for (const auto& c : cases) {
    const LiveReward got = LiveReward::ForCard(c.placings, c.ticketsPerCard, c.payout);
    EXPECT_EQ(got.points, c.reward.points) << c.what;
    EXPECT_EQ(got.tickets, c.reward.tickets) << c.what;
    EXPECT_EQ(got.gems, c.reward.gems) << c.what;
  }
}

TEST(LiveRoundStateJsonTest, TheRoundKeepsThePayoutItOpenedWith) {
  LiveRoundState round;
  round.roomId = "Live";
  round.roundNo = 4;
  round.paceMicros = 4'500'000;
  round.size = 40;
  round.ticketsPerCard = 2;
  round.winningCardPayout = 5;
  // Gives 3, 6, up to 75: 25 distinct calls within the ball range.
  for (int n = 1; n <= 25; ++n) round.calls.push_back(3 * n);
  const std::string text = LiveRoundStateJson::Write(round);
  auto back = LiveRoundStateJson::Read(text, nullptr);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->winningCardPayout, 5);
  EXPECT_EQ(back->ticketsPerCard, 2);

  struct Case {
    const char* what;
    std::optional<int> payout;  // nullopt: the field left out
    std::optional<int> read;    // nullopt: refused
  };
  // Reading is stricter than rewarding: ForCard pulls a payout of 0 or one too large into range,
  // while a stored round carrying such a value is refused. A missing field is different again and
  // reads as 1.
  const Case cases[] = {
      {"a round stored before rooms had a payout paid the price back once", std::nullopt, 1},
      {"once", 1, 1},
      {"the largest", LiveReward::kMaxPayout, LiveReward::kMaxPayout},
      {"nothing back", 0, std::nullopt},
      {"negative", -3, std::nullopt},
      {"beyond the largest", LiveReward::kMaxPayout + 1, std::nullopt},
  };
  for (const auto& c : cases) {
    auto j = nlohmann::json::parse(text);
    if (c.payout) {
      j["payout"] = *c.payout;
    } else {
      j.erase("payout");
    }
    std::string error;
    auto read = LiveRoundStateJson::Read(j.dump(), &error);
    // Has to stop the test on a mismatch, because the branch below dereferences c.read whenever
    // the read succeeded.
    ASSERT_EQ(read.has_value(), c.read.has_value()) << c.what << ": " << error;
    if (read) {
      EXPECT_EQ(read->winningCardPayout, *c.read) << c.what;
    } else {
      EXPECT_NE(error.find("payout"), std::string::npos) << c.what << ": " << error;
    }
  }
  auto text5 = nlohmann::json::parse(text);
  // The wrong type must come back as an empty result, not as an exception out of Read.
  text5["payout"] = "five";
  EXPECT_FALSE(LiveRoundStateJson::Read(text5.dump(), nullptr).has_value())
      << "a payout that is not a number";
}

TEST(LiveRoundStateJsonTest, ExtraBallsAndPowerUpsAreKeptAndARoundStoredWithoutThemStillReads) {
  LiveRoundState round;
  round.roomId = "Live";
  round.roundNo = 2;
  round.paceMicros = 4'500'000;
  round.status = LiveRoundState::Status::Calling;
  round.calledCount = 25;
  // Multiples of 3 go to calls and the others to extraCalls, which splits the 75 balls into 25 and
  // 50 with none in both.
  for (int n = 1; n <= 75; ++n)
    (n % 3 == 0 && round.calls.size() < 25 ? round.calls : round.extraCalls).push_back(n);
  round.extraOfferMicros = 14'000'000;
  LiveSeat seat;
  seat.playerId = "00000000000000AA";
  seat.displayName = "Ann";
  // Constant sources give two fixed cards from the lowest and highest answers a source may return.
  // A deal that redrew on duplicates would never finish with them.
  seat.cards.push_back(LiveDealer::DealCard([](uint32_t) { return 0u; }));
  seat.cards.push_back(LiveDealer::DealCard([](uint32_t bound) { return bound - 1; }));
  seat.extraBought = 2;
  seat.extraCalled = 7;
  // Five due times go with each purchase, so 2 bought needs 10, and the 7 called stays within
  // them.
  for (int i = 0; i < 10; ++i) seat.extraDueMicros.push_back(1'000'000 * (i + 1));
  seat.declined = true;
  seat.powerUpAtMicros = 123;
  // Marks and instant cells hold one entry per card, in card order. An instant cell of -1 means
  // none; otherwise it is a cell index.
  seat.powerMarks = {Cell(0, 1) | Cell(4, 4), 0};
  seat.instantCells = {-1, 7};
  round.seats.push_back(seat);
  const std::string text = LiveRoundStateJson::Write(round);
  auto back = LiveRoundStateJson::Read(text, nullptr);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->extraCalls, round.extraCalls);
  EXPECT_EQ(back->extraOfferMicros, round.extraOfferMicros);
  const LiveSeat& read = back->seats.at(0);
  EXPECT_EQ(read.extraBought, 2);
  EXPECT_EQ(read.extraCalled, 7);
  EXPECT_EQ(read.extraDueMicros, seat.extraDueMicros);
  EXPECT_TRUE(read.declined);
  EXPECT_FALSE(read.ended);
  EXPECT_EQ(read.powerUpAtMicros, 123);
  EXPECT_EQ(read.powerMarks, seat.powerMarks);
  EXPECT_EQ(read.instantCells, seat.instantCells);

  // As a node stored it before: none of the new fields.
  auto old = nlohmann::json::parse(text);
  old.erase("extraCalls");
  old.erase("extraOffer");
  for (const char* key :
       {"extraBought", "extraCalled", "extraDue", "declined", "ended", "powerUpAt", "powerMarks", "instant"})
    old["seats"][0].erase(key);
  std::string error;
  auto before = LiveRoundStateJson::Read(old.dump(), &error);
  ASSERT_TRUE(before.has_value()) << error;
  EXPECT_TRUE(before->extraCalls.empty()) << "offers no extra balls";
  EXPECT_EQ(before->seats[0].extraBought, 0);
  // Missing per-card lists are filled to the number of cards, here two, and not left empty, so
  // indexing them by card still works.
  EXPECT_EQ(before->seats[0].powerMarks, (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(before->seats[0].instantCells, (std::vector<int>{-1, -1}));

  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> change;
  };
  // Each change breaks one rule of the sound round. The first puts 3 in both lists; the third
  // calls 11 where 2 purchases allow 10; the fourth claims 3 purchases, needing 15 due times, with
  // 10 present. Bit 12 is the centre, and cells end at 24.
  const Case unsound[] = {
      {"an extra ball among the calls", [](auto& j) { j["extraCalls"][0] = j["calls"][0]; }},
      {"too few extra balls", [](auto& j) { j["extraCalls"].erase(j["extraCalls"].size() - 1); }},
      {"more called than bought", [](auto& j) { j["seats"][0]["extraCalled"] = 11; }},
      {"due times not five a purchase", [](auto& j) { j["seats"][0]["extraBought"] = 3; }},
      {"a power mark on the centre", [](auto& j) { j["seats"][0]["powerMarks"][1] = 1u << 12; }},
      {"an instant cell off the card", [](auto& j) { j["seats"][0]["instant"][0] = 25; }},
      {"marks for one card of two", [](auto& j) { j["seats"][0]["powerMarks"].erase(1); }},
  };
  for (const auto& c : unsound) {
    // Parsed afresh so that one case's damage can't be what gets the next refused.
    auto j = nlohmann::json::parse(text);
    c.change(j);
    EXPECT_FALSE(LiveRoundStateJson::Read(j.dump(), nullptr).has_value()) << c.what;
  }
}

TEST(LiveCrowdTest, ThePoolIsDrawnForTheRoomAndSpreadOverTheSecondHalf) {
  std::mt19937 engine(11);
  LiveDealer::RandomBelow random = [&](uint32_t bound) {
    return std::uniform_int_distribution<uint32_t>(0, bound - 1)(engine);
  };
  const int64_t pace = 4'500'000;
  for (int size : {1, 20, 40, 200}) {
    for (int run = 0; run < 20; ++run) {
      LiveCrowd::Plan plan = LiveCrowd::Draw(size, pace, random);
      EXPECT_GE(plan.cards, 5 * size);
      // The limit is exclusive and truncated: 20 seats allow 100 to 129 cards. For one seat, 6.5
      // becomes 6, so exactly 5 cards are expected.
      EXPECT_LT(plan.cards, std::max(5 * size + 1, static_cast<int>(6.5 * size)));
      EXPECT_GE(plan.bingoPool, 21);
      EXPECT_GE(static_cast<int>(plan.bingoOffsets.size()), plan.bingoPool)
          << "the crowd can take every placing";
      // Reading the front and back of an empty list would be undefined, so the test stops first.
      ASSERT_FALSE(plan.bingoOffsets.empty());
      EXPECT_TRUE(std::is_sorted(plan.bingoOffsets.begin(), plan.bingoOffsets.end()));
      // Nothing before the 8th ball; the last within a couple of balls of the 25th.
      EXPECT_GT(plan.bingoOffsets.front(), pace / 2 + 7 * pace);
      // At this pace the two limits are 33,750,000 and 123,750,000. Because the list is sorted,
      // checking its ends covers every offset between.
      EXPECT_LT(plan.bingoOffsets.back(), pace / 2 + 27 * pace);
    }
  }
}

}  // namespace
}  // namespace cloud
