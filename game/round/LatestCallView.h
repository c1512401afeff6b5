#pragma once

#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class GameController;

// The latest call at a glance: a plate in the cradle where each ball drops in shows the letter and
// number just called and keeps them there until the next call (the ball itself moves on to the
// row after half a call). A ring marks the same number on the called-number board. Tapping the
// plate says the call again when the voice is on.
class LatestCallView : public engine::Component {
 public:
  // --- configured in the scene
  GameController* gameController = nullptr;
  engine::GameObject* plate = nullptr;  // hidden until the first call; a button
  engine::Image* plateRing = nullptr;   // takes the letter's colour
  engine::Text* letterText = nullptr;
  engine::Text* numberText = nullptr;
  engine::GameObject* boardMarker = nullptr;  // laid over the board's cell of the latest number

  // The number shown; 0 before the first call.
  int shownNumber() const { return number_; }

  // Says the latest call again: the letter, then the number, as when it was called.
  void RepeatCall();

  void Awake() override;
  // After the frame's tasks, so a ball called this frame shows in this frame's picture.
  void LateUpdate() override;

 private:
  void Show();
  engine::Task SayNumber(int number);

  int shownCalls_ = -1;
  int number_ = 0;
};

}  // namespace game
