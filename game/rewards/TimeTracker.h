#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/io/DateTime.h"
#include "game/rewards/WaitingTime.h"

namespace cloud {
struct CloudError;
struct FunctionResult;
}  // namespace cloud

namespace engine {
class Scene;
}

namespace game {

// The clock the timed rewards trust: the last time the cloud reported, moved on by the real
// seconds the game runs in the foreground and kept across restarts. Changing the device clock
// does not move it. The cloud's answer also carries the special-day offer text.
class TimeTracker : public engine::Component {
 public:
  static engine::DateTime curTimeUtc;
  // When "Start" was last loaded: the start of this playing period, as an instant (for the log)
  // and on the engine's real clock, which is what its length is measured on: a device clock put
  // forward, or a change of summer time, does not make the player seem to have played for hours.
  static engine::DateTime playingStartsAt;
  static double playingStartsAtRealtime;
  // Real seconds since the playing period began.
  static double PlayedSeconds();
  static TimeTracker* ttInstance;

  static engine::DateTime GetLastestTime();
  // The trusted time as a UTC instant (a value set without a kind is taken as UTC).
  static engine::DateTime TrustedNow();
  static void SaveTime();
  // Asks the cloud for its time, at most once per limiter interval; starts a login instead when
  // the cloud client is not logged in.
  static void GetServerTime();
  static void OnExecutionSuccess(const cloud::FunctionResult& result);
  static void OnLoginFailure(const cloud::CloudError& error);

  static constexpr const char* kTimeKey = "tcCurTimeUtc";
  static constexpr double kIntervalAfterSuccess = 1800;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The special-day offer text of the cloud's last answer ("off" when none runs).
  static void SetSpecialDayOffer(const std::string& text);
  static const std::string& SpecialDayOffer();

  // The limiter's interval now (1 second before any successful fetch, 1800 after one).
  static double WaitingDuration();
  static void ResetStatics();

 private:
  static std::optional<WaitingTime> waitingTime;
  engine::Task Tick();
  void OnSceneLoaded(engine::Scene& scene);
  int sceneLoadedListener_ = 0;
};

}  // namespace game
