#pragma once

namespace engine {

// The frame's clocks. The engine never reads a clock itself: the platform measures each frame and
// the engine advances these from that duration, so headless runs can move an hour in milliseconds.
// All timing in game code uses these values.
class Time {
 public:
  static inline double time = 0;           // scaled game clock, seconds since start
  static inline float deltaTime = 0;       // scaled duration of this frame
  static inline double unscaledTime = 0;   // real clock, seconds since start
  static inline float unscaledDeltaTime = 0;
  static inline float timeScale = 1;
  static inline int frameCount = 0;
  // A long real frame (a stall, a suspended app) counts as at most this much game time.
  static inline float maximumDeltaTime = 1.0f / 3.0f;

  static void ResetStatics() {
    time = 0;
    deltaTime = 0;
    unscaledTime = 0;
    unscaledDeltaTime = 0;
    timeScale = 1;
    frameCount = 0;
    maximumDeltaTime = 1.0f / 3.0f;
  }
};

}  // namespace engine
