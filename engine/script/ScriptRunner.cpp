/*
 * Plays a text script against the running engine, one command per line, as injected input, waits,
 * checks and reports. LoadText turns the text into lines; BeforeFrame, meant to be called once a
 * frame, first settles whatever the last command is waiting for and then runs commands until one
 * needs frames to pass. Such a command leaves its state in busy_ and the fields beside it, which
 * the next BeforeFrame picks up. The first failure goes through Fail, which keeps the message and
 * ends the run.
 */
#include "engine/script/ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContrastProbe.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

ScriptRunner::ScriptRunner(Engine& engine, Platform& platform, std::string screenshotDir)
    : engine_(engine), platform_(platform), screenshotDir_(std::move(screenshotDir)) {}

bool ScriptRunner::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    error_ = "Script file could not be read: " + path;
    // Finished as well as failed, so BeforeFrame does nothing after a script that could not be
    // read.
    failed_ = finished_ = true;
    Debug::LogError(error_);
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  LoadText(ss.str());
  return true;
}

void ScriptRunner::LoadText(const std::string& text) {
  lines_.clear();
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Counted before blank lines and # comments are skipped, so an error names the line as an
    // editor shows it.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    auto start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    std::string body = raw.substr(start);
    auto space = body.find_first_of(" \t");
    // With no blank in the body, space is npos and the whole body is the command. "tap  Menu/Play
    // " gives command "tap" and argument "Menu/Play"; blanks inside an argument stay.
    Line line{number, body.substr(0, space), ""};
    if (space != std::string::npos) {
      auto argStart = body.find_first_not_of(" \t", space);
      if (argStart != std::string::npos) line.argument = body.substr(argStart);
      while (!line.argument.empty() && (line.argument.back() == ' ' || line.argument.back() == '\t'))
        line.argument.pop_back();
    }
    lines_.push_back(std::move(line));
  }
  next_ = 0;
  finished_ = lines_.empty();
}

void ScriptRunner::Fail(const Line& line, const std::string& why) {
  error_ = "Script line " + std::to_string(line.number) + " (" + line.command +
           (line.argument.empty() ? "" : " " + line.argument) + "): " + why;
  Debug::LogError(error_);
  failed_ = finished_ = true;
}

bool ScriptRunner::ResolveCenter(const Line& line, const std::string& path, Vector2& out) {
  GameObject* obj = GameObject::FindPath(path);
  if (!obj) {
    Fail(line, "no active object at " + path);
    return false;
  }
  // Laid out first, so the centre follows changes made since the last layout.
  engine_.Layout();
  out = EventSystem::ScreenCenterOf(obj);
  return true;
}

// What a script may ask for at most: a day of frames, an hour of dragging, a drag far beyond any
// window. Larger numbers are mistakes and would overflow the counts they turn into.
constexpr double kMostFrames = 24 * 60 * 60 * 60;
// Also bounds the step count of a drag: 3600 seconds at 60 steps each is 216000, well within an
// int. wait-for allows 24 times this, a day.
constexpr double kMostSeconds = 3600;
constexpr double kMostPixels = 100000;

// Takes the whole string or nothing: "5s" fails because stod stops early, an empty string because
// it throws, and "inf" and "nan" because they are not finite. On failure `out` may already have
// been written, so callers must not use it.
static bool ParseNumber(const std::string& s, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

void ScriptRunner::BeforeFrame() {
  if (finished_) return;
  switch (busy_) {
    case Busy::Wait: {
      // Reads the same clock the wait started on. The small tolerance keeps rounding in summed
      // frame times from costing one more frame.
      double now = waitReal_ ? Time::unscaledTime : Time::time;
      if (now + 1e-9 < waitUntil_) return;
      busy_ = Busy::None;
      break;
    }
    case Busy::Frames:
      // With framesLeft_ at 1 the next call goes straight on, after exactly one frame; "frames 3"
      // returns on two calls and continues on the third.
      if (--framesLeft_ > 0) return;
      busy_ = Busy::None;
      break;
    case Busy::Drag: {
      ++dragStep_;
      // Computed from the start each time, so rounding does not add up: 100 pixels in 4 steps
      // visits 25, 50, 75 and 100.
      Vector2 p = dragFrom_ + dragBy_ * (static_cast<float>(dragStep_) / dragSteps_);
      if (dragStep_ < dragSteps_) {
        engine_.InjectEvent(InputEvent::Pointer(InputEvent::Kind::PointerMove, p));
        return;
      }
      engine_.InjectEvent(InputEvent::Pointer(InputEvent::Kind::PointerMove, p));
      engine_.InjectEvent(InputEvent::Pointer(InputEvent::Kind::PointerUp, p));
      busy_ = Busy::None;
      return;  // the release needs its frame
    }
    case Busy::WaitFor:
      // The object is looked for before the time is checked, so one that appears just as the time
      // runs out still counts.
      if (!GameObject::FindPath(waitForPath_)) {
        if (Time::time + 1e-9 < waitUntil_) return;
        Fail(waitForLine_, "nothing appeared at " + waitForPath_);
        return;
      }
      busy_ = Busy::None;
      break;
    case Busy::None: break;
  }
  // Commands that return true share this frame; the first that returns false ends the call, with
  // its wait set up or the script failed.
  while (next_ < lines_.size() && !finished_) {
    const Line& line = lines_[next_++];
    if (!Execute(line)) return;
  }
  // A last command that has to wait leaves through the return above, so the script finishes only
  // on a later call, once that wait is over.
  if (next_ >= lines_.size() && busy_ == Busy::None) finished_ = true;
}

// Returns true when the next command may run at once, false when frames must pass first or the
// command failed. Fail returns nothing, so "return Fail(...), false" reports and yields false in
// one statement.
bool ScriptRunner::Execute(const Line& line) {
  const std::string& cmd = line.command;
  const std::string& arg = line.argument;
  if (cmd == "wait") {
    double s;
    if (!ParseNumber(arg, s) || s < 0) return Fail(line, "expected a number of seconds"), false;
    // Chosen once and kept for the whole wait: at a time scale of zero scaled time stands still,
    // and a wait on it would not end.
    waitReal_ = Time::timeScale <= 0;
    waitUntil_ = (waitReal_ ? Time::unscaledTime : Time::time) + s;
    busy_ = Busy::Wait;
    return false;
  }
  if (cmd == "frames") {
    double n;
    // Bounded before it becomes an int: "frames 1e300" would not fit.
    if (!ParseNumber(arg, n) || n < 1 || n > kMostFrames) return Fail(line, "expected a number of frames"), false;
    // A fraction is dropped: "frames 2.9" waits for 2.
    framesLeft_ = static_cast<int>(n);
    busy_ = Busy::Frames;
    return false;
  }
  if (cmd == "wait-for") {
    // Splits at the first space, so a path with a space in it cannot be waited for. Without a
    // number the limit is 600 seconds.
    const auto space = arg.find(' ');
    double s = 600;
    if (space != std::string::npos &&
        (!ParseNumber(arg.substr(space + 1), s) || s < 0 || s > 24 * kMostSeconds))
      return Fail(line, "expected an object and a number of seconds"), false;
    waitForPath_ = arg.substr(0, space);
    if (waitForPath_.empty()) return Fail(line, "expected an object"), false;
    if (GameObject::FindPath(waitForPath_)) return true;
    // Kept as a copy, because a timeout is reported from a later BeforeFrame and its message needs
    // this line.
    waitForLine_ = line;
    waitUntil_ = Time::time + s;
    busy_ = Busy::WaitFor;
    return false;
  }
  // A missing object skips the command without failing; one that is there goes on to the ordinary
  // tap below.
  if (cmd == "tap-if" && !GameObject::FindPath(arg)) return true;
  if (cmd == "tap" || cmd == "tap-if") {
    Vector2 c;
    if (!ResolveCenter(line, arg, c)) return false;
    engine_.InjectEvent(InputEvent::Pointer(InputEvent::Kind::PointerDown, c));
    engine_.InjectEvent(InputEvent::Pointer(InputEvent::Kind::PointerUp, c));
    // Press and release go in together, and one frame passes before the next command so that it
    // sees their effect.
    framesLeft_ = 1;
    busy_ = Busy::Frames;
    return false;
  }
  if (cmd == "drag") {
    std::istringstream in(arg);
    // Split at blanks, so the path cannot hold any. A missing field stays empty and ParseNumber
    // refuses it.
    std::string path, sx, sy, ss;
    in >> path >> sx >> sy >> ss;
    double dx, dy, secs;
    if (!ParseNumber(sx, dx) || !ParseNumber(sy, dy) || !ParseNumber(ss, secs) || secs < 0 || secs > kMostSeconds ||
        std::fabs(dx) > kMostPixels || std::fabs(dy) > kMostPixels)
      return Fail(line, "expected: drag PATH DX DY SECONDS"), false;
    if (!ResolveCenter(line, path, dragFrom_)) return false;
    dragBy_ = {static_cast<float>(dx), static_cast<float>(dy)};
    dragStep_ = 0;
    // One step per BeforeFrame, taken as 60 a second: 0.5 seconds makes 30. At least 2, so even a
    // drag of 0 seconds passes a halfway point before its end.
    dragSteps_ = std::max(2, static_cast<int>(std::lround(secs * 60)));
    engine_.InjectEvent(InputEvent::Pointer(InputEvent::Kind::PointerDown, dragFrom_));
    busy_ = Busy::Drag;
    return false;
  }
  if (cmd == "type") {
    engine_.InjectEvent(InputEvent::Text(arg));
    framesLeft_ = 1;
    busy_ = Busy::Frames;
    return false;
  }
  if (cmd == "key") {
    // "Shift+Tab" holds shift with the key.
    const bool shift = arg.rfind("Shift+", 0) == 0;
    const std::string name = shift ? arg.substr(6) : arg;
    static const std::pair<const char*, KeyCode> kKeys[] = {
        {"Enter", KeyCode::Enter}, {"Escape", KeyCode::Escape}, {"Tab", KeyCode::Tab},
        {"Backspace", KeyCode::Backspace}, {"Space", KeyCode::Space}, {"Left", KeyCode::Left},
        {"Right", KeyCode::Right}, {"Up", KeyCode::Up}, {"Down", KeyCode::Down}};
    KeyCode key = KeyCode::None;
    for (const auto& [keyName, code] : kKeys)
      if (name == keyName) key = code;
    // None doubles as "not found", so it must never be the code of an entry in kKeys.
    if (key == KeyCode::None)
      return Fail(line, "unknown key (Enter, Escape, Tab, Backspace, Space, Left, Right, Up, Down)"), false;
    engine_.InjectEvent(InputEvent::Key(InputEvent::Kind::KeyDown, key, shift));
    engine_.InjectEvent(InputEvent::Key(InputEvent::Kind::KeyUp, key, shift));
    framesLeft_ = 1;
    busy_ = Busy::Frames;
    return false;
  }
  if (cmd == "screenshot") {
    // The extension is added below: "menu" is written as menu.png.
    if (arg.empty() || arg.find('/') != std::string::npos || arg.find("..") != std::string::npos)
      return Fail(line, "expected a plain file name"), false;
    if (screenshotDir_.empty()) {
      // Only a warning, so the same script also runs where no pictures are wanted.
      Debug::LogWarning("Screenshot " + arg + " skipped: no --screenshot-dir given");
      return true;
    }
    // Takes the error instead of an exception; a folder that could not be made shows up as a
    // failed save.
    std::error_code ec;
    std::filesystem::create_directories(screenshotDir_, ec);
    std::string path = (std::filesystem::path(screenshotDir_) / (arg + ".png")).string();
    // Layout and Render refill the draw list now, so the picture shows what earlier commands of
    // this same frame changed.
    engine_.Layout();
    engine_.Render();
    if (!platform_.SaveScreenshot(engine_.drawList(), engine_.clearColor, path))
      return Fail(line, "screenshot could not be written to " + path), false;
    ++screenshots_;
    Debug::Log("Screenshot saved: " + path);
    return true;
  }
  if (cmd == "contrast") {
    ReportContrast(arg.empty() ? "frame " + std::to_string(Time::frameCount) : arg);
    return true;
  }
  if (cmd == "expect") {
    auto space = arg.find(' ');
    std::string path = arg.substr(0, space);
    // Everything after the first space must equal the label exactly. With nothing there the label
    // must be empty, and since LoadText trims trailing blanks, a label ending in one cannot match.
    std::string want = space == std::string::npos ? "" : arg.substr(space + 1);
    GameObject* obj = GameObject::FindPath(path);
    if (!obj) return Fail(line, "no active object at " + path), false;
    auto* label = obj->GetComponent<Text>();
    if (!label) return Fail(line, path + " has no label"), false;
    if (label->text != want) return Fail(line, "label shows \"" + label->text + "\", expected \"" + want + "\""), false;
    return true;
  }
  if (cmd == "scene") {
    if (!SceneManager::HasScene(arg)) return Fail(line, "no scene called " + arg), false;
    SceneManager::LoadScene(arg);
    framesLeft_ = 1;
    busy_ = Busy::Frames;
    return false;
  }
  if (cmd == "resize") {
    int w = 0, h = 0;
    // Both numbers must be read and lie within 64 to 8192, which keeps sizes like 0x0 from
    // reaching the handler.
    if (std::sscanf(arg.c_str(), "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192)
      return Fail(line, "expected WIDTHxHEIGHT"), false;
    if (!resizeHandler) return Fail(line, "this platform cannot change its size"), false;
    resizeHandler(w, h);
    framesLeft_ = 1;
    busy_ = Busy::Frames;
    return false;
  }
  if (cmd == "tree") {
    // Lists the paths of the active buttons and labels, to help whoever writes a script.
    std::function<void(GameObject*, const std::string&)> walk = [&](GameObject* o, const std::string& path) {
      // An inactive object hides its whole subtree, as the listing is of active objects only.
      if (!o->activeSelf()) return;
      std::string here = path.empty() ? o->name : path + "/" + o->PathStep();
      if (o->GetComponent<Button>())
        Debug::Log("button " + here);
      else if (auto* t = o->GetComponent<Text>())
        Debug::Log("label  " + here + " = " + t->text);
      for (auto& c : o->children()) walk(c.get(), here);
    };
    for (auto& r : engine_.activeScene().roots())
      if (arg.empty() || r->name == arg) walk(r.get(), "");
    return true;
  }
  if (cmd == "log") {
    Debug::Log(arg);
    return true;
  }
  Fail(line, "unknown command");
  return false;
}

// A landscape phone is about 360 CSS pixels high: that is what a canvas' reference height shows
// on it, and what the guideline's "large text" is measured against.
constexpr float kPhoneCssHeight = 360;

// Renders the current state, lets ContrastProbe read each text's contrast, warns about those below
// their need and logs one summary line. Low contrast does not fail the script.
void ScriptRunner::ReportContrast(const std::string& name) {
  engine_.Layout();
  engine_.Render();
  ContrastProbe::Options options;
  options.screenWidth = platform_.ScreenWidth();
  options.screenHeight = platform_.ScreenHeight();
  options.clear = engine_.clearColor;
  for (auto& root : engine_.activeScene().roots())
    if (auto* canvas = root->GetComponent<Canvas>(); canvas && root->activeSelf()) {
      // The first active root with a canvas sets the scale: factor 1.5 and reference height 720
      // give 1.5 * 720 / 360 = 3 pixels per CSS pixel. With none, the option keeps its default.
      options.pixelsPerCssPixel = canvas->scaleFactor() * canvas->referenceResolution.y / kPhoneCssHeight;
      break;
    }
  // Collects the screen areas of tinted controls that cannot be used now, so that the probe can
  // mark texts on them and the loop below can leave them out.
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    if (!o->activeSelf()) return;
    for (auto& c : o->components())
      if (auto* s = dynamic_cast<Selectable*>(c.get());
          s && s->transition == Selectable::Transition::ColorTint && !s->IsInteractable() && s->isActiveAndEnabled()) {
        Rect r;
        if (EventSystem::ScreenRectOf(s, r)) options.disabledControls.push_back(r);
      }
    for (auto& ch : o->children()) walk(ch.get());
  };
  for (auto& root : engine_.activeScene().roots()) walk(root.get());
  for (auto& root : engine_.persistentScene().roots()) walk(root.get());
  auto measure = [this](const std::string& text, float size, bool bold) { return platform_.MeasureText(text, size, bold); };
  const auto readings = ContrastProbe::Read(engine_.drawList(), measure, options);
  int read = 0;
  const ContrastReading* lowest = nullptr;
  char buf[96];
  for (const auto& r : readings) {
    // Skipped before counting, so the summary's number covers only texts that were judged.
    if (r.covered || r.onDisabledControl) continue;
    ++read;
    // Compared by share of the need, not by bare ratio: 4.0 of 4.5 (0.89) ranks below 2.9 of 3.0
    // (0.97). The pointer stays valid because readings is not changed.
    if (!lowest || r.ratio / r.Needed() < lowest->ratio / lowest->Needed()) lowest = &r;
    if (r.Passes()) continue;
    std::snprintf(buf, sizeof buf, " %.2f:1, needs %.1f:1 (#%02x%02x%02x on #%02x%02x%02x)", r.ratio, r.Needed(),
                  r.colour.r, r.colour.g, r.colour.b, r.background.r, r.background.g, r.background.b);
    Debug::LogWarning("Low contrast on " + name + ": \"" + r.text + "\"" + buf);
  }
  std::string summary = "Contrast on " + name + ": " + std::to_string(read) + " texts";
  if (lowest) {
    std::snprintf(buf, sizeof buf, ", lowest %.2f:1 of %.1f:1 needed", lowest->ratio, lowest->Needed());
    summary += buf + std::string(" (\"") + lowest->text + "\")";
  }
  Debug::Log(summary);
}

}  // namespace engine
