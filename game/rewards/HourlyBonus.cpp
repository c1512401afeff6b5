#include "game/rewards/HourlyBonus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/ServiceUtils.h"

namespace game {

using MDS = MasterDataSaver;

float HourlyBonus::minRemaining = 0;
float HourlyBonus::secRemaining = 0;

void HourlyBonus::ResetStatics() {
  minRemaining = 0;
  secRemaining = 0;
}

std::string HourlyBonus::TwoDigits(float minutes) {
  const long long m = static_cast<long long>(minutes);
  return (m < 10 ? "0" : "") + std::to_string(m);
}

void HourlyBonus::Start() {
  if (CanActivateBonusNow()) {
    SetupBonus();
    engine::Debug::Log("Bonus Stop countDown. Hourly bonus is Active now");
    isCoutDownRunning = false;
    ActivateHourlyBonus();
  } else {
    engine::Debug::Log("Bonus Start countDown....");
    isPrev = true;
    StartCountDown();
  }
}

bool HourlyBonus::CanActivateBonusNow() {
  // Instants, not wall-clock readings: a change of summer time or of zone is no hour of waiting.
  const engine::DateTime now = engine::Clock::NowUtc();
  auto last = ServiceUtils::ReadKeepingZone(MDS::bonusConsumeDateTimeAsStr);
  if (!last) {
    engine::Debug::LogWarning("HourlyBonus: bonusConsumeDateTimeAsStr \"" + MDS::bonusConsumeDateTimeAsStr +
                              "\" is not a date-time; counted as a claim made now");
    RestartWait(now);
    last = now;
  }
  double elapsed = now.SecondsSince(*last);
  // A last claim further in the future than one whole wait means the device clock was set back
  // by more than that; waiting for the clock to catch up could take months, so the wait restarts
  // from now instead (the same as an unreadable time). A smaller step back keeps its longer wait.
  if (-elapsed > countDownDuration) {
    engine::Debug::LogWarning("HourlyBonus: the last claim lies in the future; the wait restarts now");
    RestartWait(now);
    elapsed = 0;
  }
  const long long s = static_cast<long long>(elapsed);  // toward zero
  if (elapsed >= 3600.0 || countDownDuration < static_cast<float>(s)) return true;
  // Floor division, so a claim a little in the future reads as more than 59 minutes and seconds
  // stay in 0..59.
  const long long q = s >= 0 ? s / 60 : -((-s + 59) / 60);
  const long long r = s - q * 60;
  minRemaining = static_cast<float>(59 - q);
  secRemaining = static_cast<float>(59 - r);
  return false;
}

// The restart is stored at once: kept in memory only, every launch that saves nothing would
// restart the hour again.
void HourlyBonus::RestartWait(const engine::DateTime& now) {
  MDS::bonusConsumeDateTimeAsStr = ServiceUtils::InstantText(now);
  engine::Prefs::SetString("bonusConsumeDateTimeAsStr", MDS::bonusConsumeDateTimeAsStr);
  engine::Prefs::Save();
}

void HourlyBonus::SetupBonus() {
  hourlyBonus = 6;
  if (hourlyBonusText) hourlyBonusText->text = "6";
}

void HourlyBonus::StartCountDown() {
  if (isPrev) {
    isPrev = false;
  } else {
    minRemaining = std::floor(countDownDuration / 60.0f);
    secRemaining = std::floor(std::fmod(countDownDuration, 60.0f));
  }
  isClaimable_ = false;
  minStr = TwoDigits(minRemaining);
  isCoutDownRunning = true;
  secCountEnd = engine::Time::time + secRemaining;
}

void HourlyBonus::Update() {
  if (!isCoutDownRunning) return;
  // Seconds read 00..59: a new minute starts at 60 seconds left, which reads as 59. Always two
  // digits, so seven minutes five seconds reads 07:05 and cannot pass for 07:50.
  if (ShowTimerText)
    ShowTimerText->text = minStr + ":" +
                          TwoDigits(static_cast<float>(
                              std::clamp(static_cast<long long>(std::floor(secRemaining)), 0LL, 59LL)));
  secRemaining = static_cast<float>(secCountEnd - engine::Time::time);
  if (secRemaining < 0) OnMinutePass();
}

void HourlyBonus::OnMinutePass() {
  minRemaining -= 1;
  if (minRemaining < 0) StopCountDown();
  minStr = TwoDigits(minRemaining);
  secCountEnd = engine::Time::time + 60;
  secRemaining = 60;
}

void HourlyBonus::StopCountDown() {
  isCoutDownRunning = false;
  ActivateHourlyBonus();
}

void HourlyBonus::ActivateHourlyBonus() {
  if (ShowTimerText) ShowTimerText->text = "00:00";
  if (openToClaimBtn) openToClaimBtn->SetActive(true);
  isClaimable_ = true;
}

void HourlyBonus::OpenToClaim() {
  if (openToClaimBtn) openToClaimBtn->SetActive(false);
  if (bonusPanel) bonusPanel->SetActive(true);
}

void HourlyBonus::ConsumeHourlyBonus() {
  if (bonusPanel) bonusPanel->SetActive(false);
  if (openToClaimBtn) openToClaimBtn->SetActive(false);
  // The claim button can be reached only once per hour; a second tap grants nothing.
  if (!isClaimable_) {
    engine::Debug::LogWarning("HourlyBonus: the bonus is not claimable now; nothing granted");
    return;
  }
  isPrev = false;
  StartCountDown();
  MDS::nBingoTickets += hourlyBonus;
  MDS::bonusConsumeDateTimeAsStr = ServiceUtils::InstantText(engine::Clock::NowUtc());
  MDS::saveDataToPlayerPref(false);
  engine::Debug::Log("saving......");
}

void HourlyBonus::AddExtraGems() { MDS::nGems += 10; }

}  // namespace game
