#include <gtest/gtest.h>

#include "game/player/MasterDataSaver.h"
#include "game/rewards/HourlyBonus.h"
#include "game/scenes/HourlyBonusPanel.h"
#include "tests/game/rewards/TimedRewardsFixture.h"

namespace {

using game::HourlyBonus;
using MDS = game::MasterDataSaver;

class HourlyBonusScreen : public TimedRewardsTest {
 protected:
  HourlyBonus* Build() {
    auto b = Builder();
    bonus = game::BuildHourlyBonus(b, b.Canvas(), {0, 0});
    Frames(1);
    return bonus;
  }
  std::string Timer() const { return LabelOf(bonus->ShowTimerText); }
  HourlyBonus* bonus = nullptr;
};

TEST_F(HourlyBonusScreen, StateAtStartComesFromTheDeviceTimeOfTheLastClaim) {
  const engine::DateTime now = At(2025, 1, 1, 10);
  const struct {
    const char* lastClaim;
    bool claimable;
    float minRemaining, secRemaining;
    bool rewritten;
  } cases[] = {
      {"1/1/2025 9:00:00 AM", true, 0, 0, false},     // an hour ago
      {"12/31/2024 9:00:00 AM", true, 0, 0, false},   // a day ago
      {"1/1/2025 9:30:00 AM", false, 29, 59, false},  // 30 minutes ago
      {"1/1/2025 10:00:00 AM", false, 59, 59, false}, // just now
      {"1/1/2025 9:59:00 AM", false, 58, 59, false},
      {"1/1/2025 10:00:30 AM", false, 60, 29, false}, // the clock went back 30 seconds
      {"1/1/2025 12:00:00 PM", false, 59, 59, true},  // the clock went back two hours: the wait restarts
      {"garbage", false, 59, 59, true},
      {"", false, 59, 59, true},
  };
  for (const auto& c : cases) {
    SetDevice(now);
    MDS::bonusConsumeDateTimeAsStr = c.lastClaim;
    HourlyBonus h;
    h.countDownDuration = 3600;
    EXPECT_EQ(h.CanActivateBonusNow(), c.claimable) << c.lastClaim;
    if (!c.claimable) {
      EXPECT_EQ(HourlyBonus::minRemaining, c.minRemaining) << c.lastClaim;
      EXPECT_EQ(HourlyBonus::secRemaining, c.secRemaining) << c.lastClaim;
    }
    // A text from before times carried their zone is kept with one: the same instant.
    EXPECT_EQ(MDS::bonusConsumeDateTimeAsStr, c.rewritten ? Text(now) : std::string(c.lastClaim) + " +00:00")
        << c.lastClaim;
  }
}

TEST_F(HourlyBonusScreen, AClaim30MinutesAgoCountsDownTo0000AndThenPaysOnce) {
  SetDevice(At(2025, 1, 1, 10));
  MDS::bonusConsumeDateTimeAsStr = "1/1/2025 9:30:00 AM";
  MDS::nBingoTickets = 3;
  Build();
  EXPECT_EQ(Timer(), "29:59");
  EXPECT_FALSE(bonus->openToClaimBtn->activeSelf());
  Step(1.0);
  EXPECT_EQ(Timer(), "29:58");
  Step(60.0 * 29.0);
  EXPECT_EQ(Timer(), "00:58");
  EXPECT_FALSE(bonus->isClaimable());
  Step(61.0);
  EXPECT_EQ(Timer(), "00:00");
  ASSERT_TRUE(bonus->openToClaimBtn->activeSelf());

  // The scene's value applies when the bonus comes due during the visit.
  SetDevice(At(2025, 1, 1, 10, 30, 5));
  Tap("Canvas/HourlyBonus/Badge/OpenToClaimBtn");
  ASSERT_TRUE(bonus->bonusPanel->activeSelf());
  Tap("Canvas/HourlyBonus/HourlyBonusPanel/Card/CollectBtn");
  EXPECT_EQ(MDS::nBingoTickets, 9);
  EXPECT_EQ(MDS::bonusConsumeDateTimeAsStr, "1/1/2025 10:30:05 AM +00:00");
  EXPECT_EQ(engine::Prefs::GetString("bonusConsumeDateTimeAsStr"), "1/1/2025 10:30:05 AM +00:00");
  bonus->ConsumeHourlyBonus();
  EXPECT_EQ(MDS::nBingoTickets, 9);

  // A fresh wait: 60:00 rolls over to 59:59.
  EXPECT_EQ(Timer(), "60:00");
  Frames(2);
  EXPECT_EQ(Timer(), "59:59");
}

// Seconds always take two digits: "53:6" would read as fifty-three minutes and sixty.
TEST_F(HourlyBonusScreen, TheTimerWritesTwoDigitSeconds) {
  const struct {
    const char* lastClaim;
    const char* timer;
  } cases[] = {
      {"1/1/2025 9:53:07 AM", "53:06"},
      {"1/1/2025 9:06:54 AM", "06:53"},
      {"1/1/2025 9:40:01 AM", "40:00"},
      {"1/1/2025 9:50:50 AM", "50:49"},
      {"1/1/2025 9:00:59 AM", "00:58"},
  };
  SetDevice(At(2025, 1, 1, 10));
  for (const auto& c : cases) {
    MDS::bonusConsumeDateTimeAsStr = c.lastClaim;
    Build();
    EXPECT_EQ(Timer(), c.timer) << c.lastClaim;
    // The timer takes its start value when the screen is built, so the old canvas goes and the
    // next row gets a new screen.
    engine::Destroy(engine::GameObject::FindPath("Canvas"));
    Frames(1);
  }
}

TEST_F(HourlyBonusScreen, DueAtStartSetsSixAndTheDeviceClockDecidesTheNextStart) {
  SetDevice(At(2025, 1, 1, 10));
  MDS::bonusConsumeDateTimeAsStr = "1/1/2025 8:00:00 AM";
  Build();
  EXPECT_TRUE(bonus->isClaimable());
  EXPECT_EQ(bonus->hourlyBonus, 6);
  EXPECT_EQ(LabelOf(bonus->hourlyBonusText), "6");
  EXPECT_EQ(Timer(), "00:00");

  bonus->OpenToClaim();
  bonus->ConsumeHourlyBonus();
  EXPECT_FALSE(bonus->isClaimable());

  // Next visit, with the device clock an hour ahead: claimable again.
  SetDevice(At(2025, 1, 1, 11, 0, 1));
  // A separate object stands for the next visit. It knows of the claim at 10:00 through the static
  // text alone, and 3601 seconds have passed since.
  HourlyBonus next;
  EXPECT_TRUE(next.CanActivateBonusNow());
  // With the clock set back 10 minutes instead: locked, more than 59 minutes to go.
  SetDevice(At(2025, 1, 1, 9, 50));
  EXPECT_FALSE(next.CanActivateBonusNow());
  // A restarted wait would read 59 minutes, so a larger value shows that a small step back keeps
  // the stored claim.
  EXPECT_GT(HourlyBonus::minRemaining, 59);
}

TEST_F(HourlyBonusScreen, ExtraGemsButtonAddsTenOncePerOpening) {
  SetDevice(At(2025, 1, 1, 10));
  MDS::bonusConsumeDateTimeAsStr = "1/1/2025 8:00:00 AM";
  MDS::nGems = 1;
  Build();
  Tap("Canvas/HourlyBonus/Badge/OpenToClaimBtn");
  Tap("Canvas/HourlyBonus/HourlyBonusPanel/Card/ExtraGemsBtn");
  EXPECT_EQ(MDS::nGems, 11);
  // After the tap the button can no longer be found under the card, so the ten gems cannot be
  // collected again in this opening.
  EXPECT_EQ(engine::GameObject::FindPath("Canvas/HourlyBonus/HourlyBonusPanel/Card/ExtraGemsBtn"), nullptr);
}

}  // namespace
