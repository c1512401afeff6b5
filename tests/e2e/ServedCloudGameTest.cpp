// The game against a served cloud: `bingo-cloud serve` on loopback, the game binary pointed at it
// by its settings file, on data folders of their own as separate devices would be.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "e2e/BinaryRun.h"
#include "tests/cloud/served/ServeProcess.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DemoScript() {
  return ReadText(fs::path(BINGO_ASSET_DIR).parent_path() / "scripts" / "demo.script");
}

// The demo's lines from `firstLine` on.
std::string DemoFrom(const std::string& firstLine) {
  std::string demo = DemoScript();
  auto at = demo.find(firstLine);
  return at == std::string::npos ? std::string() : demo.substr(at);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The labels of the lobby's top bar as `tree` logged them last: level, gems, tickets, power-ups, keys.
std::string TopBar(const std::string& output) {
  std::string last;
  for (const char* item : {"Level", "Gems", "Tickets", "PowerUps", "Keys"}) {
    std::regex line(std::string("label  Canvas/TopBar/") + item + "/Value = ([0-9]+)");
    std::string value = "?";
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator();
         ++it)
      value = (*it)[1];
    last += std::string(item) + "=" + value + " ";
  }
  return last;
}

class ServedCloudGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("bingo-e2e-served-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    ASSERT_TRUE(serve.Start({"--db", (dir / "served.db").string(), "--no-access-log", "--clock", e2e::kTourClock})) << serve.output();
    std::ofstream(dir / "settings.json") << "{\"cloud\": \"" << serve.url() << "\"}";
  }
  void TearDown() override {
    EXPECT_EQ(serve.StopWith(SIGTERM), 0) << serve.output();
    fs::remove_all(dir);
  }
  // Plays `script` as the device with data folder `device`, with the seed and size the whole-game
  // test plays the demo at; answers bingo's exit status.
  int Play(const std::string& device, const std::string& script, std::string& out) {
    std::ofstream(dir / (device + ".script")) << script;
    return e2e::RunBingo(std::string("--headless --seed ") + e2e::kTourSeed +
                             " --window 1920x1080 --script " + (dir / (device + ".script")).string() +
                             " --screenshot-dir " + (dir / (device + "-shots")).string() + " --data-dir " +
                             (dir / device).string() + " --settings " + (dir / "settings.json").string(),
                         out);
  }

  fs::path dir;
  cloud::ServeProcess serve;
};

TEST_F(ServedCloudGameTest, TheWholeGamePlaysAgainstAServedCloudAndTwoPlayersMeetOnTheDailyBoard) {
  const std::string demo = DemoScript();
  ASSERT_FALSE(demo.empty());
  // Each player logs what the daily board shows.
  const std::string withBoard =
      Replace(demo, "screenshot 22-leaderboard\n", "screenshot 22-leaderboard\ntree Canvas\n");
  std::string first, second;
  ASSERT_EQ(Play("first", withBoard, first), 0) << first;
  ASSERT_EQ(Play("second", Replace(withBoard, "type Lucky Star", "type Moon Light"), second), 0) << second;

  for (const std::string* out : {&first, &second}) {
    EXPECT_NE(out->find("CloudService: playing against the cloud at " + serve.url()), std::string::npos);
    EXPECT_NE(out->find("User DisplayName updated."), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(dir / "first" / "cloud.db")) << "no embedded cloud was started";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "first-shots"), fs::directory_iterator{}), 25);
  // The second player's board has the first one on it, and its own name.
  EXPECT_NE(second.find("/NameText = Lucky Star"), std::string::npos) << second;
  EXPECT_NE(second.find("/NameText = Moon Light"), std::string::npos) << second;
  EXPECT_NE(first.find("/NameText = Lucky Star"), std::string::npos);
  EXPECT_EQ(first.find("/NameText = Moon Light"), std::string::npos)
      << "not there yet when the first one played";
}

TEST_F(ServedCloudGameTest, AFacebookLoginOnASecondDeviceFindsTheSameAccountAndItsProgress) {
  const std::string facebookLogin =
      "wait 8\n"
      "tap Canvas/LoginPanel/FBLoginBtn\n"
      "wait 1\n"
      "tap DevFacebookDialog/Dialog/Card/Name\n"
      "type Rosa\n"
      "tap DevFacebookDialog/Dialog/Card/SignIn\n"
      "wait 4\n";
  const std::string tour = DemoFrom("screenshot 02-choose-name");
  ASSERT_FALSE(tour.empty());
  std::string phone, tablet;
  ASSERT_EQ(Play("phone", facebookLogin + tour + "tree Canvas\n", phone), 0) << phone;
  ASSERT_EQ(Play("tablet", facebookLogin + "wait 4\ntree Canvas\n", tablet), 0) << tablet;

  const std::string progress = TopBar(phone);
  EXPECT_EQ(progress.find('?'), std::string::npos) << progress;
  EXPECT_NE(progress, "Level=1 Gems=100 Tickets=30 PowerUps=25 Keys=30 ") << "the tour changed the values";
  EXPECT_EQ(TopBar(tablet), progress) << "the second device plays on with the first one's values";
  EXPECT_FALSE(fs::exists(dir / "tablet" / "cloud.db"));
}

TEST_F(ServedCloudGameTest, WithTheCloudAwayTheGamePlaysOfflineAndSyncsWhenItIsBack) {
  const int port = serve.port();
  ASSERT_EQ(serve.StopWith(SIGTERM), 0);
  const std::string demo = DemoScript();
  const auto lobby = demo.find("tap Canvas/Lobby/DailyBonus/Badge/OpenToClaimBtn");
  const auto room = demo.find("tap Canvas/Lobby/ThemeRooms/Candy");
  const auto board = demo.find("tap Canvas/LeaderboardPanel/Card/Buttons/AddScore");
  ASSERT_NE(board, std::string::npos);
  // The daily rewards wait for the server's time, so the offline tour goes straight to a round.
  const std::string offline = demo.substr(0, lobby) +
                              "wait 1\n"
                              "expect Canvas/NoInternet/NoInternetPopUp/Card/Title No Internet\n"
                              "tap Canvas/NoInternet/NoInternetPopUp/Card/OfflineBtn\n"
                              "wait 1\n"
                              "tap Canvas/NoInternet/OfflineWarning/Card/ConfirmBtn\n"
                              "wait 1\n" +
                              demo.substr(room, board - room) +
                              // Offline there is no daily board: the level-up comes next.
                              "tap Canvas/LevelupScreen/Card/ContinueBtn\n"
                              "wait 3\n"
                              "tap Canvas/Main/BackBtn\n"
                              "wait 3\n"
                              "tree Canvas\n";
  std::string away;
  ASSERT_EQ(Play("device", offline, away), 0) << away;
  EXPECT_NE(away.find("The cloud could not be reached"), std::string::npos);
  const std::string played = TopBar(away);
  EXPECT_EQ(played.find('?'), std::string::npos) << played;
  EXPECT_NE(played, "Level=1 Gems=100 Tickets=30 PowerUps=25 Keys=30 ") << "the round changed the values";

  // The cloud comes back at the same address; the next start logs in and uploads what was played.
  ASSERT_TRUE(serve.Start({"--db", (dir / "served.db").string(), "--no-access-log", "--clock", e2e::kTourClock},
                          "127.0.0.1:" + std::to_string(port)))
      << serve.output();
  std::string back;
  // The lobby is waited for rather than a fixed time: the answers come from another process, which
  // a busy machine may keep waiting for a while.
  ASSERT_EQ(Play("device",
                 "wait-for Canvas/LoginPanel/GuestLoginBtn 60\ntap Canvas/LoginPanel/GuestLoginBtn\n"
                 "wait-for Canvas/Lobby/DailyBonus 60\nwait 4\ntree Canvas\n",
                 back),
            0)
      << back;
  EXPECT_NE(back.find("(new account)"), std::string::npos) << back;
  EXPECT_NE(back.find("Successfully updated --user data--"), std::string::npos) << back;
  EXPECT_EQ(TopBar(back), played) << "the values played offline are the ones kept";
  std::string players;
  ASSERT_EQ(
      e2e::RunProgram(std::string(BINGO_CLOUD_BINARY) + " --db " + (dir / "served.db").string() + " players",
                      players),
      0);
  EXPECT_NE(players.find("1 of 1 players"), std::string::npos) << players;
}

}  // namespace
