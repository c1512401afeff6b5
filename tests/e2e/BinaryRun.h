#pragma once

// Helpers for running the real game binary and reading its screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace e2e {

// The seed the whole-game tour (scripts/demo.script) is played with, as scripts/play does: its
// rounds give chests and a level-up, which the tour's later lines need.
inline constexpr const char* kTourSeed = "2";
// The instant and zone every run of the game starts at, mid-month and mid-afternoon, away from the
// month's offers, the hour bands of the crowd and the bots, and any change of summer time: a seed
// then plays the same run on any day the tests run.
inline constexpr const char* kTourClock = "2027-03-10T14:00:00Z";
inline constexpr const char* kTourZone = "UTC";
inline std::string PinnedClockArgs() { return std::string(" --clock ") + kTourClock + " --time-zone " + kTourZone; }

// Runs a command line; returns its exit status and fills `output` with what it printed.
inline int RunProgram(const std::string& commandLine, std::string& output) {
  std::string cmd = commandLine + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  std::size_t n;
  output.clear();
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs bingo with the arguments (on the pinned clock unless they name a --clock of their own);
// returns its exit status and fills `output` with what it printed.
inline int RunBingo(const std::string& args, std::string& output) {
  const std::string clock = args.find("--clock") == std::string::npos ? PinnedClockArgs() : "";
  return RunProgram(std::string(BINGO_BINARY) + clock + " " + args, output);
}

// How many distinct colours a coarse grid of the picture shows: a blank or broken frame has one or two.
inline int DistinctColours(const std::filesystem::path& png) {
  SDL_Surface* s = IMG_Load(png.string().c_str());
  if (!s) return 0;
  std::set<Uint32> colours;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; y += s->h / 24)
    for (int x = 0; x < s->w; x += s->w / 32) {
      Uint32 v = 0;
      std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                  s->format->BytesPerPixel);
      colours.insert(v);
    }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return static_cast<int>(colours.size());
}

// Copies the screenshots to $BINGO_SHOTS when it is set, so a person can look at them.
inline void KeepShots(const std::filesystem::path& shots, const std::string& prefix) {
  const char* keep = std::getenv("BINGO_SHOTS");
  if (!keep) return;
  std::filesystem::create_directories(keep);
  for (auto& f : std::filesystem::directory_iterator(shots))
    std::filesystem::copy_file(f.path(), std::filesystem::path(keep) / (prefix + "-" + f.path().filename().string()),
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace e2e
