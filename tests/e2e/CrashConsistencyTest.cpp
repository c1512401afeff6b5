// The real game, killed with SIGKILL at random moments of a run that saves, then started again.
// After every kill the preferences, the save file and the cloud database must be readable, and
// what they hold must be a state the player had: the state after some write of an uninterrupted
// run (or nothing yet), never the defaults after progress, never one file's state beside another's
// from a different moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BinaryRun.h"
#include "engine/io/RecordFile.h"

namespace fs = std::filesystem;

namespace {

// Under the sanitizers the game runs some twenty times slower: there the tour stops before the
// round (login, name, both bonuses, a purchase: the saves of the lobby) and fewer kills are
// tried, so the run stays within its time; the plain build plays the whole tour.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kShortRun = true;
#else
constexpr bool kShortRun = false;
#endif
constexpr int kKillsInWrites = kShortRun ? 6 : 12;
constexpr int kKillsAtMoments = kShortRun ? 8 : 24;

constexpr uint32_t kSaveType = 0x52594C50;  // the save file's record type, "PLYR"

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct GameRun {
  int status = 0;       // exit code, or -signal
  bool killed = false;  // ended by SIGKILL
  std::string output;
};

// Starts bingo with `args`; `killAfter` > 0 sends SIGKILL that many seconds after the start
// (unless it ended before). `env` is added to the environment, e.g. the write hook.
GameRun Start(const std::vector<std::string>& args, double killAfter, const std::string& env) {
  const fs::path out = fs::temp_directory_path() / ("bingo-crash-out-" + std::to_string(::getpid()));
  pid_t pid = ::fork();
  if (pid == 0) {
    FILE* f = std::freopen(out.c_str(), "w", stdout);
    if (f) ::dup2(::fileno(stdout), 2);
    if (!env.empty()) ::putenv(const_cast<char*>(env.c_str()));
    std::vector<std::string> pinned{"--clock", e2e::kTourClock, "--time-zone", e2e::kTourZone};
    std::vector<char*> argv{const_cast<char*>(BINGO_BINARY)};
    for (auto& a : pinned) argv.push_back(a.data());
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(BINGO_BINARY, argv.data());
    ::_exit(127);
  }
  GameRun run;
  int status = 0;
  const auto start = std::chrono::steady_clock::now();
  bool sent = false;
  for (;;) {
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (killAfter > 0 && !sent && elapsed >= killAfter) {
      ::kill(pid, SIGKILL);
      sent = true;
    }
    if (elapsed > 120) ::kill(pid, SIGKILL);  // a hung game fails the test below, it does not hang it
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  run.output = ReadAll(out);
  fs::remove(out);
  return run;
}

// What the player has, as the files on disk hold it: the preferences' progress values and the
// save file's record. Empty parts where a file does not exist yet.
struct Progress {
  std::string prefs;
  std::string save;
  bool operator<(const Progress& o) const { return std::tie(prefs, save) < std::tie(o.prefs, o.save); }
  bool operator==(const Progress& o) const { return prefs == o.prefs && save == o.save; }
};

std::string Describe(const Progress& p) { return "prefs{" + p.prefs + "} save{" + p.save + "}"; }

// Reads the folder; adds to `problems` whatever is not readable.
Progress ReadProgress(const fs::path& data, std::vector<std::string>& problems) {
  Progress p;
  const fs::path prefs = data / "prefs.json";
  if (fs::exists(prefs)) {
    const auto j = nlohmann::json::parse(ReadAll(prefs), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      problems.push_back("prefs.json is not JSON");
    } else {
      // A file without any of the player's values yet holds no progress.
      const auto ints = j.value("ints", nlohmann::json::object());
      const auto strings = j.value("strings", nlohmann::json::object());
      for (const char* key : {"level", "nXps", "nGems", "nBingoTickets", "nKeys", "nPowerUps", "cardsPlayed"})
        if (ints.contains(key)) p.prefs += std::string(key) + "=" + ints[key].dump() + " ";
      p.prefs += strings.value("playerdatajsonstring", std::string());
    }
  }
  const auto save = engine::RecordFile::Read((data / "ybplayer.dat").string(), kSaveType, 1);
  if (save.ok) {
    p.save = save.payload;
  } else if (!save.missing) {
    problems.push_back("ybplayer.dat: " + save.error);
  }
  const fs::path db = data / "cloud.db";
  if (fs::exists(db)) {
    sqlite3* handle = nullptr;
    // Opened for writing, as the game opens it: a write-ahead log left by the kill is rolled in.
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      problems.push_back("cloud.db cannot be opened");
    } else {
      sqlite3_stmt* st = nullptr;
      std::string answer;
      if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        answer = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      sqlite3_finalize(st);
      if (answer != "ok") problems.push_back("cloud.db integrity: " + answer + " " + sqlite3_errmsg(handle));
    }
    sqlite3_close(handle);
  }
  return p;
}

class CrashConsistencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("bingo-crash-" + std::to_string(rd()));
    fs::create_directories(dir);
    std::ifstream in(fs::path(BINGO_ASSET_DIR).parent_path() / "scripts" / "demo.script");
    std::stringstream text;
    text << in.rdbuf();
    std::string tour = text.str();
    if (kShortRun) tour = tour.substr(0, tour.find("tap Canvas/Lobby/ThemeRooms/"));
    script = (dir / "game.script").string();
    std::ofstream(script) << tour;
  }
  void TearDown() override { fs::remove_all(dir); }

  // A fresh data folder for one run of the tour.
  fs::path FreshData(const std::string& name) {
    fs::path data = dir / name;
    fs::remove_all(data);
    return data;
  }
  std::vector<std::string> TourArgs(const fs::path& data) const {
    // The seed and size the whole-game test plays the tour with.
    return {"--headless", "--seed", e2e::kTourSeed, "--window", "1920x1080", "--script", script, "--data-dir", data.string()};
  }
  // The game started again on the folder, without a script, for a few game seconds.
  GameRun Restart(const fs::path& data) const {
    return Start({"--headless", "--seed", e2e::kTourSeed, "--window", "1920x1080", "--max-seconds", "5", "--data-dir",
                  data.string()},
                 0, "");
  }

  fs::path dir;
  std::string script;
};

TEST_F(CrashConsistencyTest, KilledAnywhereTheGameComesBackWithAStateThePlayerHad) {
  // The states of an uninterrupted run: the game killed right after its n-th write is in place,
  // for every n until a run gets through without reaching it.
  std::set<Progress> states{Progress{}};
  int writes = 0;
  for (int n = 1; n < 400; ++n) {
    const fs::path data = FreshData("reference");
    const GameRun run = Start(TourArgs(data), 0, "BINGO_TEST_KILL_IN_WRITE=after-rename:" + std::to_string(n));
    std::vector<std::string> problems;
    const Progress p = ReadProgress(data, problems);
    EXPECT_TRUE(problems.empty()) << "after write " << n << ": " << problems.front();
    if (!run.killed) {
      ASSERT_EQ(run.status, 0) << run.output;
      states.insert(p);
      break;
    }
    states.insert(p);
    writes = n;
  }
  ASSERT_GT(writes, kShortRun ? 3 : 5) << "the tour should save several times";

  const fs::path data = FreshData("full");
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(Start(TourArgs(data), 0, "").status, 0);
  const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  // Seeded kills: inside a write (before the sync, before the rename) at a random write, and at a
  // random moment of the run.
  std::mt19937 dice(20261225);
  struct Kill {
    std::string env;
    double after;
  };
  std::vector<Kill> kills;
  for (int i = 0; i < kKillsInWrites; ++i) {
    const int n = std::uniform_int_distribution<int>(1, writes)(dice);
    kills.push_back({std::string("BINGO_TEST_KILL_IN_WRITE=") + (i % 2 ? "before-sync:" : "before-rename:") +
                         std::to_string(n),
                     0});
  }
  for (int i = 0; i < kKillsAtMoments; ++i) kills.push_back({"", std::uniform_real_distribution<double>(0.02, runSeconds)(dice)});

  int killed = 0;
  for (size_t i = 0; i < kills.size(); ++i) {
    const Kill& k = kills[i];
    SCOPED_TRACE("kill " + std::to_string(i) + (k.env.empty() ? " after " + std::to_string(k.after) + " s" : " " + k.env));
    const fs::path data = FreshData("kill");
    const GameRun run = Start(TourArgs(data), k.after, k.env);
    killed += run.killed;
    // A kill inside a write always lands; one at a moment may come after the run has ended.
    if (!k.env.empty()) {
      EXPECT_TRUE(run.killed) << run.output;
    }
    std::vector<std::string> problems;
    const Progress atKill = ReadProgress(data, problems);
    for (const auto& p : problems) ADD_FAILURE() << p;
    EXPECT_TRUE(states.count(atKill)) << "not a state of the run: " << Describe(atKill);

    const GameRun again = Restart(data);
    EXPECT_EQ(again.status, 0) << again.output;
    for (const char* bad : {"is damaged", "unreadable", "corrupt", "previous generation"})
      EXPECT_EQ(again.output.find(bad), std::string::npos) << bad << "\n" << again.output;
    problems.clear();
    const Progress afterRestart = ReadProgress(data, problems);
    for (const auto& p : problems) ADD_FAILURE() << p;
    // Starting again may take the cloud's copy, which is an earlier state the player had, or
    // write what it loaded: either way a state of the run, and nothing of the progress lost to
    // the defaults.
    EXPECT_TRUE(states.count(afterRestart) || afterRestart == atKill) << Describe(afterRestart);
    if (!atKill.prefs.empty()) {
      EXPECT_FALSE(afterRestart.prefs.empty());
    }
  }
  std::printf("[ crash ] %d writes in the tour, %zu kills tried, %d landed in the run\n", writes, kills.size(),
              killed);
}

}  // namespace
