/*
 * Checks the daily bonus in two layers: pure rules called straight on the classes, and a screen
 * built into a test scene and driven by steps, taps and direct calls. On the screen, the trusted
 * time in TimeTracker feeds the bonus's own curTime, which is compared with the due time kept in
 * Prefs under "nextDailyBonustime"; a claim moves that due time on. The clocks, stocks, offer text
 * and purchase id are static state shared with the game classes, so a screen test sets its
 * starting values before it builds the screen. The later tests follow the two pack offers from
 * their button and panel to the purchase confirmation.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/DailyBonus.h"
#include "game/rewards/IAPManager.h"
#include "game/rewards/Offer.h"
#include "game/rewards/Purchaser.h"
#include "game/rewards/TimeTracker.h"
#include "game/scenes/DailyBonusPanel.h"
#include "game/session/GameState.h"
#include "tests/game/rewards/TimedRewardsFixture.h"

namespace {

using game::DailyBonus;
using MDS = game::MasterDataSaver;

// The amount offered does not simply grow with the stock: 1000 tickets give 25, but 1001 drop back
// to 20, and 7000 give 70. The pairs 200/201 and 1000/1001 pin the band edges, where an off-by-one
// would show. A negative stock offers 0.
TEST(DailyBonusRules, TicketExchangeFollowsTheStockBands) {
  const struct {
    int tickets, offered;
  } cases[] = {{0, 0},     {200, 0},    {201, 10},   {250, 10},   {450, 20},    {999, 25},
               {1000, 25}, {1001, 20},  {1500, 20},  {7000, 70},  {20000, 100}, {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(DailyBonus::TicketsToConvert(c.tickets), c.offered) << c.tickets;
}

TEST(DailyBonusRules, MonthlyOfferOnlyNearTheTurnOfTheMonthAndNotTwiceInOneMonth) {
  using engine::DateTime;
  // Three conditions meet here. The day must be near the turn of the month: the 1st, 2nd, 30th and
  // 31st pass, the 4th, 15th and 29th do not. A new month alone is not enough, as January 10 to
  // February 1 is only 22 days. The month is compared together with its year, so October 2024 does
  // not block October 2025. The 2018 date stands for no purchase, and lying in October itself it
  // would block each October if the year were ignored.
  const struct {
    DateTime now, last;
    bool offline, due;
    const char* why;
  } cases[] = {
      {DateTime(2025, 4, 4, 12), DateTime(2025, 3, 30, 12), false, false, "4th, bought 5 days ago"},
      {DateTime(2025, 5, 1, 12), DateTime(2025, 3, 30, 12), false, true, "1st of the month after next"},
      {DateTime(2025, 5, 1, 12), DateTime(2025, 3, 30, 12), true, false, "offline"},
      {DateTime(2025, 5, 15, 12), DateTime(2025, 1, 1, 12), false, false, "middle of the month"},
      {DateTime(2025, 5, 29, 12), DateTime(2025, 1, 1, 12), false, false, "29th"},
      {DateTime(2025, 5, 30, 12), DateTime(2025, 1, 1, 12), false, true, "30th"},
      {DateTime(2025, 3, 31, 12), DateTime(2025, 3, 1, 12), false, false, "same month"},
      {DateTime(2025, 2, 1, 12), DateTime(2025, 1, 10, 12), false, false, "22 days"},
      {DateTime(2025, 1, 31, 12), DateTime(2024, 12, 31, 12), false, true, "31 days"},
      {DateTime(2025, 1, 2, 12), DateTime(2018, 10, 22, 14, 22, 22), false, true, "never bought"},
      {DateTime(2025, 10, 1, 12), DateTime(2018, 10, 22, 14, 22, 22), false, true, "never bought, in October"},
      {DateTime(2025, 10, 31, 12), DateTime(2024, 10, 2, 12), false, true, "October a year later"},
  };
  for (const auto& c : cases) EXPECT_EQ(DailyBonus::MonthlyOfferDue(c.now, c.last, c.offline), c.due) << c.why;
}

// A time already past is clamped to zero instead of showing a minus sign. SplitOffer keeps empty
// fields: "live-A B-1--x" gives live, A B, 1, an empty one and x. Dropping the empty one would
// shift later fields to the wrong place and change the field count that the offer button depends
// on.
TEST(DailyBonusRules, ClockTextAndOfferFields) {
  EXPECT_EQ(DailyBonus::ClockText(0), "00:00:00");
  EXPECT_EQ(DailyBonus::ClockText(72000), "20:00:00");
  EXPECT_EQ(DailyBonus::ClockText(3661), "01:01:01");
  EXPECT_EQ(DailyBonus::ClockText(-4), "00:00:00");
  EXPECT_EQ(DailyBonus::SplitOffer("live-A B-1--x").size(), 5u);
  EXPECT_EQ(DailyBonus::SplitOffer("off").size(), 1u);
}

// Over many seeds: the first item is gems only for players with 20 tickets or more, about one
// time in three; the second is keys about one time in two.
TEST(DailyBonusRules, BonusDrawOverManySeeds) {
  // 19 and 20 sit on either side of the ticket limit for gems.
  for (int tickets : {0, 19, 20, 500}) {
    int gems = 0, keys = 0;
    const int n = 3000;
    for (int seed = 0; seed < n; ++seed) {
      // Seeding each round makes the counts repeatable, so the tolerance cannot cause an
      // occasional failure. With 3000 draws, 0.04 allows 880 to 1120 gem results and 1380 to 1620
      // key results.
      engine::Random::InitState(seed);
      MDS::nBingoTickets = tickets;
      DailyBonus d;
      d.SetBonusGemTkt();
      d.SetBonusPwrKey();
      EXPECT_EQ(d.nBonusGemTkt, 8);
      EXPECT_EQ(d.nBonusPwrKey, 4);
      gems += d.isBonusGem;
      keys += d.isBonusKey;
    }
    if (tickets < 20)
      EXPECT_EQ(gems, 0) << tickets;
    else
      EXPECT_NEAR(gems / double(n), 1.0 / 3, 0.04) << tickets;
    EXPECT_NEAR(keys / double(n), 0.5, 0.04) << tickets;
  }
  // The ticket stock is static and would otherwise stay at 500 for the tests that run after this
  // one.
  MDS::ResetStatics();
}

// Gems come from the third field and power-ups from the fourth. Each falls back by itself to 200
// or 20 when it is missing, empty, zero or not a number, so a malformed text still yields a full
// pack. Live depends on the first field alone: "live-Holiday" counts as live with both defaults.
TEST(DailyBonusRules, SpecialDayAmountsForPack200) {
  const struct {
    const char* text;
    bool live;
    int gems, powers;
  } cases[] = {
      {"live-Holiday Joy-300-25-4.99-150", true, 300, 25},
      {"live-Holiday-abc-x-4.99-150", true, 200, 20},
      {"live-Holiday-0--4.99-150", true, 200, 20},
      {"live-Holiday", true, 200, 20},
      {"off", false, 200, 20},
  };
  for (const auto& c : cases) {
    const auto a = game::Purchaser::SpecialDayOfferAmounts(c.text);
    EXPECT_EQ(a.live, c.live) << c.text;
    EXPECT_EQ(a.gems, c.gems) << c.text;
    EXPECT_EQ(a.powers, c.powers) << c.text;
  }
}

class DailyBonusScreen : public TimedRewardsTest {
 protected:
  // Call this after setting the clock, the stored due time and the stocks, so that the screen
  // already finds them in its first frame.
  DailyBonus* Build() {
    auto b = Builder();
    bonus = game::BuildDailyBonus(b, b.Canvas(), {0, 0}, {0, -250});
    Frames(1);
    return bonus;
  }
  // Folds the four stocks into one number, so one comparison shows whether a claim paid anything:
  // 4 keys add 4000 and 4 power-ups add 400000. Gems and tickets weigh the same, so an exchange of
  // one for the other at equal amounts would not show.
  int Granted() const {
    return MDS::nGems + MDS::nBingoTickets + MDS::nKeys * 1000 + MDS::nPowerUps * 100000;
  }
  DailyBonus* bonus = nullptr;
};

TEST_F(DailyBonusScreen, FirstLaunchIsClaimableAndAClaimAt10IsDueAt0600Plus1WhateverTheDeviceClock) {
  game::TimeTracker::curTimeUtc = At(2025, 1, 1, 10);
  MDS::nBingoTickets = 50;
  Build();
  Step(1.2);
  ASSERT_TRUE(bonus->isBonusActive);
  EXPECT_TRUE(bonus->openToClaimBtn->activeSelf());
  EXPECT_EQ(LabelOf(bonus->ShowTimerText), "00:00:00");

  Tap("Canvas/DailyBonus/Badge/OpenToClaimBtn");
  ASSERT_TRUE(bonus->bonusPanel->activeSelf());
  const int gems = MDS::nGems, tickets = MDS::nBingoTickets, keys = MDS::nKeys, powers = MDS::nPowerUps;
  Tap("Canvas/DailyBonus/DailyBonusPanel/Card/ClaimBtn");
  // Whether gems or tickets are paid is drawn at random, so only the sum of both changes is fixed.
  // The same holds for keys and power-ups below.
  EXPECT_EQ(MDS::nGems - gems + MDS::nBingoTickets - tickets, 8);
  EXPECT_EQ(MDS::nKeys - keys + MDS::nPowerUps - powers, 4);
  // The wait is 20 hours from the trusted 10:00, which lands on 6:00 the next morning.
  EXPECT_EQ(engine::Prefs::GetString("nextDailyBonustime"), "1/2/2025 6:00:00 AM +00:00");

  // A second claim in the same state grants nothing.
  const int before = Granted();
  bonus->ConsumeBonus();
  EXPECT_EQ(Granted(), before);

  // The device clock moved two days forward or a year back changes nothing.
  for (auto device : {At(2025, 1, 3, 10), At(2024, 1, 1, 10)}) {
    SetDevice(device);
    Step(3.1);
    EXPECT_FALSE(bonus->isBonusActive);
  }
  // Trusted clock: 06:00:00 is not yet due, 06:00:01 is.
  bonus->curTime = At(2025, 1, 2, 6, 0, 0);
  // Setting curTime by hand tests the comparison without waiting for a tick. The due time must be
  // strictly passed, so for one second the label already reads zero while the bonus is still
  // locked. The call also rewrites the label, which is why it comes before each label check.
  EXPECT_FALSE(bonus->CanActivateBonusNow());
  EXPECT_EQ(LabelOf(bonus->ShowTimerText), "00:00:00");
  bonus->curTime = At(2025, 1, 2, 5, 0, 0);
  EXPECT_FALSE(bonus->CanActivateBonusNow());
  EXPECT_EQ(LabelOf(bonus->ShowTimerText), "01:00:00");
  bonus->curTime = At(2025, 1, 2, 6, 0, 1);
  EXPECT_TRUE(bonus->CanActivateBonusNow());

  // And the screen finds it by itself once the trusted clock gets there.
  game::TimeTracker::curTimeUtc = At(2025, 1, 2, 6, 0, 1);
  Step(3.2);
  EXPECT_TRUE(bonus->isBonusActive);
}

TEST_F(DailyBonusScreen, UnreadableStoredTimeIsReplacedAndTheBonusWaitsInsteadOfPayingTwice) {
  engine::Prefs::SetString("nextDailyBonustime", "13/45/20x5 ??");
  game::TimeTracker::curTimeUtc = At(2025, 1, 1, 10);
  SetDevice(At(2025, 1, 1, 10));
  Build();
  Step(1.2);
  // Read as the device's time now: due one second later.
  EXPECT_EQ(engine::Prefs::GetString("nextDailyBonustime"), "1/1/2025 10:00:00 AM +00:00");
  // The replaced time equals the starting time, so the bonus opens only after the steps have
  // carried the clock past it.
  Step(2.5);
  EXPECT_TRUE(bonus->isBonusActive);
}

TEST_F(DailyBonusScreen, ExchangeQuestionOnlyAbove200TicketsAndOnlyOnce) {
  game::TimeTracker::curTimeUtc = At(2025, 1, 1, 10);
  MDS::nBingoTickets = 200;
  Build();
  Step(1.2);
  EXPECT_FALSE(bonus->convertionPanel->activeSelf());

  MDS::nBingoTickets = 201;
  MDS::nGems = 5;
  // Asks the exchange question again for the new stock. Each ticket is worth two gems: 201 tickets
  // offer 10, leaving 191, and the 5 gems become 25.
  bonus->SetupBonus();
  ASSERT_TRUE(bonus->convertionPanel->activeSelf());
  EXPECT_EQ(LabelOf(bonus->convertionMsgText), "10  Tickets to  20  Gems");
  Tap("Canvas/DailyBonus/ConvertionPanel/Card/ConvertBtn");
  EXPECT_EQ(MDS::nBingoTickets, 191);
  EXPECT_EQ(MDS::nGems, 25);
  bonus->ConvertTickets();  // a second tap exchanges nothing more
  EXPECT_EQ(MDS::nBingoTickets, 191);
  EXPECT_EQ(MDS::nGems, 25);
}

TEST_F(DailyBonusScreen, BeOnlineReminderAlternatesWhileOfflineAndWaiting) {
  // Due a day later, so the bonus stays locked and the reminder has something to wait for.
  engine::Prefs::SetString("nextDailyBonustime", "1/2/2025 10:00:00 AM");
  game::TimeTracker::curTimeUtc = At(2025, 1, 1, 10);
  game::GameState::isOfflinePlaying = true;
  Build();
  std::vector<bool> shown;
  for (int i = 0; i < 4; ++i) {
    bonus->GetTimeTrackerTime();
    shown.push_back(bonus->beOnlineBtn->activeSelf());
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
  game::GameState::isOfflinePlaying = false;
  // Two calls are needed because the reminder alternates: the last offline call showed it, so a
  // single hidden result could be just its turn. The second call would show it again if being
  // online did not suppress it.
  bonus->GetTimeTrackerTime();
  bonus->GetTimeTrackerTime();
  EXPECT_FALSE(bonus->beOnlineBtn->activeSelf());
}

// A text with too few fields only hides the button, while a purchase less than 72 hours ago or a
// first field other than "live" also turns the stored text to "off". Exactly 72 hours is enough,
// and an unreadable purchase time does not block the offer.
TEST_F(DailyBonusScreen, SpecialDayButtonNeedsALiveTextOfSixFieldsAnd72HoursSinceTheLastPurchase) {
  const struct {
    const char* text;
    const char* consumed;
    bool shown;
    bool textKept;
  } cases[] = {
      {"live-Holiday Joy-300-25-4.99-150", "10/22/2018 2:22:22 PM", true, true},
      {"live-Holiday Joy-300-25-4.99", "10/22/2018 2:22:22 PM", false, true},
      {"live-Holiday Joy-300-25-4.99-150", "12/30/2024 10:00:00 AM", false, false},  // 48 hours ago
      {"live-Holiday Joy-300-25-4.99-150", "12/29/2024 10:00:00 AM", true, true},   // 72 hours ago
      {"live-Holiday Joy-300-25-4.99-150", "not a time", true, true},
      {"soon-Holiday-300-25-4.99-150", "10/22/2018 2:22:22 PM", false, false},
  };
  game::TimeTracker::curTimeUtc = At(2025, 1, 1, 10);
  engine::Prefs::SetString("nextDailyBonustime", "1/2/2025 10:00:00 AM");
  Build();
  for (const auto& c : cases) {
    game::Offer::specialDayOfferDetails = c.text;
    MDS::specialDayOfferConsumeAsStr = c.consumed;
    // Hidden before each case, so a visible button can only come from the call below and not from
    // the case before.
    bonus->spDayOfferOpenBtn->SetActive(false);
    bonus->GetTimeTrackerTime();
    EXPECT_EQ(bonus->spDayOfferOpenBtn->activeSelf(), c.shown) << c.text << " / " << c.consumed;
    EXPECT_EQ(game::Offer::specialDayOfferDetails, c.textKept ? c.text : "off") << c.text << " / " << c.consumed;
    if (c.shown) {
      EXPECT_EQ(bonus->spDayOfferOpenBtn->GetComponentInChildren<engine::Text>(true)->text, "Holiday Joy");
    }
  }
  // The unreadable purchase time was put back to a readable one.
  EXPECT_TRUE(engine::DateTimeText::Read(MDS::specialDayOfferConsumeAsStr).has_value());
}

TEST_F(DailyBonusScreen, OfferPanelTakesTheTextsOfASixFieldTextAndKeepsItsOwnOtherwise) {
  game::TimeTracker::curTimeUtc = At(2025, 1, 1, 10);
  Build();
  auto label = [&](const char* path) {
    return bonus->specialIapOfferPanel->Find(path)->GetComponent<engine::Text>()->text;
  };
  // Four fields are too few, so the panel keeps the monthly texts it was built with. This case
  // must run before the six-field one, which overwrites those labels.
  game::Offer::specialDayOfferDetails = "live-Holiday-300-25";
  bonus->OpenSpecialDayOfferPanel();
  EXPECT_TRUE(bonus->iapPanel->activeSelf());
  EXPECT_EQ(label("Panel/titleText"), "Monthly Special");
  bonus->CloseSpOffer();
  EXPECT_FALSE(bonus->iapPanel->activeSelf());

  game::Offer::specialDayOfferDetails = "live-Holiday-300-25-4.99-150";
  bonus->OpenSpecialDayOfferPanel();
  EXPECT_EQ(label("Panel/titleText"), "Holiday");
  EXPECT_EQ(label("Panel/BonusPanel/gemText"), "300 gems");
  EXPECT_EQ(label("Panel/BonusPanel/pwrText"), "25 power-ups");
  EXPECT_EQ(label("Panel/BonusPanel/priceText"), "$4.99\nonly");
  EXPECT_EQ(label("Panel/BonusPanel/moreText"), "150%\nmore");
}

TEST_F(DailyBonusScreen, ConfirmationOfPack200EndsTheSpecialDayOfferOrRecordsTheMonthlyOne) {
  game::TimeTracker::curTimeUtc = At(2025, 1, 1, 10);
  engine::Prefs::SetString("nextDailyBonustime", "1/2/2025 10:00:00 AM");
  Build();

  // A special-day purchase.
  game::Offer::specialDayOfferDetails = "live-Holiday-300-25-4.99-150";
  bonus->spDayOfferOpenBtn->SetActive(true);
  bonus->OpenSpecialDayOfferPanel();
  // Starts the wait for a purchase id. The steps after it pass with no id set, so the screen must
  // keep waiting and show no success.
  bonus->CheckIapOfferConformation();
  Step(2.5);
  EXPECT_TRUE(bonus->isWaitingForConfirmation());
  EXPECT_FALSE(bonus->specialIapSuccessPanel->activeSelf());
  game::IAPManager::offerPurchesedID = 200;
  Step(1.1);
  // The id is a one-time signal: the screen that takes it sets it back to 0, so the same purchase
  // is not confirmed twice.
  EXPECT_EQ(game::IAPManager::offerPurchesedID, 0);
  EXPECT_EQ(game::Offer::specialDayOfferDetails, "off");
  EXPECT_FALSE(bonus->spDayOfferOpenBtn->activeSelf());
  EXPECT_TRUE(bonus->specialIapSuccessPanel->activeSelf());
  EXPECT_FALSE(engine::Prefs::HasKey("SpecialOfferIapTime"));
  bonus->CloseSpOffer();

  // The monthly offer, shown while a special-day text is live: its confirmation leaves the
  // special-day offer alone (the shop records the monthly purchase with its grant).
  game::Offer::specialDayOfferDetails = "live-Holiday-300-25-4.99-150";
  bonus->spDayOfferOpenBtn->SetActive(true);
  // The panel opened last decides what a confirmation ends, not the offer text, which is live in
  // both halves of this test. Pack 200 serves both offers, so the id alone cannot tell them apart.
  bonus->ShowMonthlyOffer();
  bonus->CheckIapOfferConformation();
  game::IAPManager::offerPurchesedID = 200;
  Step(1.1);
  EXPECT_EQ(game::Offer::specialDayOfferDetails, "live-Holiday-300-25-4.99-150");
  EXPECT_TRUE(bonus->spDayOfferOpenBtn->activeSelf());
  EXPECT_TRUE(bonus->specialIapSuccessPanel->activeSelf());
  bonus->CloseSpOffer();

  // Another screen's pack is left alone.
  bonus->CheckIapOfferConformation();
  game::IAPManager::offerPurchesedID = 100;
  Step(1.1);
  // A foreign id ends the wait but is not reset, so the screen it belongs to can still pick it up.
  EXPECT_EQ(game::IAPManager::offerPurchesedID, 100);
  EXPECT_FALSE(bonus->isWaitingForConfirmation());
  EXPECT_FALSE(bonus->specialIapSuccessPanel->activeSelf());
}

// The 1st lies inside the monthly window, and the claim itself opens the panel without any tap on
// an offer button.
TEST_F(DailyBonusScreen, ClaimOnThe1stShowsTheMonthlyOfferWhenOnline) {
  game::TimeTracker::curTimeUtc = At(2025, 2, 1, 10);
  Build();
  Step(1.2);
  ASSERT_TRUE(bonus->isBonusActive);
  bonus->ConsumeBonus();
  EXPECT_TRUE(bonus->iapPanel->activeSelf());
  EXPECT_TRUE(bonus->specialIapOfferPanel->activeSelf());
}

}  // namespace
