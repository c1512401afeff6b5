/*
 * Plays the start screen through guest login to the lobby and compares the game's static values
 * with what the cloud holds. SignInAsGuest is the common path, and CloudCopy reads the account's
 * data back through the client. Restart puts a new engine over the same data folder, so a second
 * sign-in meets the account left by the first. Values meant for the first upload must be set
 * before signing in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cloud/client/Client.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/session/StartFixture.h"

namespace {

using M = game::MasterDataSaver;

// The start screen against the real in-process cloud over a SQLite file in the test's folder.
class StartFlowTest : public starttest::StartFixture {
 protected:
  void SetUp() override {
    StartFixture::SetUp();
    RegisterScenes();
  }
  void RegisterScenes() {
    game::RegisterScenes();
    RegisterStandIns();
  }
  // A new run of the game on the same device: the cloud's file and the device id stay.
  void Restart() {
    // The engine is destroyed before the platform because it was built on a reference to it.
    // ResetSession has to follow the new platform, since the clock functions it installs capture
    // that platform's raw pointer, and the scenes are registered again because SceneManager was
    // just reset.
    game::CloudService::ResetStatics();
    engine::MainThread::Clear();
    engine.reset();
    platform.reset();
    engine::Time::ResetStatics();
    engine::SceneManager::ResetStatics();
    platform = std::make_unique<engine::HeadlessPlatform>(kWidth, kHeight, kFrame, dataDir);
    engine = std::make_unique<engine::Engine>(*platform);
    ResetSession();
    RegisterScenes();
  }
  // The device loses its store and save file (a reinstall that keeps its id).
  void LoseTheDeviceCopy() {
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
    std::filesystem::remove(game::SaveSystem::SavePath());
  }
  void SignInAsGuest() {
    OpenStart();
    ASSERT_TRUE(StepUntil([&] { return LoginPanelShown(); }));
    Tap("Canvas/LoginPanel/GuestLoginBtn");
    ASSERT_TRUE(StepUntil([&] { return InLobby(); })) << "still in " << ActiveScene();
  }
  // The optional keeps an empty answer apart from no answer at all; if none comes, the failure is
  // recorded and an empty list returned.
  std::vector<cloud::UserDataEntry> CloudCopy() {
    std::optional<std::vector<cloud::UserDataEntry>> data;
    game::CloudService::Get()->GetUserData(
        "", [&](const std::vector<cloud::UserDataEntry>& d) { data = d; }, nullptr);
    EXPECT_TRUE(StepUntil([&] { return data.has_value(); }));
    return data.value_or(std::vector<cloud::UserDataEntry>{});
  }
  // The marker keeps a missing key apart from one stored with an empty value.
  static std::string Value(const std::vector<cloud::UserDataEntry>& data, const std::string& key) {
    for (const auto& e : data)
      if (e.key == key) return e.value;
    return "<absent>";
  }
};

TEST_F(StartFlowTest, AFreshGuestGetsAnAccountWithTheDeviceValuesAndReachesTheLobby) {
  SignInAsGuest();
  EXPECT_TRUE(log->Contains("(new account)"));
  EXPECT_TRUE(M::isBackendLoggedIn);
  EXPECT_EQ(M::BackendId.size(), 16u);
  EXPECT_EQ(engine::Prefs::GetInt("appVersionCode"), 39);
  EXPECT_TRUE(log->Contains("Successfully updated --user data--"));
  const auto copy = CloudCopy();
  EXPECT_EQ(Value(copy, "nGems"), std::to_string(M::nGems));
  EXPECT_EQ(Value(copy, "xp-Level-DaubsPlayBingoBoost"), M::GetXpsAsString());
  EXPECT_NE(Value(copy, "aPlayerData"), "<absent>");
  EXPECT_EQ(Value(copy, "dataVersion"), "1") << "the first write, based on the new account's version 0";
  EXPECT_EQ(copy.size(), 10u + 1);
}

TEST_F(StartFlowTest, ASecondStartFindsTheAccountAndTheCloudCopyRestoresTheDevice) {
  M::nXps = 300;
  M::nGems = 777;
  M::nKeys = 12;
  SignInAsGuest();
  const std::string account = M::BackendId;

  Restart();
  // Restart cleared the statics and this clears the copies on disk, so 300, 777 and 12 have to
  // come back from the cloud.
  LoseTheDeviceCopy();
  SignInAsGuest();
  EXPECT_TRUE(log->Contains("(existing account)"));
  EXPECT_EQ(M::BackendId, account);
  EXPECT_EQ(M::nXps, 300);
  EXPECT_EQ(M::nGems, 777);
  EXPECT_EQ(M::nKeys, 12);
  ASSERT_NE(game::GameState::instance, nullptr);
  EXPECT_EQ(game::GameState::instance->player.backendID, account) << "the player record came with it";
}

TEST_F(StartFlowTest, ADeviceAheadOfTheCloudKeepsItsValues) {
  SignInAsGuest();
  Restart();
  // Progress made while the cloud was out of reach: more experience on the device.
  M::nXps = 50;
  M::nGems = 5;
  // Stored as well as set in memory, so both device copies agree on 50, ahead of what the first
  // sign-in uploaded.
  engine::Prefs::SetInt("nXps", 50);
  engine::Prefs::SetInt("nGems", 5);
  SignInAsGuest();
  EXPECT_TRUE(log->Contains("(existing account)"));
  EXPECT_EQ(M::nXps, 50);
  EXPECT_EQ(M::nGems, 5);
}

TEST_F(StartFlowTest, AnUnreachableCloudStillReachesTheLobby) {
  // A file where the cloud's folder should be: the database cannot be opened.
  const std::string blocker = dataDir + "/blocked";
  std::ofstream(blocker) << "not a folder";
  game::CloudService::Use(cloud::Client::CreateInProcess(blocker + "/cloud.db"));
  M::nGems = 444;
  SignInAsGuest();
  EXPECT_FALSE(M::isBackendLoggedIn);
  EXPECT_EQ(M::nGems, 444);
  EXPECT_TRUE(M::BackendId.empty());
  // Two more seconds give a late failure the chance to move the game off the lobby.
  Step(2.0);
  EXPECT_TRUE(InLobby());
}

}  // namespace
