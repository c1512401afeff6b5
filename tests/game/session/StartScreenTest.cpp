/*
 * Runs the start screen against a cloud client and a Facebook provider that the tests control, and
 * checks the loading bar, the login choices and the way into the lobby. Each test opens the screen
 * and steps the game until a condition holds, then looks at the panels, the log and the calls the
 * cloud client has counted. Setting hold on that client keeps its answers back until Release, so a
 * test can inspect the screen while a login is still open. Providers and cloud settings have to be
 * in place before OpenStart wherever the screen should meet them from its first frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/session/StartController.h"
#include "game/social/FacebookProvider.h"
#include "tests/game/backend/FakeCloudClient.h"
#include "tests/game/session/StartFixture.h"

namespace {

using game::StartController;

// A Facebook provider with a session that is either there or not.
class SessionOnlyFacebook : public game::FacebookProvider {
 public:
  explicit SessionOnlyFacebook(bool loggedIn) : loggedIn_(loggedIn) {}
  bool IsInitialized() const override { return initialized_; }
  // The flag is set before the callback is posted, so IsInitialized is already true when done
  // runs. Posting keeps done from running inside the caller's own Init call.
  void Init(const std::string&, std::function<void()> done) override {
    initialized_ = true;
    engine::MainThread::Post(done);
  }
  bool IsLoggedIn() const override { return loggedIn_; }
  std::string AccessTokenText() const override { return loggedIn_ ? "token" : ""; }
  // Counts the request and drops the callback, so a Facebook login started here stays open for the
  // rest of the test.
  void LogInWithReadPermissions(const std::vector<std::string>&,
                                std::function<void(std::optional<game::FacebookLoginResult>)>) override {
    ++logIns;
  }
  void LogOut() override { loggedIn_ = false; }
  // Gives the same profile for every path, the picture request included, and leaves the picture
  // field at its default. The reply is a local, so the posted lambda holds a copy of it.
  void GraphRequest(const std::string& path,
                    std::function<void(const game::FacebookGraphResult&)> done) override {
    game::FacebookGraphResult r;
    r.json = R"({"first_name":"Ann"})";
    engine::MainThread::Post([done, r] { done(r); });
  }
  int logIns = 0;

 private:
  bool loggedIn_;
  bool initialized_ = false;
};

class StartScreenTest : public starttest::StartFixture {
 protected:
  void SetUp() override {
    StartFixture::SetUp();
    // The plain pointer is taken before the move, because the service owns the client afterwards.
    // It is valid for as long as the service keeps this client.
    auto client = std::make_unique<backendtest::FakeCloudClient>();
    fake = client.get();
    game::CloudService::Use(std::move(client));
    RegisterStandIns();
  }
  // Looks the screen up afresh on each call and gives null when the object is not in the scene, so
  // a caller that may run after a scene change must check the result.
  StartController* Screen() {
    auto* o = engine::GameObject::FindPath("Canvas/StartScreen");
    return o ? o->GetComponent<StartController>() : nullptr;
  }
  backendtest::FakeCloudClient* fake = nullptr;
};

TEST_F(StartScreenTest, TheBarFillsInStepsAndThenOffersTheLogin) {
  OpenStart();
  StartController* s = Screen();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isCoutDownRunning);
  EXPECT_FALSE(s->ApplesigninBtn->activeSelf()) << "Apple sign-in is never offered here";
  EXPECT_FALSE(LoginPanelShown());
  Step(0.45);
  EXPECT_EQ(s->sliderVal, 0) << "the first step comes 0.5 s after the screen opens";
  // 0.45 s and 0.1 s add up to 0.55 s, just past the first step at 0.5 s. One step adds between
  // 0.1 and 0.25, which gives the two bounds below.
  Step(0.1);
  EXPECT_GE(s->sliderVal, 0.1f);
  EXPECT_LE(s->sliderVal, 0.25f);
  // Follow the bar until loading is over; it never finishes before it shows 0.9.
  float shownWhenDone = 0;
  // The bar is sampled only while the countdown runs, so shownWhenDone ends up holding the last
  // value seen before the finish and not the 1 that the slider shows afterwards.
  ASSERT_TRUE(StepUntil([&] {
    if (s->isCoutDownRunning) shownWhenDone = s->slider->value();
    return !s->isCoutDownRunning;
  }));
  EXPECT_GE(shownWhenDone, 0.9f);
  Frames(1);
  EXPECT_TRUE(LoginPanelShown());
  EXPECT_FALSE(s->loadingPanel->activeSelf());
  EXPECT_EQ(s->slider->value(), 1);
  Step(2.0);
  EXPECT_EQ(s->slider->value(), 1) << "no step tween moves the bar afterwards";
  EXPECT_TRUE(log->Contains("Loading complete."));
  EXPECT_EQ(fake->TotalCalls(), 0) << "nothing is sent before the player chooses";
}

TEST_F(StartScreenTest, TheBarStepsOverManySeeds) {
  for (int seed = 1; seed <= 12; ++seed) {
    engine::Random::InitState(seed);
    OpenStart();
    StartController* s = Screen();
    float previous = 0;
    int steps = 0;
    // A change of sliderVal between two checks counts as one step, and previous moves along so
    // that the bounds apply to the increase and not to the total: going from 0.2 to 0.4 is checked
    // as 0.2. The small margins absorb floating-point rounding.
    ASSERT_TRUE(StepUntil([&] {
      if (s->sliderVal != previous) {
        EXPECT_GE(s->sliderVal - previous, 0.1f - 1e-5f) << "seed " << seed;
        EXPECT_LE(s->sliderVal - previous, 0.25f + 1e-5f) << "seed " << seed;
        // Read right after a step, this difference is the wait until the next one, so it limits
        // the pause between steps to 0.8 s.
        EXPECT_LE(s->secCountEnd - engine::Time::time, 0.8 + 1e-6) << "seed " << seed;
        previous = s->sliderVal;
        ++steps;
      }
      return !s->isCoutDownRunning;
    }));
    EXPECT_GE(steps, 5) << "seed " << seed << ": the bar shows 0.9 only after at least five steps";
  }
}

TEST_F(StartScreenTest, AnActiveFacebookSessionIsContinuedWithoutTheLoginPanel) {
  // The provider must be installed before the screen opens, because the screen decides between the
  // running session and the login panel on its own, with no tap from the test.
  game::FBController::SetProvider(std::make_unique<SessionOnlyFacebook>(true));
  fake->hold = true;  // the login stays unanswered: the screen waits at 0.95
  OpenStart();
  StartController* s = Screen();
  ASSERT_TRUE(StepUntil([&] { return !s->isCoutDownRunning; }));
  // Three more seconds show that the panel stays away and is not merely late.
  Step(3.0);
  EXPECT_FALSE(LoginPanelShown());
  EXPECT_FLOAT_EQ(s->slider->value(), 0.95f);
  EXPECT_EQ(fake->Count("LoginWithFacebook"), 1);
  EXPECT_NE(s->logText->text.find("\nAlready loggedin"), std::string::npos);
  EXPECT_NE(game::LevelManager::logMsg.find("\nAlready loggedin"), std::string::npos) << "the lobby shows the log";
  EXPECT_EQ(ActiveScene(), "Start");
  // hold is cleared before Release so that requests made in response to the released login are
  // answered too; otherwise the way to the lobby would stop at the next call.
  fake->hold = false;
  fake->Release();
  ASSERT_TRUE(StepUntil([&] { return InLobby(); }, 60));
  EXPECT_EQ(game::FBController::Username, "Ann");
}

TEST_F(StartScreenTest, TheButtonsStartTheirLogins) {
  auto facebook = std::make_unique<SessionOnlyFacebook>(false);
  SessionOnlyFacebook* fb = facebook.get();
  game::FBController::SetProvider(std::move(facebook));
  fake->hold = true;
  OpenStart();
  ASSERT_TRUE(StepUntil([&] { return LoginPanelShown(); }));
  Tap("Canvas/LoginPanel/FBLoginBtn");
  EXPECT_TRUE(log->Contains("Facebook login ...."));
  EXPECT_EQ(fb->logIns, 1);
  EXPECT_NE(Screen()->logText->text.find("trying to Facebook login\n"), std::string::npos);
  Tap("Canvas/LoginPanel/GuestLoginBtn");
  // The first guest login is still held at this point, so the second tap meets a login in progress
  // and must not send another request.
  Tap("Canvas/LoginPanel/GuestLoginBtn");
  EXPECT_TRUE(log->Contains("Guest login ...."));
  EXPECT_EQ(fake->Count("LoginWithDeviceId"), 1) << "one guest login per visit";
  EXPECT_EQ(fake->lastToken, engine::Device::deviceUniqueIdentifier());
}

TEST_F(StartScreenTest, AnswersAfterTheStartScreenHasGoneOpenNothing) {
  fake->hold = true;
  // Marks the account as new, which is what makes the late answer upload the device's values.
  fake->loginResult.newlyCreated = true;
  OpenStart();
  ASSERT_TRUE(StepUntil([&] { return LoginPanelShown(); }));
  Tap("Canvas/LoginPanel/GuestLoginBtn");
  int loads = 0;
  // Registered after the start screen has opened, so the count covers just the CardSelection load
  // below. A second load would mean that the late login answer had opened a scene. The callback
  // refers to the local counter and therefore has to be removed before the test returns.
  const int listener = engine::SceneManager::AddSceneLoaded([&](engine::Scene&) { ++loads; });
  engine::SceneManager::LoadScene("CardSelection");
  Frames(2);
  ASSERT_EQ(ActiveScene(), "CardSelection");
  fake->hold = false;
  fake->Release();
  Frames(5);
  EXPECT_EQ(ActiveScene(), "CardSelection");
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(game::MasterDataSaver::isBackendLoggedIn);
  EXPECT_EQ(fake->uploads.size(), 1u) << "the new account still gets the device's values";
  engine::SceneManager::RemoveSceneLoaded(listener);
}

TEST_F(StartScreenTest, ACloudErrorOnEveryCallStillReachesTheLobbyAndPlaysOn) {
  // Set before the screen opens, so the login and whatever follows it fail alike. The lobby must
  // still be reached, with the player left logged out.
  fake->failAll = cloud::CloudError{503, "CloudUnavailable", "The cloud is not available", {}};
  game::MasterDataSaver::nGems = 321;
  OpenStart();
  ASSERT_TRUE(StepUntil([&] { return LoginPanelShown(); }));
  Tap("Canvas/LoginPanel/GuestLoginBtn");
  ASSERT_TRUE(StepUntil([&] { return InLobby(); }, 60));
  EXPECT_FALSE(game::MasterDataSaver::isBackendLoggedIn);
  EXPECT_TRUE(log->Contains("The cloud is not available"));
  // The round's way through the session with the cloud down: nothing breaks, the values stay.
  engine::SceneManager::LoadScene("CardSelection");
  // Leaves time for the login attempt that the scene change starts. Together with the tap on the
  // guest button this gives the two or more device logins expected at the end.
  Step(2.0);
  engine::SceneManager::LoadScene("RoomSelection");
  Step(2.0);
  EXPECT_EQ(game::MasterDataSaver::nGems, 321);
  EXPECT_EQ(fake->Count("GetPlayerStatistics"), 0) << "logged out: no statistics request";
  EXPECT_GE(fake->Count("LoginWithDeviceId"), 2) << "each later scene change tries to log in again";
}

}  // namespace
