/*
 * Runs a timed power-up offer from a stop time kept in Prefs, and decides when a player may start
 * one. Start loads that time and begins a repeating check, which refreshes curTime from the
 * trusted clock, switches the offer on or off and raises the finished notice. While the panel is
 * open, a coroutine moves curTime on between checks to drive the count-down. The static
 * isOfferPowerupActive links these paths with EndPowerupOfferIfOver, which needs no instance.
 */
#include "game/rewards/Offer.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/ServiceUtils.h"
#include "game/rewards/TimeTracker.h"

namespace game {

using MDS = MasterDataSaver;

bool Offer::isOfferPowerupActive = false;
std::string Offer::specialDayOfferDetails = "off";
std::string Offer::offer200Details = "off";
bool Offer::endedUnseen_ = false;

void Offer::ResetStatics() {
  isOfferPowerupActive = false;
  specialDayOfferDetails = "off";
  offer200Details = "off";
  endedUnseen_ = false;
}

void Offer::EndPowerupOfferIfOver(const engine::DateTime& trustedNow) {
  if (!isOfferPowerupActive) return;
  // Reads the stored stop time because a static method has no offerStopTime at hand. The
  // comparison is strict, so the offer still runs at the exact stop instant.
  if (!(ServiceUtils::GetTime(kStopTimeKey) < trustedNow)) return;
  isOfferPowerupActive = false;
  endedUnseen_ = true;
  engine::Debug::Log("Power master offer over on the trusted clock");
}

namespace {
engine::DateTime TrustedNow() { return TimeTracker::TrustedNow(); }
void SetActive(engine::GameObject* obj, bool active) {
  if (obj) obj->SetActive(active);
}
}  // namespace

std::string Offer::CheckOffer100Posibility() {
  // Needs at most 49 gems and an even level: level 6 with 49 gems goes on to the 72-hour test,
  // level 7 gets "off" whatever its gems.
  if (MDS::nGems > 49 || MDS::level % 2 != 0) return "off";
  const double since = TrustedNow().SecondsSince(ServiceUtils::GetTime(kOffer100Key));
  return since > 72.0 * 3600.0 ? kOffer100Text : "off";
}

// Longer waits need less play, and the day of month picks the middle rule. At level 5 with 16
// minutes played and 80 hours since the last offer, day 10 passes (over 15 minutes and 72 hours),
// but day 25 fails because it asks for more than 20 minutes. With 21 minutes, day 25 needs only
// more than 48 hours.
bool Offer::PwrOfferAvailable(int level, double playedSeconds, double sinceSeconds, int dayOfMonth) {
  if (level < 5) return false;
  const double sinceHours = sinceSeconds / 3600.0;
  const double playedMinutes = playedSeconds / 60.0;
  if (sinceHours > 96 && playedMinutes > 3) return true;
  if (dayOfMonth >= 2 && dayOfMonth <= 22) return playedMinutes > 15 && sinceHours > 72;
  if (playedMinutes > 20) {
    engine::Debug::Log("diff.TotalHours: " + std::to_string(sinceHours));
    return sinceHours > 48;
  }
  return false;
}

std::string Offer::TimerText(long long seconds) {
  // Two-digit seconds: 29 minutes 7 seconds reads "29 : 07", which cannot pass for 29:70.
  const long long s = seconds % 60;
  return std::to_string(seconds / 60) + " : " + (s < 10 ? "0" : "") + std::to_string(s);
}

void Offer::LoadStopTime() {
  offerStopTime = ServiceUtils::GetTime(kStopTimeKey);
  // A stop time further ahead than one whole offer cannot come from a start on this clock (the
  // trusted clock was corrected backwards, or the text was edited); it would make power-ups free
  // for days, so the offer ends no later than a fresh one would.
  const engine::DateTime latest = curTime.AddSeconds(countDownSeconds);
  if (offerStopTime > latest) {
    engine::Debug::LogWarning("Offer: stored powerupOfferStopTime lies too far ahead; capped at 30 minutes");
    offerStopTime = latest;
    // Written back so that EndPowerupOfferIfOver, which reads the stored text, keeps to the same
    // cap.
    engine::Prefs::SetString(kStopTimeKey, ServiceUtils::InstantText(offerStopTime));
  }
}

void Offer::Start() {
  InvokeRepeating(&Offer::GetTimeTrackerTime, 1.5, 3.0);
  // Must come before LoadStopTime, which measures its cap from curTime.
  curTime = TrustedNow();
  LoadStopTime();
  engine::Debug::Log("curTime.: " + ServiceUtils::InstantText(curTime) +
                     "   offerStopTime.: " + ServiceUtils::InstantText(offerStopTime));
}

void Offer::OnDisable() {
  if (timerRunning_) StopCoroutine(timerTask_);
  timerRunning_ = false;
}

void Offer::GetTimeTrackerTime() {
  curTime = TrustedNow();
  // Picks a running offer up again after a restart, when the static flag is false but the stored
  // stop time still lies ahead.
  if (offerStopTime > curTime) isOfferPowerupActive = true;
  if (isOfferPowerupActive) {
    UpdatePowerupOffer();
  } else if (endedUnseen_) {
    // Cleared first, so a notice owed from another screen is shown once.
    endedUnseen_ = false;
    SetupStopOffer("Power master offer finished.");
  } else if (CheckPwrOfferPosibility()) {
    SetActive(offerActiveFlashingImage, true);
  }
}

bool Offer::CanStopPowerupOfferNow() const { return offerStopTime < curTime; }

void Offer::UpdatePowerupOffer() {
  if (CanStopPowerupOfferNow()) {
    SetupStopOffer("Power master offer finished.");
    isOfferPowerupActive = false;
    // The notice has just been shown, so the next check must not show it again.
    endedUnseen_ = false;
  }
}

void Offer::SetupStopOffer(const std::string& stopOfferTxtMsg) {
  engine::Debug::Log(stopOfferTxtMsg);
  if (stopOfferText) stopOfferText->text = stopOfferTxtMsg;
  SetActive(stopOfferPanel, true);
  SetActive(offerActiveFlashingImage, false);
}

bool Offer::CheckPwrOfferPosibility() {
  if (MDS::level < 5) return false;
  const double played = TimeTracker::PlayedSeconds();
  // Counted from the offer's end, not its start; while the stop time lies ahead this is negative
  // and fails every hour limit.
  const double since = curTime.SecondsSince(offerStopTime);
  return PwrOfferAvailable(MDS::level, played, since, curTime.ToLocalTime().Day());
}

void Offer::OpenOfferPanel() {
  engine::Debug::Log("Power master onClick OpenOfferPanel...");
  // A second coroutine left running would also add its second to curTime, and the count-down would
  // run double.
  if (timerRunning_) StopCoroutine(timerTask_);
  timerRunning_ = true;
  timerTask_ = StartCoroutine(UpdateCurTime());
  SetActive(offerPanel, true);
  const bool possible = !isOfferPowerupActive && CheckPwrOfferPosibility();
  if (isOfferPowerupActive || possible) SetActive(powerActiveInfoPanel, true);
  if (isOfferPowerupActive) SetActive(ClaimBtnGO, false);
  else if (possible) SetActive(ClaimBtnGO, true);
  engine::Debug::Log("Power master onClick OpenOfferPanel.");
}

engine::Task Offer::UpdateCurTime() {
  while (true) {
    // The cast drops the fraction towards zero, so half a second past the end still gives 0; the
    // branch below needs a full second.
    const long long s = static_cast<long long>(offerStopTime.SecondsSince(curTime));
    if (s < 0) {
      // An offer that has not started reads as the full length it would run for.
      if (ShowTimerText) ShowTimerText->text = isOfferPowerupActive ? "00:00" : TimerText(countDownSeconds);
      isOfferPowerupActive = false;
    }
    if (isOfferPowerupActive && ShowTimerText) ShowTimerText->text = TimerText(s);
    co_await engine::WaitForSecondsRealtime(1.0);
    curTime = curTime.AddSeconds(1);
  }
}

void Offer::OnClickStartPwrOffer() {
  // Only an available offer starts, and a running one is not restarted (that would lengthen it).
  if (isOfferPowerupActive || !CheckPwrOfferPosibility()) {
    engine::Debug::LogWarning("Offer: the power-up offer cannot start now");
    Close();
    return;
  }
  engine::Debug::Log("Starting Powerup Offer......");
  isOfferPowerupActive = true;
  SavePowerupOfferStopTime();
  SetActive(offerActiveFlashingImage, false);
  Close();
}

void Offer::SavePowerupOfferStopTime() {
  // Takes a fresh reading, since curTime may be seconds old and the full 1800 seconds should count
  // from now.
  curTime = TrustedNow();
  offerStopTime = curTime.AddSeconds(countDownSeconds);
  engine::Prefs::SetString(kStopTimeKey, ServiceUtils::InstantText(offerStopTime));
  engine::Prefs::Save();
  engine::Debug::Log("saved powerupOfferStopTime: " + ServiceUtils::InstantText(offerStopTime) +
                     "  curUtc: " + engine::DateTimeText::Write(TrustedNow()));
}

void Offer::Close() {
  SetActive(offerPanel, false);
  if (timerRunning_) StopCoroutine(timerTask_);
  timerRunning_ = false;
}

void Offer::OnclickFinishedOk() {
  SetActive(stopOfferPanel, false);
  SetActive(powerActiveInfoPanel, false);
  Close();
}

}  // namespace game
