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
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BinaryRun.h"
#include "engine/io/Crc32.h"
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

// The experience and level a copy of the player's values holds: what the cloud's copy is
// compared with.
using XpLevel = std::pair<int, int>;

// One preferences file, read as the game reads it: whole and matching its checksum.
struct PrefsFile {
  bool present = false;
  std::string progress;  // the values the test follows, and the record's copy
  int level = -1;        // the values' level; -1 when not stored
  int nXps = -1;
  nlohmann::json record;  // the record's copy; null when not stored
};

// The same checksum the preferences store writes: CRC-32 of the sections in compact form.
bool ChecksumMatches(const nlohmann::json& root) {
  if (!root.contains("crc32")) return true;  // a file of an older build is read unchecked
  nlohmann::json body = root;
  body.erase("crc32");
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x",
                engine::Crc32::Compute(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
  return root["crc32"].is_string() && root["crc32"].get<std::string>() == hex;
}

PrefsFile ReadPrefs(const fs::path& file, std::vector<std::string>& problems) {
  PrefsFile p;
  if (!fs::exists(file)) return p;
  p.present = true;
  const auto j = nlohmann::json::parse(ReadAll(file), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    problems.push_back(file.filename().string() + " is not JSON");
    return p;
  }
  if (!ChecksumMatches(j)) problems.push_back(file.filename().string() + ": the checksum does not match");
  // A file without any of the player's values yet holds no progress.
  const auto ints = j.value("ints", nlohmann::json::object());
  const auto strings = j.value("strings", nlohmann::json::object());
  for (const char* key : {"level", "nXps", "nGems", "nBingoTickets", "nKeys", "nPowerUps", "cardsPlayed"})
    if (ints.contains(key)) p.progress += std::string(key) + "=" + ints[key].dump() + " ";
  const std::string copy = strings.value("playerdatajsonstring", std::string());
  p.progress += copy;
  p.level = ints.value("level", -1);
  p.nXps = ints.value("nXps", -1);
  if (!copy.empty()) {
    p.record = nlohmann::json::parse(copy, nullptr, false);
    if (p.record.is_discarded() || !p.record.is_object()) {
      problems.push_back(file.filename().string() + ": the record's copy is not JSON");
      p.record = nullptr;
    }
  }
  return p;
}

// The cloud's copy of the player's values: user data of the one account, by key.
std::map<std::string, std::string> ReadCloudCopy(const fs::path& db, std::vector<std::string>& problems) {
  std::map<std::string, std::string> data;
  if (!fs::exists(db)) return data;
  sqlite3* handle = nullptr;
  // Opened for writing, as the game opens it: a write-ahead log left by the kill is rolled in.
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    problems.push_back("cloud.db cannot be opened");
    sqlite3_close(handle);
    return data;
  }
  sqlite3_stmt* st = nullptr;
  std::string answer;
  if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    answer = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  if (answer != "ok") problems.push_back("cloud.db integrity: " + answer + " " + sqlite3_errmsg(handle));
  st = nullptr;
  if (sqlite3_prepare_v2(handle, "SELECT key, value FROM user_data", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      data[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  }
  sqlite3_finalize(st);
  sqlite3_close(handle);
  return data;
}

// Everything a data folder holds that must agree.
struct Folder {
  Progress progress;
  PrefsFile prefs, previous;
  nlohmann::json save;  // the save file's record; null when there is no file
  std::map<std::string, std::string> cloud;
};

// Reads the folder; adds to `problems` whatever is not readable.
Folder ReadFolder(const fs::path& data, std::vector<std::string>& problems) {
  Folder f;
  f.prefs = ReadPrefs(data / "prefs.json", problems);
  f.previous = ReadPrefs(data / "prefs.json.previous", problems);
  f.progress.prefs = f.prefs.progress;
  const auto save = engine::RecordFile::Read((data / "ybplayer.dat").string(), kSaveType, 1);
  if (save.ok) {
    f.progress.save = save.payload;
    f.save = nlohmann::json::parse(save.payload, nullptr, false);
    if (f.save.is_discarded()) problems.push_back("ybplayer.dat holds no JSON record");
  } else if (!save.missing) {
    problems.push_back("ybplayer.dat: " + save.error);
  }
  f.cloud = ReadCloudCopy(data / "cloud.db", problems);
  return f;
}

// The level of the cloud's experience form ("nXps-level-daubs-..."), and its experience.
std::optional<XpLevel> CloudXpLevel(const std::map<std::string, std::string>& cloud) {
  auto it = cloud.find("xp-Level-DaubsPlayBingoBoost");
  if (it == cloud.end()) return std::nullopt;
  int xps = -1, level = -1;
  if (std::sscanf(it->second.c_str(), "%d-%d", &xps, &level) != 2) return XpLevel{-1, -1};
  return XpLevel{xps, level};
}

// What must hold of the folder at any moment, even right after a kill: each preferences file
// whole, its values and its record's copy of one moment (one save writes both), the previous
// generation a state the player had, the cloud's values and record of one upload and a state the
// player had. With `settled` (after the game started again and stopped by itself) the save file
// holds the same record as the preferences too.
void CheckAgreement(const Folder& f, const std::set<std::string>& prefsStates,
                    const std::set<XpLevel>& valueStates, bool settled) {
  for (const PrefsFile* p : {&f.prefs, &f.previous}) {
    if (p->level >= 0 && p->record.is_object()) {
      EXPECT_EQ(p->record.value("level", -2), p->level)
          << (p == &f.prefs ? "prefs.json" : "prefs.json.previous")
          << ": the record's copy and the values are of different moments: " << p->progress;
    }
  }
  if (f.previous.present) {
    EXPECT_TRUE(prefsStates.count(f.previous.progress))
        << "the previous generation is not a state of the run: " << f.previous.progress;
  }
  if (auto xl = CloudXpLevel(f.cloud)) {
    EXPECT_TRUE(valueStates.count(*xl))
        << "the cloud holds values the player never had: " << f.cloud.at("xp-Level-DaubsPlayBingoBoost");
    auto record = f.cloud.find("aPlayerData");
    if (record != f.cloud.end()) {
      const auto j = nlohmann::json::parse(record->second, nullptr, false);
      ASSERT_TRUE(j.is_object()) << "the cloud's record is not JSON: " << record->second;
      EXPECT_EQ(j.value("level", -2), xl->second)
          << "the cloud's record and values are of different uploads: " << record->second;
    }
  }
  if (settled && f.save.is_object()) {
    ASSERT_TRUE(f.prefs.record.is_object()) << "a save file without the record's copy in the preferences";
    EXPECT_EQ(f.save, f.prefs.record) << "the save file and the preferences hold different records";
    EXPECT_EQ(f.save.value("level", -2), f.prefs.level) << "the save file's level is not the values' level";
  }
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
    const std::string tour = text.str();
    const size_t round = tour.find("tap Canvas/Lobby/ThemeRooms/");
    script = (dir / "game.script").string();
    std::ofstream(script) << (kShortRun ? tour.substr(0, round) : tour);
    // A returning guest: the login (an existing account, so its values are fetched and merged),
    // then, in the plain build, another round up to its results.
    std::string again = "wait 8\ntap Canvas/LoginPanel/GuestLoginBtn\nwait 4\n";
    if (!kShortRun)
      again +=
          "tap Canvas/Lobby/ThemeRooms/Candy\nwait 3\ntap Canvas/Main/CardHolder/Cards2\nwait 0.5\n"
          "tap Canvas/AutoDaubPanel/Card/PlayAutoBtn\nwait 240\ntap Canvas/SummaryPanel/Card/ContinueBtn\n"
          "wait 3\n";
    returningScript = (dir / "returning.script").string();
    std::ofstream(returningScript) << again;
  }
  void TearDown() override { fs::remove_all(dir); }

  // A data folder for one run: empty, or a copy of `from`.
  fs::path Prepare(const std::string& name, const fs::path& from = {}) {
    fs::path data = dir / name;
    fs::remove_all(data);
    if (!from.empty()) fs::copy(from, data, fs::copy_options::recursive);
    return data;
  }
  std::vector<std::string> RunArgs(const fs::path& data, const std::string& file) const {
    // The seed and size the whole-game test plays the tour with.
    return {"--headless", "--seed", e2e::kTourSeed, "--window",   "1920x1080",
            "--script",   file,     "--data-dir",   data.string()};
  }
  // The game started again on the folder, without a script, for a few game seconds.
  GameRun Restart(const fs::path& data) const {
    return Start({"--headless", "--seed", e2e::kTourSeed, "--window", "1920x1080", "--max-seconds", "5",
                  "--data-dir", data.string()},
                 0, "");
  }

  // The states an uninterrupted run passes through: the game killed right after its n-th write
  // is in place, for every n until a run gets through without reaching it.
  struct Reference {
    std::set<Progress> states;
    std::set<std::string> prefsStates;
    std::set<XpLevel> values;
    int writes = 0;
    double seconds = 0;
    fs::path end;  // the folder as the uninterrupted run left it
  };
  void Add(Reference& ref, const Folder& f) {
    ref.states.insert(f.progress);
    ref.prefsStates.insert(f.prefs.progress);
    if (f.prefs.level >= 0) ref.values.insert({f.prefs.nXps, f.prefs.level});
  }
  void Enumerate(Reference& ref, const std::string& name, const fs::path& from, const std::string& file) {
    for (int n = 1; n < 400; ++n) {
      const fs::path data = Prepare(name, from);
      const GameRun run =
          Start(RunArgs(data, file), 0, "BINGO_TEST_KILL_IN_WRITE=after-rename:" + std::to_string(n));
      std::vector<std::string> problems;
      const Folder f = ReadFolder(data, problems);
      EXPECT_TRUE(problems.empty()) << name << " after write " << n << ": " << problems.front();
      Add(ref, f);
      if (!run.killed) {
        ASSERT_EQ(run.status, 0) << run.output;
        break;
      }
      ref.writes = n;
    }
    ref.end = Prepare(name + "-end", from);
    const auto t0 = std::chrono::steady_clock::now();
    const GameRun run = Start(RunArgs(ref.end, file), 0, "");
    ASSERT_EQ(run.status, 0) << run.output;
    ref.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::vector<std::string> problems;
    Add(ref, ReadFolder(ref.end, problems));
  }

  struct Kill {
    std::string env;
    double after;
  };
  // Seeded kills: inside a write (before the sync, before the rename) at a random write, and at a
  // random moment of the run, `early` of them within its first fifth (the login and the sync).
  static std::vector<Kill> Kills(std::mt19937& dice, int writes, double seconds, int inWrites, int atMoments,
                                 int early) {
    std::vector<Kill> kills;
    for (int i = 0; i < (writes > 0 ? inWrites : 0); ++i) {
      const int n = std::uniform_int_distribution<int>(1, writes)(dice);
      kills.push_back({std::string("BINGO_TEST_KILL_IN_WRITE=") +
                           (i % 2 ? "before-sync:" : "before-rename:") + std::to_string(n),
                       0});
    }
    for (int i = 0; i < atMoments; ++i) {
      const double until = i < early ? seconds / 5 : seconds;
      kills.push_back({"", std::uniform_real_distribution<double>(0.02, until)(dice)});
    }
    return kills;
  }

  // Runs the kills on copies of `from`; returns how many landed inside the run.
  int TryKills(const std::vector<Kill>& kills, const std::string& name, const fs::path& from,
               const std::string& file, const Reference& ref) {
    int killed = 0;
    for (size_t i = 0; i < kills.size(); ++i) {
      const Kill& k = kills[i];
      SCOPED_TRACE(name + " kill " + std::to_string(i) +
                   (k.env.empty() ? " after " + std::to_string(k.after) + " s" : " " + k.env));
      const fs::path data = Prepare(name, from);
      const GameRun run = Start(RunArgs(data, file), k.after, k.env);
      killed += run.killed;
      // A kill inside a write always lands; one at a moment may come after the run has ended.
      if (!k.env.empty()) {
        EXPECT_TRUE(run.killed) << run.output;
      }
      std::vector<std::string> problems;
      const Folder atKill = ReadFolder(data, problems);
      for (const auto& p : problems) ADD_FAILURE() << p;
      EXPECT_TRUE(ref.states.count(atKill.progress))
          << "not a state of the run: " << Describe(atKill.progress);
      CheckAgreement(atKill, ref.prefsStates, ref.values, false);

      const GameRun again = Restart(data);
      EXPECT_EQ(again.status, 0) << again.output;
      for (const char* bad : {"is damaged", "unreadable", "corrupt", "previous generation"})
        EXPECT_EQ(again.output.find(bad), std::string::npos) << bad << "\n" << again.output;
      problems.clear();
      const Folder afterRestart = ReadFolder(data, problems);
      for (const auto& p : problems) ADD_FAILURE() << p;
      // Starting again may take the cloud's copy, which is an earlier state the player had, or
      // write what it loaded: either way nothing of the progress lost to the defaults, and now
      // every file holds the same record.
      EXPECT_EQ(afterRestart.prefs.level, atKill.prefs.level) << "the restart changed the player's level";
      if (!atKill.prefs.progress.empty()) {
        EXPECT_FALSE(afterRestart.prefs.progress.empty());
      }
      CheckAgreement(afterRestart, ref.prefsStates, ref.values, true);
    }
    return killed;
  }

  fs::path dir;
  std::string script, returningScript;
};

TEST_F(CrashConsistencyTest, KilledAnywhereTheGameComesBackWithAStateThePlayerHad) {
  Reference tour;
  // A new player's values and record, as the first login uploads them before any save.
  tour.values.insert({0, 1});
  tour.states.insert(Progress{});
  tour.prefsStates.insert("");
  Enumerate(tour, "reference", {}, script);
  ASSERT_GT(tour.writes, kShortRun ? 3 : 5) << "the tour should save several times";

  std::mt19937 dice(20261225);
  const int killed = TryKills(Kills(dice, tour.writes, tour.seconds, kKillsInWrites, kKillsAtMoments, 0),
                              "kill", {}, script, tour);
  std::printf("[ crash ] %d writes in the tour, %d kills tried, %d landed in the run\n", tour.writes,
              kKillsInWrites + kKillsAtMoments, killed);
  std::fflush(stdout);  // before the next fork, or every child writes it again

  // The same player coming back: killed while logging in to the account, fetching and merging
  // its values, and playing on.
  Reference back;
  back.values = tour.values;
  {
    std::vector<std::string> problems;
    Add(back, ReadFolder(tour.end, problems));
    for (const auto& p : problems) ADD_FAILURE() << p;
  }
  Enumerate(back, "returning", tour.end, returningScript);
  // Logging in alone may write nothing; then the kills at moments are all there is to try.
  if (!kShortRun) {
    ASSERT_GT(back.writes, 0) << "a returning player's round should save";
  }
  const int killedBack = TryKills(
      Kills(dice, back.writes, back.seconds, kKillsInWrites / 2, kKillsAtMoments / 2, kKillsAtMoments / 4),
      "returning-kill", tour.end, returningScript, back);
  std::printf("[ crash ] %d writes for a returning player, %d kills tried, %d landed in the run\n",
              back.writes, kKillsInWrites / 2 + kKillsAtMoments / 2, killedBack);
  std::fflush(stdout);
}

}  // namespace
