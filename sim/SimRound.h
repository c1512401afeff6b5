#pragma once

#include <array>
#include <memory>
#include <vector>

#include "sim/FrameClock.h"
#include "sim/RoundChoices.h"
#include "sim/RoundSheet.h"
#include "sim/SimCard.h"

namespace game {
class OnlinePlayers;
class PowerupBar;
}  // namespace game

namespace sim {

// One round of the game without its screen, on the game's own rule code: the call list and
// the planned cards (NumberGenerator), the cards' rules (CardRules), the crowd of opponents
// (OnlinePlayers), the power-up bar (PowerupBar), the extra balls and the score sheet (Summary),
// with the chests and the submission of the results to the player's values.
//
// The round screen calls a ball every D seconds, places opponents' bingos after their waits and
// ends the power-up cool-down on frames of the game clock; which of them comes first decides the
// places of the player's bingos and the order of the random draws. The simulator keeps the same
// clock (FrameClock) and the engine's order within a frame (updates, then timed tasks in the
// order they were started, then scheduled calls, then the player's taps before the next frame),
// but jumps from one frame where something happens to the next.
//
// The player daubs every called number at once and claims as soon as a card has a pattern,
// exactly as an auto-daub card does, and presses the power-up bar as soon as it is full.
class SimRound {
 public:
  // `startTime`: the game clock before the round's first frame; `frameSeconds`: one frame.
  explicit SimRound(double startTime = 0, double frameSeconds = 1.0 / 60);
  ~SimRound();

  // Plays a round for the player whose values MasterDataSaver holds, as card selection leaves
  // it: the call list dealt, the score sheet reset and the card cost set here first unless
  // `dealt` says card selection has done it already.
  RoundSheet Play(const RoundChoices& choices, bool dealt = false);
  // What card selection does before a round: deals the call list, resets the score sheet and the
  // round's collection items, sets the card cost, the time per ball and the auto-daub cards.
  static void EnterCardSelection(const RoundChoices& choices);

  // The game clock when the last round's results were loaded.
  double endTime() const { return endTime_; }
  // The last round's score sheet when the round ended, and once its chests were opened (before
  // the submission moved it into the player's values); the keys bought for the chests.
  const RoundSheet& beforeChests() const { return beforeChests_; }
  const RoundSheet& afterChests() const { return afterChests_; }
  int keysBought() const { return keysBought_; }
  int gemsForKeys() const { return gemsForKeys_; }

 private:
  struct TimedStep {
    double until = 0;
    int setFrame = 0;
    int order = 0;  // the order the engine runs steps due in the same frame
    bool active = false;
    int fireFrame = 0;  // the frame it runs in, found when it is set
  };
  struct BallStep : TimedStep {
    int ballLeft = 0;
  };
  struct AutoBingoCheck {
    double due = 0;
    int setFrame = 0;
    int card = 0;
    bool active = false;
    int fireFrame = 0;
  };
  TimedStep MakeStep(double until);
  enum class CallStep { Ball, EndWait };

  void StartRound();
  void CallABall();
  void RunCallStep();
  void ShowExtraBallPanel();
  void PlayExtraBalls();
  void SkipExtraBalls();
  void StartCallStep(double wait, CallStep kind = CallStep::Ball);
  void ConsumePowerup();
  void EndRound();
  int NextFrame();
  void RunFrame(int frame);

  FrameClock clock_;
  RoundChoices choices_;
  std::unique_ptr<game::OnlinePlayers> players_;
  std::unique_ptr<game::PowerupBar> bar_;
  std::array<SimCard, 8> cards_{};
  int nCards_ = 0;

  int frame_ = 0;
  double now_ = 0;
  int order_ = 0;
  TimedStep call_;
  CallStep callKind_ = CallStep::Ball;
  double callDue_ = 0;
  std::vector<BallStep> ballSteps_;
  std::vector<AutoBingoCheck> checks_;
  std::vector<int> extraBallList_;
  int extraBallIndex_ = 0;
  bool offerOpen_ = false;
  bool declined_ = false;
  bool ended_ = false;
  int purchases_ = 0;
  double endTime_ = 0;
  RoundSheet beforeChests_, afterChests_;
  int keysBought_ = 0, gemsForKeys_ = 0;
  double crowdUntil_ = 0;
  int crowdFrame_ = 0;
  double coolEnd_ = 0;
  int coolFrame_ = 0;
};

}  // namespace sim
