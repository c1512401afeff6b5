#pragma once

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "engine/platform/InputEvent.h"

namespace engine {

// Turns SDL's events into the engine's plain input. The mouse is pointer 0; touch fingers get the
// lowest free pointer id from 1 while they are down. SDL's mouse events synthesised from touch are
// dropped so one finger is never seen twice.
class SdlEventMapper {
 public:
  // False for events the engine does not take (the output is then unspecified).
  bool Map(const SDL_Event& e, int windowWidth, int windowHeight, InputEvent& out);
  static KeyCode MapKey(SDL_Keycode key);
  int FingersDown() const { return static_cast<int>(fingers_.size()); }

 private:
  int PointerFor(SDL_FingerID finger);
  void Release(SDL_FingerID finger);

  struct Finger {
    SDL_FingerID id;
    int pointer;
  };
  std::vector<Finger> fingers_;
};

}  // namespace engine
