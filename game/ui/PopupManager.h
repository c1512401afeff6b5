#pragma once

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
}

namespace game {

// Shows and hides a pop-up. Hiding plays the closing animation (the pop-up shrinks away) and
// takes the panel off the screen half a second later.
class PopupManager : public engine::Component {
 public:
  engine::GameObject* popUpPanel = nullptr;
  const engine::AudioClip* openPopUpSoundClip = nullptr;
  const engine::AudioClip* closeSoundClip = nullptr;
  // The panel's closing animation; scenes switch it off for panels that should just vanish.
  bool hasCloseAnimation = true;

  void showThePanel();
  void hideThePanel();
  void OpenPanel(engine::GameObject* panel);
  void ClosePanel(engine::GameObject* panel);

 private:
  void HideNow();
  engine::Task HideAfterAnimation();
  engine::Coroutine hiding_;
};

}  // namespace game
