#pragma once

#include <string>

namespace engine {

// One PlayClip call as the headless audio recorder saw it.
struct PlayedClip {
  int voice = -1;
  int clip = -1;
  std::string path;
  float volume = 1;  // as asked, before the master volume
  bool loop = false;
  double startTime = 0;  // virtual real time of the call
};

}  // namespace engine
