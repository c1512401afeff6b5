#pragma once

#include <string>

namespace engine {

// A sound loaded once through the platform; sources play it.
class AudioClip {
 public:
  std::string name;    // file name without folder and extension, as game code refers to clips
  std::string path;
  int handle = -1;     // the platform's clip id, -1 when the file could not be read
  float length = 0;    // seconds

  bool IsLoaded() const { return handle >= 0; }
  // Loads a file through the current engine's platform. Unreadable files give a clip with
  // handle -1 (logged) that plays as silence.
  static AudioClip Load(const std::string& path);
};

}  // namespace engine
