// Plays a round in the real binary at phone and tablet sizes, from card selection through the
// round to the results and back, and keeps a screenshot of each scene.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

int RunBingo(const std::string& args, std::string& output) {
  std::string cmd = std::string(BINGO_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  std::size_t n;
  output.clear();
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How many distinct colours a coarse grid of the picture shows: a blank or broken frame has one or two.
int DistinctColours(const fs::path& png) {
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

class RoundScreensTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundScreensTest, ARoundFromCardSelectionToResultsAndBack) {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("bingo-e2e-round-" + std::to_string(rd()));
  fs::create_directories(dir);
  std::ofstream(dir / "round.script") << "wait 1.5\n"
                                         "screenshot cardselection\n"
                                         "tap Canvas/Main/CardHolder/Cards2\n"
                                         "wait 0.5\n"
                                         "tap Canvas/AutoDaubPanel/Card/PlayAutoBtn\n"
                                         "wait 20\n"
                                         "screenshot gameplay\n"
                                         "wait 200\n"
                                         "expect Canvas/SummaryPanel/Card/Title Round results\n"
                                         "screenshot summary\n"
                                         "tap Canvas/SummaryPanel/Card/ContinueBtn\n"
                                         "wait 3\n"
                                         "screenshot cardselection-again\n";
  std::string out;
  int rc = RunBingo(std::string("--headless --seed 3 --window ") + GetParam() + " --scene CardSelection --script " +
                        (dir / "round.script").string() + " --screenshot-dir " + (dir / "shots").string() +
                        " --data-dir " + (dir / "data").string(),
                    out);
  ASSERT_EQ(rc, 0) << out;
  for (const char* shot : {"cardselection", "gameplay", "summary", "cardselection-again"}) {
    fs::path png = dir / "shots" / (std::string(shot) + ".png");
    ASSERT_TRUE(fs::exists(png)) << shot;
    EXPECT_GT(DistinctColours(png), 8) << shot << " looks blank";
  }
  if (const char* keep = std::getenv("BINGO_SHOTS")) {
    fs::create_directories(keep);
    for (auto& f : fs::directory_iterator(dir / "shots"))
      fs::copy_file(f.path(), fs::path(keep) / (std::string(GetParam()) + "-" + f.path().filename().string()),
                    fs::copy_options::overwrite_existing);
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundScreensTest, ::testing::Values("1920x1080", "2048x1536"),
                         [](const auto& info) { return std::string(info.param[0] == '1' ? "Phone" : "Tablet"); });

}  // namespace
