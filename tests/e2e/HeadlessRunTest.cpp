// Runs the real game binary headless with a script, as a player would drive it, and checks what
// it drew and how it ended.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "BinaryRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each test works in its own temporary folder: it writes a script there, starts the game through a
// shell, then judges the run by its exit status, its printed text and the files it left. Run does
// the launch and gathers the text, while Pixel and Distance turn a saved picture into a number to
// hold against an expected colour. SetUp has to make the folders before Run writes into them, and
// TearDown deletes them, so pictures and logs must be read inside the test body.
class HeadlessRunTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("bingo-e2e-" + std::to_string(rd()));
    fs::create_directories(dir / "shots");
    fs::create_directories(dir / "data");
  }
  void TearDown() override {
    // With an error code passed in, a folder that cannot be removed does not throw and so does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Runs bingo with the script text; returns the exit status and fills `output`.
  int Run(const std::string& script, std::string& output, const std::string& extra = "") {
    fs::path scriptFile = dir / "test.script";
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the game opens it.
    std::ofstream(scriptFile) << script;
    std::string cmd = std::string(BINGO_BINARY) + e2e::PinnedClockArgs() +
                      " --headless --seed 7 --window 1280x720 --scene Showcase --script " +
                      scriptFile.string() + " --screenshot-dir " + (dir / "shots").string() + " --data-dir " +
                      (dir / "data").string() + " " + extra + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    std::size_t n;
    // Reading to the end before pclose keeps the game from blocking on a full pipe.
    output.clear();
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
    int status = pclose(pipe);
    // A run that did not end by exiting gives -1, distinct from the 1 of a failed script.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Reads one pixel of a screenshot as 0xRRGGBB.
  static unsigned Pixel(SDL_Surface* s, int x, int y) {
    Uint8 r, g, b, a;
    SDL_LockSurface(s);
    // Rows are pitch bytes apart, which can exceed width times pixel size because of padding.
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
    return (unsigned(r) << 16) | (unsigned(g) << 8) | b;
  }
  // Sums the channel differences, from 0 to 765: 0xff8a2a against 0xfa8a30 gives 5 + 0 + 6 = 11.
  static int Distance(unsigned a, unsigned b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
    return d;
  }
};

TEST_F(HeadlessRunTest, ScriptPlaysTheShowcaseAndTheScreenshotShowsIt) {
  std::string out;
  int rc = Run(
      "wait 1.5\n"
      "screenshot first\n"
      "tap Canvas/NextButton\n"
      "wait 1\n"
      "expect Canvas/PageLabel 2 / 8\n"
      "screenshot second\n",
      out);
  ASSERT_EQ(rc, 0) << out;
  SDL_Surface* first = IMG_Load((dir / "shots" / "first.png").string().c_str());
  SDL_Surface* second = IMG_Load((dir / "shots" / "second.png").string().c_str());
  // Stops here on a missing picture, since the checks below dereference both surfaces.
  ASSERT_NE(first, nullptr) << IMG_GetError();
  ASSERT_NE(second, nullptr) << IMG_GetError();
  EXPECT_EQ(first->w, 1280);
  EXPECT_EQ(first->h, 720);
  // The first room page is orange, the second sky blue; the corner is the dark background.
  EXPECT_LT(Distance(Pixel(first, 360, 220), 0xff8a2a), 30);
  EXPECT_LT(Distance(Pixel(second, 360, 220), 0x38b6ff), 30);
  EXPECT_LT(Distance(Pixel(first, 5, 5), 0x23275e), 60);
  SDL_FreeSurface(first);
  SDL_FreeSurface(second);
  EXPECT_TRUE(fs::exists(dir / "data" / "bingo.log")) << "the log goes to the data folder";
}

TEST_F(HeadlessRunTest, BadScriptLinesFailTheRunNamingTheLine) {
  struct Case {
    const char* name;
    const char* script;
    // Looked for as a substring, so an entry may leave out the line prefix.
    const char* message;
  };
  const Case cases[] = {
      {"missing object", "wait 0.5\ntap Canvas/NoSuchButton\n", "Script line 2 (tap Canvas/NoSuchButton): no active object"},
      {"label differs", "wait 0.5\nexpect Canvas/PageLabel 5 / 8\n", "label shows \"1 / 8\", expected \"5 / 8\""},
      {"unknown command", "jump Canvas\n", "Script line 1 (jump Canvas): unknown command"},
      {"bad number", "wait soon\n", "expected a number of seconds"},
  };
  for (const auto& c : cases) {
    std::string out;
    int rc = Run(c.script, out);
    EXPECT_EQ(rc, 1) << c.name << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << "\n" << out;
  }
}

TEST_F(HeadlessRunTest, ASettingsFileThatIsNotJsonIsReportedAndIgnored) {
  fs::path settings = dir / "broken.json";
  std::ofstream(settings) << "{ this is not json";
  std::string out;
  // Exit status 0 also needs the label to match, which shows the scene still came up despite the
  // broken file.
  int rc = Run("wait 0.2\nexpect Canvas/PageLabel 1 / 8\n", out, "--settings " + settings.string());
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("is not a JSON object; using the built-in settings"), std::string::npos) << out;
}

}  // namespace
