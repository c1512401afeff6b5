#pragma once

#include <string>

namespace engine {

// Reads how long a sound file plays without decoding it: WAV from its RIFF header, Ogg (Vorbis or
// Opus) from its first and last pages. Used where no mixer decodes the sound (headless runs, or a
// desktop without an audio device).
class AudioFileProbe {
 public:
  struct Info {
    bool readable = false;     // a WAV or Ogg file we understood well enough to play
    bool lengthKnown = false;  // false for an Ogg stream whose length could not be worked out
    double seconds = 0;
    std::string problem;  // why it is unreadable or its length unknown
  };
  static Info Probe(const std::string& path);
};

}  // namespace engine
