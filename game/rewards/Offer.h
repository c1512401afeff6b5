#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/io/DateTime.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

// The timed power-up offer ("Power master"): a free 30-minute period, on the trusted clock, in
// which the power-up bar draws from a fixed bag and uses nothing up, and treasure chests give no
// power-ups. The screen decides when the player may start it, starts it and ends it. Also home of
// the special offer one rule and of the special-day offer text shared by the offer screens.
class Offer : public engine::Component {
 public:
  static bool isOfferPowerupActive;
  // The special-day offer text from the server's time answer, "off" when there is none.
  static std::string specialDayOfferDetails;
  // What buying offer pack 200 grants: the special-day text its panel showed, or "off" for the
  // monthly offer (200 gems and 20 power-ups). Set by the screen that shows the pack-200 panel.
  static std::string offer200Details;

  static constexpr const char* kStopTimeKey = "powerupOfferStopTime";
  static constexpr const char* kOffer100Key = "SpecialOffer100IapTime";
  static constexpr const char* kOffer100Text = "live-Special Offer One-100-15-2.99-130";

  // --- configured in the scene
  engine::GameObject* offerPanel = nullptr;
  engine::GameObject* powerActiveInfoPanel = nullptr;
  engine::GameObject* ClaimBtnGO = nullptr;
  engine::GameObject* stopOfferPanel = nullptr;
  engine::GameObject* offerActiveFlashingImage = nullptr;
  engine::Text* ShowTimerText = nullptr;
  engine::Text* stopOfferText = nullptr;  // optional: the finished notice's message

  // The special offer one's text for a player short of gems, or "off".
  static std::string CheckOffer100Posibility();

  // Ends a running power-up offer once its stored stop time lies behind the trusted clock, on
  // whatever screen the player is (the trusted clock's tick asks every second): rounds played
  // back to back must not keep it running. The lobby's screen shows its finished notice when it
  // next looks.
  static void EndPowerupOfferIfOver(const engine::DateTime& trustedNow);

  // --- buttons
  void OpenOfferPanel();
  void OnClickStartPwrOffer();
  void OnclickFinishedOk();
  void Close();

  // --- internal, public for the screen's tests
  void GetTimeTrackerTime();
  void UpdatePowerupOffer();
  bool CanStopPowerupOfferNow() const;
  bool CheckPwrOfferPosibility();
  void SetupStopOffer(const std::string& stopOfferTxtMsg);
  void SavePowerupOfferStopTime();
  engine::DateTime GetPowerupOfferStopTime() const { return offerStopTime; }

  // The availability rule on its own: seconds played this period, seconds since the last offer
  // ended and the trusted day of month.
  static bool PwrOfferAvailable(int level, double playedSeconds, double sinceSeconds, int dayOfMonth);
  // "m : s" of the seconds left, as the running offer shows them.
  static std::string TimerText(long long seconds);

  engine::DateTime curTime;
  engine::DateTime offerStopTime;
  int countDownSeconds = 1800;
  bool isTimerRunning() const { return timerRunning_; }

  static void ResetStatics();

  void Start() override;
  void OnDisable() override;

 private:
  engine::Task UpdateCurTime();
  void LoadStopTime();
  engine::Coroutine timerTask_{};
  bool timerRunning_ = false;
  // The offer was ended away from the lobby and its finished notice has not been shown yet.
  static bool endedUnseen_;
};

}  // namespace game
