#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

class Engine;
class Platform;

// Plays a script of player actions against the running game, one line at a time, between frames.
//
//   # a comment
//   wait 2.5                          game seconds (real seconds while the game clock is paused)
//   frames 3                          whole frames
//   tap Canvas/Panel/PlayButton       press and release at the object's centre
//   tap-if Canvas/Panel/PlayButton    the same when that object is on screen; nothing otherwise
//   wait-for Canvas/Panel/Play 600    waits until that object is on screen, failing after the
//                                     game seconds given (600 when none)
//   drag Canvas/Pager -400 0 0.2      move a pressed pointer by (dx, dy) window pixels over seconds
//   type Lucky Player                 text input to the focused field
//   key Enter                         Enter, Escape, Tab, Backspace, Space, Left, Right, Up, Down;
//                                     "key Shift+Tab" holds shift
//   screenshot lobby                  writes lobby.png into the screenshot folder
//   expect Canvas/Top/gemText 25      fails the run unless that label shows exactly this text
//   contrast lobby                    logs each text that stands out too little from what is under
//                                     it ("Low contrast on lobby: ...") and the lowest contrast
//   scene CardSelection               loads a scene
//   resize 1024x768                   changes the window size (headless)
//   tree Canvas                       logs the paths of the active buttons and labels
//   log some words                    writes a line to the log
//
// A line that cannot be carried out (an unknown command, an object that does not exist, a failed
// check) stops the script with an error naming the line; the run then ends with a failure.
class ScriptRunner {
 public:
  struct Line {
    int number = 0;
    std::string command;
    std::string argument;
  };

  ScriptRunner(Engine& engine, Platform& platform, std::string screenshotDir);

  // Reads a script file; false (with an error in error()) when it cannot be read.
  bool Load(const std::string& path);
  void LoadText(const std::string& text);

  // Called before each frame: carries out lines until one needs frames to pass.
  void BeforeFrame();
  bool finished() const { return finished_; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  int screenshotsTaken() const { return screenshots_; }

  // Called by the headless platform's owner to change the window size.
  std::function<void(int, int)> resizeHandler;

 private:
  bool Execute(const Line& line);  // false: wait for frames before the next line
  void Fail(const Line& line, const std::string& why);
  bool ResolveCenter(const Line& line, const std::string& path, Vector2& out);
  // Logs every text of the frame that stands out too little from what is under it.
  void ReportContrast(const std::string& name);

  Engine& engine_;
  Platform& platform_;
  std::string screenshotDir_;
  std::vector<Line> lines_;
  std::size_t next_ = 0;
  bool finished_ = false, failed_ = false;
  std::string error_;
  int screenshots_ = 0;

  // Progress of the line in hand.
  enum class Busy { None, Wait, Frames, Drag, WaitFor };
  Busy busy_ = Busy::None;
  double waitUntil_ = 0;
  std::string waitForPath_;
  Line waitForLine_;
  bool waitReal_ = false;
  int framesLeft_ = 0;
  Vector2 dragFrom_, dragBy_;
  int dragStep_ = 0, dragSteps_ = 0;
};

}  // namespace engine
