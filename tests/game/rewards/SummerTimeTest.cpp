// The timed rewards across the two changes of summer time in a European and an American zone:
// every wait is measured between instants, so an hour put forward or back shortens or lengthens
// none of them.
#include <gtest/gtest.h>

#include "TimedRewardsFixture.h"
#include "engine/core/Time.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/DailyBonus.h"
#include "game/rewards/HourlyBonus.h"
#include "game/rewards/Offer.h"
#include "game/rewards/ServiceUtils.h"
#include "game/rewards/TimeTracker.h"
#include "game/scenes/DailyBonusPanel.h"
#include "game/scenes/OfferPanels.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using MDS = game::MasterDataSaver;

struct Change {
  const char* name;
  DateTime at;        // the UTC instant the clocks change
  int before, after;  // the zone's offset from UTC either side, in seconds
};

// 2027's changes: Berlin forward 28 March and back 31 October at 01:00 UTC; New York forward
// 14 March at 07:00 UTC and back 7 November at 06:00 UTC.
const Change kChanges[] = {
    {"Europe/Berlin, spring", DateTime(2027, 3, 28, 1, 0, 0, DateTimeKind::Utc), 3600, 7200},
    {"Europe/Berlin, autumn", DateTime(2027, 10, 31, 1, 0, 0, DateTimeKind::Utc), 7200, 3600},
    {"America/New_York, spring", DateTime(2027, 3, 14, 7, 0, 0, DateTimeKind::Utc), -5 * 3600, -4 * 3600},
    {"America/New_York, autumn", DateTime(2027, 11, 7, 6, 0, 0, DateTimeKind::Utc), -4 * 3600, -5 * 3600},
};

class SummerTimeTest : public TimedRewardsTest {
 protected:
  void Zone(const Change& c) {
    const int64_t at = c.at.UnixMicros();
    engine::Clock::SetLocalOffsetFunction(
        [at, before = c.before, after = c.after](int64_t utc) { return utc < at ? before : after; });
  }
};

TEST_F(SummerTimeTest, TheHourlyBonusWaitsOneRealHourAcrossTheChange) {
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.name);
    Zone(c);
    SetDevice(c.at.AddMinutes(-30));
    MDS::bonusConsumeDateTimeAsStr = game::ServiceUtils::InstantText(c.at.AddMinutes(-30));
    struct Probe {
      double minutesAfterChange;
      bool claimable;
    };
    for (const Probe p : {Probe{0, false}, Probe{29, false}, Probe{29.9, false}, Probe{30.02, true}, Probe{90, true}}) {
      SetDevice(c.at.AddMinutes(p.minutesAfterChange));
      game::HourlyBonus h;
      h.countDownDuration = 3600;
      EXPECT_EQ(h.CanActivateBonusNow(), p.claimable) << p.minutesAfterChange << " min after the change";
    }
  }
}

TEST_F(SummerTimeTest, TheDailyBonusIsDueTwentyRealHoursAfterAClaimAcrossTheChange) {
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.name);
    Zone(c);
    engine::Prefs::DeleteKey("nextDailyBonustime");
    game::TimeTracker::curTimeUtc = c.at.AddHours(-1);
    auto b = Builder();
    game::DailyBonus* bonus = game::BuildDailyBonus(b, b.Canvas(), {0, 0}, {0, -250});
    Frames(1);
    Step(1.2);
    ASSERT_TRUE(bonus->isBonusActive);
    bonus->ConsumeBonus();
    const DateTime due = game::ServiceUtils::GetTime("nextDailyBonustime");
    EXPECT_DOUBLE_EQ(due.SecondsSince(c.at.AddHours(-1)), 72000.0);
    // A later visit reads the stored time back as the same instant: one second short is waiting,
    // one second past is due.
    game::TimeTracker::curTimeUtc = due.AddSeconds(-2);
    bonus->curTime = game::TimeTracker::TrustedNow();
    bonus->nextBonusTime = game::ServiceUtils::GetTime("nextDailyBonustime");
    EXPECT_FALSE(bonus->CanActivateBonusNow());
    bonus->curTime = due.AddSeconds(1.5);
    EXPECT_TRUE(bonus->CanActivateBonusNow());
    engine::Destroy(bonus->gameObject);
    Frames(1);
  }
}

TEST_F(SummerTimeTest, ThePowerupOfferRunsHalfAnHourAcrossTheChange) {
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.name);
    Zone(c);
    engine::Prefs::DeleteKey("powerupOfferStopTime");
    game::Offer::isOfferPowerupActive = false;
    MDS::level = 5;
    game::TimeTracker::curTimeUtc = c.at.AddMinutes(-10);
    game::TimeTracker::playingStartsAtRealtime = engine::Time::unscaledTime - 600;
    auto b = Builder();
    game::Offer* offer = game::BuildPowerupOffer(b, b.Canvas(), {0, 300});
    Frames(1);
    offer->OnClickStartPwrOffer();
    ASSERT_TRUE(game::Offer::isOfferPowerupActive);
    const DateTime stop = game::ServiceUtils::GetTime("powerupOfferStopTime");
    EXPECT_DOUBLE_EQ(stop.SecondsSince(c.at.AddMinutes(-10)), 1800.0);
    // Twenty minutes after the change it still runs, with the timer reading what is left.
    game::TimeTracker::curTimeUtc = c.at.AddMinutes(19);
    game::Offer::EndPowerupOfferIfOver(game::TimeTracker::TrustedNow());
    EXPECT_TRUE(game::Offer::isOfferPowerupActive);
    game::TimeTracker::curTimeUtc = c.at.AddMinutes(20).AddSeconds(1);
    game::Offer::EndPowerupOfferIfOver(game::TimeTracker::TrustedNow());
    EXPECT_FALSE(game::Offer::isOfferPowerupActive);
    engine::Destroy(offer->gameObject);
    Frames(1);
  }
}

}  // namespace
