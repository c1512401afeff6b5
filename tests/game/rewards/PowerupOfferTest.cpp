/*
 * Drives the timed power-up offer and the gem offer panel through clocks, levels and balances set
 * by hand. The rule test passes plain numbers to static functions; the screen tests build a panel,
 * step virtual time, tap buttons, and then read labels, visibility and preferences. Trusted time,
 * level, gems, the running flag and the stored stop time live outside the panel, so a test sets
 * what it relies on before the panel is built or stepped.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"

#include "engine/core/Scene.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/CardSceneController.h"
#include "game/rewards/IAPManager.h"
#include "game/rewards/Offer.h"
#include "game/rewards/OfferUI.h"
#include "game/rewards/TimeTracker.h"
#include "game/scenes/OfferPanels.h"
#include "tests/game/rewards/TimedRewardsFixture.h"

namespace {

using game::Offer;
using MDS = game::MasterDataSaver;

TEST(PowerupOfferRules, AvailabilityByLevelTimesAndDayOfMonth) {
  // Most rows sit beside a neighbour that flips the result. With 4 minutes played, 100 hours pass
  // but exactly 96 do not; with 16 minutes, 80 hours pass but 72 do not. With 21 minutes, 50 hours
  // are enough on days 23, 25, 31 and 1, while 16 minutes and 50 hours fail on day 22.
  const struct {
    int level;
    double playedMin, sinceHours;
    int day;
    bool available;
  } cases[] = {
      {4, 60, 500, 10, false},  {4, 60, 500, 25, false},
      {5, 4, 100, 1, true},     {5, 4, 100, 10, true},    {5, 4, 100, 25, true},
      {5, 3, 100, 10, false},   {5, 4, 96, 10, false},
      {5, 14, 80, 10, false},   {5, 16, 80, 10, true},    {5, 16, 72, 10, false},
      {5, 16, 80, 2, true},     {5, 16, 50, 22, false},
      {5, 19, 50, 25, false},   {5, 21, 50, 25, true},    {5, 30, 47, 25, false},
      {5, 21, 50, 1, true},     {5, 21, 50, 23, true},    {5, 21, 50, 31, true},
      {30, -10, 1000, 10, false},  // device clock set back: the playing period has not begun
  };
  // The table holds minutes and hours but the function takes seconds: 16 minutes and 80 hours go
  // in as 960 and 288000.
  for (const auto& c : cases)
    EXPECT_EQ(Offer::PwrOfferAvailable(c.level, c.playedMin * 60, c.sinceHours * 3600, c.day), c.available)
        << "level " << c.level << " played " << c.playedMin << " since " << c.sinceHours << " day " << c.day;
  // Seconds always in two digits: 29 min 5 s must not read like 29 min 50 s.
  EXPECT_EQ(Offer::TimerText(1745), "29 : 05");
  EXPECT_EQ(Offer::TimerText(1747), "29 : 07");
  EXPECT_EQ(Offer::TimerText(1790), "29 : 50");
  // Minutes get no leading zero, and a time below one minute still shows them as 0.
  EXPECT_EQ(Offer::TimerText(59), "0 : 59");
  EXPECT_EQ(Offer::TimerText(1800), "30 : 00");
}

// Holds the lobby's power-up offer; tests set level and clocks first and then call Build.
class OfferScreen : public TimedRewardsTest {
 protected:
  // The frame lets the new components start before a test touches them. Taps find objects by path,
  // so an earlier canvas has to be destroyed before this is called again.
  Offer* Build() {
    auto b = Builder();
    offer = game::BuildPowerupOffer(b, b.Canvas(), {0, 300});
    Frames(1);
    return offer;
  }
  // Belongs to the scene; null until Build, and to be renewed by Build once the canvas is
  // destroyed.
  Offer* offer = nullptr;
};

TEST_F(OfferScreen, SpecialOfferOneForEvenLevelsShortOfGemsAndNotWithin72HoursOfAPurchase) {
  game::TimeTracker::curTimeUtc = At(2025, 1, 10, 12);
  // The offer needs fewer than 50 gems, an even level and more than 72 hours since the last
  // purchase. Each refused row breaks just one of these.
  const struct {
    int gems, level;
    const char* bought;  // nullptr: never
    bool offered;
  } cases[] = {
      {49, 6, nullptr, true},  {50, 6, nullptr, false}, {49, 7, nullptr, false}, {0, 2, nullptr, true},
      {10, 6, "1/7/2025 1:00:00 PM", false},  // 71 hours
      {10, 6, "1/7/2025 11:00:00 AM", true},  // 73 hours
      {10, 6, "rubbish", false},              // read as the device time now
  };
  for (const auto& c : cases) {
    // Unreadable purchase text falls back to the device clock, so that clock is put at the trusted
    // noon and the purchase counts as just made.
    SetDevice(At(2025, 1, 10, 12));
    // An absent key stands for no purchase, so the previous row's text must not linger.
    engine::Prefs::DeleteKey("SpecialOffer100IapTime");
    if (c.bought) engine::Prefs::SetString("SpecialOffer100IapTime", c.bought);
    MDS::nGems = c.gems;
    MDS::level = c.level;
    EXPECT_EQ(Offer::CheckOffer100Posibility(), c.offered ? "live-Special Offer One-100-15-2.99-130" : "off")
        << c.gems << " gems, level " << c.level << ", bought " << (c.bought ? c.bought : "never");
  }
}

TEST_F(OfferScreen, Level4NeverGetsTheMarkerNorTheInfoPanel) {
  MDS::level = 4;
  game::TimeTracker::curTimeUtc = At(2025, 1, 10, 14);
  // Nine days of play leave the level as the thing that holds the offer back.
  game::TimeTracker::playingStartsAtRealtime = engine::Time::unscaledTime - 9 * 86400.0;
  Build();
  // The level 5 tests see the marker after 1.6 seconds, so its absence here is not a matter of
  // waiting too briefly.
  Step(4.6);
  EXPECT_FALSE(offer->offerActiveFlashingImage->activeSelf());
  offer->OpenOfferPanel();
  EXPECT_TRUE(offer->offerPanel->activeSelf());
  EXPECT_FALSE(offer->powerActiveInfoPanel->activeSelf());
  // Calls the handler directly, as no button is shown for it: the start itself must refuse level
  // 4, leaving neither flag nor stop time behind.
  offer->OnClickStartPwrOffer();
  EXPECT_FALSE(Offer::isOfferPowerupActive);
  EXPECT_FALSE(engine::Prefs::HasKey("powerupOfferStopTime"));
}

TEST_F(OfferScreen, StartedAt1400ItRunsUntil1430AcrossARestartAndThenEnds) {
  MDS::level = 5;
  SetDevice(At(2025, 1, 10, 14));
  game::TimeTracker::curTimeUtc = At(2025, 1, 10, 14);
  // Four minutes is the shortest playing time that passes in the rule table above.
  game::TimeTracker::playingStartsAtRealtime = engine::Time::unscaledTime - 4 * 60.0;  // 4 minutes in
  Build();
  Step(1.6);
  ASSERT_TRUE(offer->offerActiveFlashingImage->activeSelf());
  Tap("Canvas/PowerupOffer/OfferBtn");
  ASSERT_TRUE(offer->powerActiveInfoPanel->activeSelf());
  Tap("Canvas/PowerupOffer/OfferPanel/Card/StartBtn");
  EXPECT_TRUE(Offer::isOfferPowerupActive);
  EXPECT_FALSE(offer->offerPanel->activeSelf());
  // The stop time is the trusted start plus 30 minutes, stored in UTC with its offset so that a
  // later run can pick it up.
  EXPECT_EQ(engine::Prefs::GetString("powerupOfferStopTime"), "1/10/2025 2:30:00 PM +00:00");

  // Opening the panel while it runs hides the start button and shows the time left.
  offer->OpenOfferPanel();
  EXPECT_FALSE(offer->ClaimBtnGO->activeSelf());
  EXPECT_EQ(LabelOf(offer->ShowTimerText), "30 : 00");
  // Two whole seconds pass, so 1800 becomes 1798, which is 29 minutes and 58 seconds.
  Step(2.1);
  EXPECT_EQ(LabelOf(offer->ShowTimerText), "29 : 58");
  offer->Close();

  // A restart: the flag is gone, the stored stop time brings it back.
  Offer::isOfferPowerupActive = false;
  // The old canvas must be gone before Build makes another under the same path.
  engine::Destroy(engine::GameObject::FindPath("Canvas"));
  Frames(1);
  // Ten minutes of the stored half hour are left, so the offer resumes without the end notice.
  game::TimeTracker::curTimeUtc = At(2025, 1, 10, 14, 20);
  Build();
  Step(1.6);
  EXPECT_TRUE(Offer::isOfferPowerupActive);
  EXPECT_FALSE(offer->stopOfferPanel->activeSelf());

  game::TimeTracker::curTimeUtc = At(2025, 1, 10, 14, 30, 1);
  Step(3.0);
  EXPECT_FALSE(Offer::isOfferPowerupActive);
  EXPECT_TRUE(offer->stopOfferPanel->activeSelf());
  Tap("Canvas/PowerupOffer/StopOfferPanel/Card/OkBtn");
  EXPECT_FALSE(offer->stopOfferPanel->activeSelf());
}

// Rounds played back to back never pass the lobby: the trusted clock itself ends the offer, and the
// lobby tells the player when they come back.
TEST_F(OfferScreen, TheOfferEndsOnTheTrustedClockAwayFromTheLobby) {
  MDS::level = 5;
  engine::Prefs::SetString("powerupOfferStopTime", "1/10/2025 2:30:00 PM");
  Offer::isOfferPowerupActive = true;
  // No offer panel exists yet, so it has to be the clock component that clears the flag.
  engine->activeScene().CreateRoot("TimeTracker")->AddComponent<game::TimeTracker>();
  Frames(1);
  struct Case {
    engine::DateTime trusted;
    bool running;
  };
  // The middle row starts two seconds before the stop, leaving room for the 1.1-second step; the
  // last starts exactly on it, where the offer is already over.
  const Case cases[] = {{At(2025, 1, 10, 14, 10), true}, {At(2025, 1, 10, 14, 29, 58), true},
                        {At(2025, 1, 10, 14, 30, 0), false}};
  for (const auto& c : cases) {
    game::TimeTracker::curTimeUtc = c.trusted;
    Step(1.1);  // one tick of the trusted clock
    EXPECT_EQ(Offer::isOfferPowerupActive, c.running) << engine::DateTimeText::Write(c.trusted);
  }
  Build();
  Step(1.6);
  EXPECT_FALSE(Offer::isOfferPowerupActive);
  EXPECT_TRUE(offer->stopOfferPanel->activeSelf());
  Step(3.0);
  Tap("Canvas/PowerupOffer/StopOfferPanel/Card/OkBtn");
  // Gives the panel's repeated check time to run again after the notice was dismissed.
  Step(3.0);
  EXPECT_FALSE(offer->stopOfferPanel->activeSelf()) << "the notice is shown once";
}

TEST_F(OfferScreen, AStoredStopTimeFarAheadIsCappedAtOneOffer) {
  MDS::level = 5;
  game::TimeTracker::curTimeUtc = At(2025, 1, 10, 14);
  engine::Prefs::SetString("powerupOfferStopTime", "1/20/2025 2:00:00 PM");
  Build();
  // Ten days ahead is cut to trusted now plus 30 minutes, and the stored text is replaced as well,
  // so the far date does not survive for a later run.
  EXPECT_EQ(offer->GetPowerupOfferStopTime(), At(2025, 1, 10, 14, 30));
  EXPECT_EQ(engine::Prefs::GetString("powerupOfferStopTime"), "1/10/2025 2:30:00 PM +00:00");
}

class SpecialOfferOneScreen : public TimedRewardsTest {
 protected:
  // The base class goes first because the builder needs its engine and scene.
  void SetUp() override {
    TimedRewardsTest::SetUp();
    auto b = Builder();
    engine::GameObject* canvas = b.Canvas();
    shopObject = b.Node(canvas, "FakeShop", {0, 0}, {10, 10});
    shopObject->SetActive(false);
    ui = game::BuildSpecialOfferOne(b, canvas, nullptr);
    Frames(1);
  }
  engine::GameObject* shopObject = nullptr;
  game::OfferUI* ui = nullptr;
};

TEST_F(SpecialOfferOneScreen, ShortTextsOpenNothingAndCannotBeBought) {
  // The middle text lacks only the last field, the percentage, which is enough to reject the whole
  // offer.
  for (const char* text : {"off", "live-Special Offer One-100-15-2.99", ""}) {
    ui->OpenOfferPanel(text, 100);
    EXPECT_FALSE(ui->gameObject->activeSelf()) << text;
    ui->BuyOffer();
    EXPECT_FALSE(ui->isWaitingForConfirmation()) << text;
  }
}

TEST_F(SpecialOfferOneScreen, FieldsFillTheLabelsAndOnlyItsOwnPackConfirms) {
  ui->OpenOfferPanel(Offer::kOffer100Text, 100);
  ASSERT_TRUE(ui->gameObject->activeSelf());
  EXPECT_EQ(LabelOf(ui->titleText), "Special Offer One");
  EXPECT_EQ(LabelOf(ui->gemText), "100 gems");
  EXPECT_EQ(LabelOf(ui->pwrText), "15 power-ups");
  EXPECT_EQ(LabelOf(ui->priceText), "$2.99\nonly");
  EXPECT_EQ(LabelOf(ui->moreText), "130%\nmore");

  // Pack 200 belongs to the daily-bonus screen.
  ui->CheckIapOfferConformation();
  // The panel is waiting at this point, yet must leave the other screen's id in place for that
  // screen to consume.
  game::IAPManager::offerPurchesedID = 200;
  Step(1.1);
  EXPECT_EQ(game::IAPManager::offerPurchesedID, 200);
  EXPECT_FALSE(ui->offerSuccessPanel->activeSelf());

  // Zero means no purchase to report, so three seconds without an answer must not end the wait.
  game::IAPManager::offerPurchesedID = 0;
  ui->CheckIapOfferConformation();
  Step(3.0);
  EXPECT_TRUE(ui->isWaitingForConfirmation());
  // Its own id is consumed by setting it back to zero, so one purchase is confirmed once.
  game::IAPManager::offerPurchesedID = 100;
  Step(1.1);
  EXPECT_EQ(game::IAPManager::offerPurchesedID, 0);
  EXPECT_TRUE(ui->offerSuccessPanel->activeSelf());
}

TEST_F(SpecialOfferOneScreen, RemindLaterTellsCardSelectionAndCloses) {
  ui->OpenOfferPanel(Offer::kOffer100Text, 100);
  Tap("Canvas/SpecialOfferOne/Card/RemindLaterBtn");
  EXPECT_TRUE(game::CardSceneController::isRemaindOffer1latter);
  EXPECT_FALSE(ui->gameObject->activeSelf());
}

}  // namespace
