#include "game/rewards/TimeTracker.h"

#include "game/rewards/Offer.h"

#include "cloud/client/Client.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Prefs.h"
#include "game/backend/CloudService.h"
#include "game/player/BackendSync.h"
#include "game/rewards/ServiceUtils.h"

namespace game {

engine::DateTime TimeTracker::curTimeUtc;
engine::DateTime TimeTracker::playingStartsAt;
double TimeTracker::playingStartsAtRealtime = 0;
TimeTracker* TimeTracker::ttInstance = nullptr;
std::optional<WaitingTime> TimeTracker::waitingTime;

void TimeTracker::ResetStatics() {
  curTimeUtc = engine::DateTime();
  playingStartsAt = engine::DateTime();
  playingStartsAtRealtime = 0;
  ttInstance = nullptr;
  waitingTime.reset();
  SetSpecialDayOffer("off");
}

// Always kept in UTC: a text from before times carried their zone was UTC too.
engine::DateTime TimeTracker::GetLastestTime() { return ServiceUtils::GetTime(kTimeKey, engine::DateTimeKind::Utc); }

engine::DateTime TimeTracker::TrustedNow() {
  if (curTimeUtc.Kind() == engine::DateTimeKind::Local) return curTimeUtc.ToUniversalTime();
  return curTimeUtc.SpecifyKind(engine::DateTimeKind::Utc);
}

double TimeTracker::PlayedSeconds() { return engine::Time::unscaledTime - playingStartsAtRealtime; }

void TimeTracker::SaveTime() {
  engine::Prefs::SetString(kTimeKey, engine::DateTimeText::Write(TrustedNow()));
}

double TimeTracker::WaitingDuration() { return waitingTime ? waitingTime->Duration() : 0; }

void TimeTracker::Awake() {
  if (ttInstance && ttInstance != this) {
    engine::Destroy(gameObject);
    return;
  }
  ttInstance = this;
  engine::DontDestroyOnLoad(gameObject);
  curTimeUtc = GetLastestTime();
  // Until Start sets the real one, nothing is fetched.
  waitingTime.emplace(1);
  sceneLoadedListener_ = engine::SceneManager::AddSceneLoaded([this](engine::Scene& s) { OnSceneLoaded(s); });
}

void TimeTracker::Start() {
  if (ttInstance != this) return;
  waitingTime.emplace(1);
  StartCoroutine(Tick());
}

void TimeTracker::OnDestroy() {
  if (ttInstance != this) return;
  engine::SceneManager::RemoveSceneLoaded(sceneLoadedListener_);
  ttInstance = nullptr;
}

// Real seconds, so a slowed or paused game clock does not slow the trusted one. A suspended app
// wakes to one tick, not to the hours it slept: that time counts only after the next fetch.
engine::Task TimeTracker::Tick() {
  for (;;) {
    co_await engine::WaitForSecondsRealtime(1);
    curTimeUtc = TrustedNow().AddSeconds(1);
    SaveTime();
    Offer::EndPowerupOfferIfOver(curTimeUtc);
  }
}

void TimeTracker::OnSceneLoaded(engine::Scene& scene) {
  if (scene.name == "Start") {
    playingStartsAt = engine::Clock::NowUtc();
    playingStartsAtRealtime = engine::Time::unscaledTime;
    return;
  }
  GetServerTime();
}

void TimeTracker::GetServerTime() {
  if (!waitingTime) waitingTime.emplace(1);
  if (waitingTime->IsWaiting()) return;
  cloud::Client* client = CloudService::Get();
  if (!client || !client->IsLoggedIn()) {
    BackendSync::TryLoginToBackend();
    return;
  }
  cloud::FunctionCall call;
  call.functionName = "getTimeAndOffer";
  call.revision = std::nullopt;  // the live revision
  call.recordEvent = false;
  client->ExecuteFunction(call, &TimeTracker::OnExecutionSuccess, &TimeTracker::OnLoginFailure);
}

// The one place that hands the offer text on to the offer screens, and reads it back.
void TimeTracker::SetSpecialDayOffer(const std::string& text) { Offer::specialDayOfferDetails = text; }
const std::string& TimeTracker::SpecialDayOffer() { return Offer::specialDayOfferDetails; }

void TimeTracker::OnExecutionSuccess(const cloud::FunctionResult& result) {
  waitingTime.emplace(kIntervalAfterSuccess);
  for (const auto& statement : result.logs) {
    if (statement.level == "Info") {
      engine::Debug::Log("result.Logs['Info'] = " + statement.message);
      // A time with a zone is converted exactly; one without is the device's local time.
      if (auto time = engine::DateTimeText::Read(statement.message, engine::DateTimeKind::Local)) {
        curTimeUtc = time->ToUniversalTime();
        SaveTime();
      } else {
        engine::Debug::LogWarning("TimeTracker: the cloud's time \"" + statement.message +
                                  "\" is not a date-time; the clock keeps its value");
      }
    } else if (statement.level == "Debug") {
      SetSpecialDayOffer(statement.message.starts_with("live") ? statement.message : "off");
    }
  }
}

void TimeTracker::OnLoginFailure(const cloud::CloudError& error) {
  engine::Debug::LogWarning("Something went wrong with Cloud Execution :(");
}

}  // namespace game
