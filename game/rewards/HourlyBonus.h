#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/io/DateTime.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

// A small ticket bonus once an hour, on the device clock: whether it is claimable when the screen
// opens comes from the device's local time of the last claim; the minute-and-second count-down
// shown afterwards runs on the game clock. Also the button that adds 10 gems.
class HourlyBonus : public engine::Component {
 public:
  // --- configured in the scene
  engine::GameObject* bonusPanel = nullptr;
  engine::GameObject* openToClaimBtn = nullptr;
  engine::Text* ShowTimerText = nullptr;
  engine::Text* hourlyBonusText = nullptr;  // optional
  int hourlyBonus = 6;
  float countDownDuration = 3600;

  // Whole minutes left after the current one, and seconds left in the current minute.
  static float minRemaining;
  static float secRemaining;

  // --- buttons
  void OpenToClaim();
  void ConsumeHourlyBonus();
  void AddExtraGems();

  // --- internal, public for the screen's tests
  bool CanActivateBonusNow();
  void SetupBonus();
  void StartCountDown();
  void StopCountDown();
  void ActivateHourlyBonus();
  void OnMinutePass();

  bool isCoutDownRunning = false;
  bool isClaimable() const { return isClaimable_; }
  const std::string& MinutesText() const { return minStr; }

  static void ResetStatics();

  void Start() override;
  void Update() override;

 private:
  static std::string TwoDigits(float minutes);
  static void RestartWait(const engine::DateTime& now);
  bool isPrev = false;
  double secCountEnd = 0;
  std::string minStr = "00";
  bool isClaimable_ = false;
};

}  // namespace game
