/*
 * Follows an Apple sign-in from the controller through a scripted provider to the cloud login, the
 * player data and the stored flag. SignInWithApple reaches ScriptedApple::LoginWithAppleId, which
 * keeps the answer until a later Update delivers it, so a test has to run some frames before it
 * looks at the outcome. The credential set on the provider decides between success and failure.
 * The tests also check where the identity token may be kept and that the signed-in flag survives a
 * reload of the preferences.
 */
#include "game/social/AppleSignInController.h"

#include <gtest/gtest.h>

#include "engine/core/MainThread.h"
#include "game/player/PlayerData.h"
#include "game/player/SaveSystem.h"
#include "game/social/AppleSignInProvider.h"
#include "tests/game/backend/LeaderboardScreensFixture.h"

namespace {

using game::AppleCredential;
using game::AppleSignInController;

// Apple sign-in that answers what the test tells it, on the controller's next frame.
class ScriptedApple : public game::AppleSignInProvider {
 public:
  std::optional<AppleCredential> credential;  // nullopt: the sign-in fails
  int signIns = 0;
  void LoginWithAppleId(std::function<void(const AppleCredential&)> ok,
                        std::function<void(int, const std::string&)> fail) override {
    ++signIns;
    // The credential is read when the answer is delivered and not when the sign-in starts, so a
    // value set in between still counts.
    pending_ = [this, ok, fail] {
      if (credential)
        ok(*credential);
      else
        fail(1001, "The user canceled");
    };
  }
  void Update() override {
    // The pending answer is taken out and the member cleared before the call. A sign-in started
    // from inside the callback is then kept for the next Update, and no answer is delivered twice.
    // The explicit null is needed because a moved-from std::function has an unspecified state.
    if (auto p = std::move(pending_)) {
      pending_ = nullptr;
      p();
    }
  }

 private:
  std::function<void()> pending_;
};

class AppleSignInTest : public lbtest::LeaderboardScreensFixture {
 protected:
  void SetUp() override {
    LeaderboardScreensFixture::SetUp();
    // The resets come before the data folder and the provider are set, so they cannot undo either
    // of them.
    AppleSignInController::ResetStatics();
    game::SaveSystem::ResetStatics();
    game::SaveSystem::SetDataFolder(dataDir);
    // Starts logged out, so that a successful sign-in has a cloud login to make.
    fake->loggedIn = false;
    engine->activeScene().CreateRoot("GameState")->AddComponent<game::GameState>();
    Step(1.2);
    auto p = std::make_unique<ScriptedApple>();
    apple = p.get();
    AppleSignInController::SetProvider(std::move(p));
  }
  void TearDown() override {
    AppleSignInController::ResetStatics();
    LeaderboardScreensFixture::TearDown();
  }
  AppleSignInController* Make() {
    auto* c = engine->activeScene().CreateRoot("Apple")->AddComponent<AppleSignInController>();
    // Gives the new controller frames to start in before a test uses it.
    Frames(2);
    return c;
  }
  ScriptedApple* apple = nullptr;
};

TEST_F(AppleSignInTest, ASignInLinksTheAccountAndNoStoredCopyHoldsTheToken) {
  // An unusual text, so that a match in any stored copy can only come from this token.
  const std::string token = "apple.identity.token-7f3a";
  apple->credential = AppleCredential{AppleCredential::FullName{"Ada", "Lovelace"}, token};
  auto* c = Make();
  EXPECT_TRUE(AppleSignInController::IsSupported());
  bool answered = false, signedIn = false;
  c->SignInWithApple([&](bool ok) {
    answered = true;
    signedIn = ok;
  });
  // The callback has not run before this point, because the provider answers from Update.
  Frames(4);
  ASSERT_TRUE(answered);
  EXPECT_TRUE(signedIn);
  EXPECT_TRUE(AppleSignInController::isAppleSignedIn);
  EXPECT_EQ(engine::Prefs::GetInt("isAppleSignedIn"), 1);
  auto& player = game::GameState::instance->player;
  EXPECT_EQ(player.appleUserName, "Ada");
  EXPECT_EQ(player.appleToken, token) << "kept in memory for the login";
  EXPECT_EQ(fake->Count("LoginWithApple"), 1);
  EXPECT_EQ(fake->lastToken, token);
  EXPECT_NE(c->sb.find("SignInWithApple succesful. "), std::string::npos);

  // Every stored copy: the save file, the preferences copy, the cloud's copy, the logs.
  const auto saved = game::SaveSystem::LoadPlayer();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->appleUserName, "Ada");
  EXPECT_TRUE(saved->appleToken.empty());
  EXPECT_EQ(engine::Prefs::GetString("playerdatajsonstring").find(token), std::string::npos);
  // Saves and uploads once more after the sign-in, so the search below covers the copies written
  // later as well as those of the login itself.
  game::GameState::instance->SavePlayer();
  game::BackendSync::SaveUserDataToBackend();
  Frames(2);
  for (const auto& upload : fake->uploads)
    for (const auto& entry : upload) EXPECT_EQ(entry.value.find(token), std::string::npos) << entry.key;
  EXPECT_EQ(log->Count(token), 0);
  EXPECT_EQ(c->sb.find(token), std::string::npos);
}

TEST_F(AppleSignInTest, ACredentialWithoutANameReusesTheStoredOne) {
  game::GameState::instance->player.appleUserName = "Ada";
  // Neither a name nor a token is given. The display name therefore has to come from the stored
  // player, and the cloud login is skipped while the sign-in still counts as done.
  apple->credential = AppleCredential{std::nullopt, std::nullopt};
  fake->loggedIn = true;
  auto* c = Make();
  c->SignInWithApple();
  Frames(4);
  EXPECT_EQ(fake->displayNames, std::vector<std::string>{"Ada"});
  EXPECT_EQ(fake->Count("LoginWithApple"), 0) << "no token, no login";
  EXPECT_TRUE(AppleSignInController::isAppleSignedIn);
}

TEST_F(AppleSignInTest, AFamilyNameAloneIsTheName) {
  // With an empty given name the family name is used alone, without a leading blank. A credential
  // with no name at all gives an empty text.
  EXPECT_EQ(AppleSignInController::NameFrom(AppleCredential{AppleCredential::FullName{"", "Hopper"}, {}}), "Hopper");
  EXPECT_EQ(AppleSignInController::NameFrom(AppleCredential{}), "");
}

TEST_F(AppleSignInTest, AFailureChangesNothingAndTheFlagSurvivesARestart) {
  auto* c = Make();
  // No credential was set, so the provider takes its failure branch with code 1001.
  c->SignInWithApple();
  Frames(3);
  EXPECT_FALSE(AppleSignInController::isAppleSignedIn);
  EXPECT_NE(c->sb.find("Sign in with Apple failed 1001 The user canceled"), std::string::npos);
  EXPECT_EQ(fake->TotalCalls(), 0);

  AppleSignInController::SetAppleSignInStatus(true);
  engine::Prefs::Save();
  // Clearing the flag and reopening the preferences from the file leaves the saved file as the one
  // source for the value that the second controller finds.
  AppleSignInController::isAppleSignedIn = false;  // a new run
  engine::Prefs::ResetStatics();
  engine::Prefs::Open(dataDir + "/prefs.json");
  auto* again = Make();
  EXPECT_TRUE(AppleSignInController::isAppleSignedIn);
  again->SignOutApple();
  EXPECT_FALSE(AppleSignInController::isAppleSignedIn);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(engine::Prefs::GetInt("isAppleSignedIn", -1), 0);
  EXPECT_EQ(apple->signIns, 1) << "signing out does not call Apple";
}

}  // namespace
