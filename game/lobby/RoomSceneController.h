#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
class Sprite;
}  // namespace engine

namespace game {

class PulseAnimation;
class ShowMessegePanel;
class SpecialRoomController;

// Runs the room scene: opens the city-tour panel when the player comes back from a city-tour
// round, starts theme-room rounds, and in the store build pays the rating and referral rewards.
class RoomSceneController : public engine::Component {
 public:
  static constexpr int kColourCyclingTheme = 111;
  static constexpr const char* kRatingTitle = "Rating Rewards";
  static constexpr const char* kRatingMessage =
      "Thank you so much!\nWe have received your review feedback.\nNow enjoy your rewards.\n100 GEMs and 10 "
      "POWERUPs added to your account.";

  // --- configured in the scene
  SpecialRoomController* spRoomCtrl = nullptr;
  engine::Button* shareBtn = nullptr;  // its child "Label" reads "Rewards" in the store build
  engine::GameObject* refRewardPanel = nullptr;
  PulseAnimation* shareImageAnim = nullptr;
  ShowMessegePanel* showMessegePanel = nullptr;
  std::vector<const engine::Sprite*> BGs;  // theme backgrounds by theme id

  void Start() override;

  // A theme-room button: starts a round in that theme.
  void SetTheme(int id);

  void CheckRatingReward();
  void CheckRefReward();
  // The cloud's answers to the two checks (the cloud connection calls these).
  void OnRatingBonusInventory(bool found, const std::string& itemId, const std::string& itemInstanceId);
  void OnReferralsStatistic(int referrals);

  // True while a rating reward waits for the message panel.
  bool isGrantingRatingReward() const { return ratingPending_; }

 private:
  engine::Task GrantRatingReward(float wait);
  void GiveRatingReward();
  // Everything these rewards need from the cloud goes through here.
  std::string ratingItemInstanceId_;
  bool ratingPending_ = false;
};

}  // namespace game
