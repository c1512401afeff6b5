/*
 * Tests the connectivity check with its popup, the settings panel's way back online, the Facebook
 * login and the behaviour of Apple sign-in where it is unavailable. SocialTest installs a fake
 * cloud client and a fake Facebook provider into the game's static services and keeps plain
 * pointers to both, through which the tests set answers and count calls. Facebook replies travel
 * through the main thread queue, so a test has to run frames before it looks at a result. The
 * tests compare log lines and the controllers' own message texts as well as state, so a change of
 * wording in the game shows up here.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "cloud/core/DevFacebookTokens.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/io/Clock.h"
#include "engine/io/Http.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/backend/CloudService.h"
#include "game/lobby/LevelManager.h"
#include "game/player/BackendSync.h"
#include "game/player/MasterDataSaver.h"
#include "game/scenes/NoInternetPopup.h"
#include "game/scenes/SceneBuilder.h"
#include "game/scenes/SettingsPanelBuilder.h"
#include "game/session/BuildSettings.h"
#include "game/session/GameState.h"
#include "game/session/Settings.h"
#include "game/social/AppleSignInController.h"
#include "game/social/DevFacebookProvider.h"
#include "game/social/FBController.h"
#include "game/social/InternetCheck.h"
#include "support/EngineTest.h"
#include "tests/game/backend/FakeCloudClient.h"

namespace {

using game::FBController;
using game::InternetCheck;

// A Facebook provider whose session and answers the test sets.
class FakeFacebook : public game::FacebookProvider {
 public:
  bool initialized = false;
  bool loggedIn = false;
  int logIns = 0;
  std::vector<std::string> permissions;
  std::vector<std::string> paths;
  std::optional<game::FacebookLoginResult> loginAnswer;  // nullopt: "no result"
  // The reply to profile requests. Tests replace it with text that cannot be used.
  std::string meJson = R"({"id":"42","first_name":"Ann"})";
  std::string graphError;
  // Null by default, so the picture request is answered without a picture and the controller logs
  // that no texture came.
  const engine::Sprite* picture = nullptr;

  bool IsInitialized() const override { return initialized; }
  // Sets the flag first and posts the callback, so the state is already right when the controller
  // reports it.
  void Init(const std::string&, std::function<void()> done) override {
    initialized = true;
    engine::MainThread::Post(done);
  }
  bool IsLoggedIn() const override { return loggedIn; }
  std::string AccessTokenText() const override { return loggedIn ? "fb-token" : ""; }
  // Takes a copy of the answer at the time of the call, so a change made afterwards affects the
  // next login only. The session begins just before the callback runs, and only if the answer
  // carries a raw result; with an error, a cancellation or an empty answer the player stays logged
  // out.
  void LogInWithReadPermissions(const std::vector<std::string>& p,
                                std::function<void(std::optional<game::FacebookLoginResult>)> done) override {
    ++logIns;
    permissions = p;
    auto answer = loginAnswer;
    engine::MainThread::Post([this, done, answer] {
      if (answer && !answer->rawResult.empty()) loggedIn = true;
      done(answer);
    });
  }
  void LogOut() override { loggedIn = false; }
  void GraphRequest(const std::string& path,
                    std::function<void(const game::FacebookGraphResult&)> done) override {
    // Paths are kept in the order of the requests, so a test can check both their text and their
    // sequence.
    paths.push_back(path);
    game::FacebookGraphResult r;
    // The error goes into every reply, for the profile and the picture alike. Paths starting with
    // "/me?" get the profile text and the rest get the picture.
    r.error = graphError;
    if (path.starts_with("/me?"))
      r.json = meJson;
    else
      r.picture = picture;
    engine::MainThread::Post([done, r] { done(r); });
  }
};

class SocialTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The game keeps these services in statics, which outlive a test. They are reset before the
    // fakes are installed, since a later reset could drop them again.
    game::CloudService::ResetStatics();
    game::BackendSync::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::FBController::ResetStatics();
    game::GameState::ResetStatics();
    game::BuildSettings::ResetStatics();
    game::AppleSignInController::ResetStatics();
    game::LevelManager::ResetStatics();
    engine::Prefs::ResetStatics();
    // Each test reads and writes a preferences file in its own data folder, which is why the
    // engine's set-up has to come first.
    engine::Prefs::Open(dataDir + "/prefs.json");
    auto client = std::make_unique<backendtest::FakeCloudClient>();
    cloud = client.get();
    game::CloudService::Use(std::move(client));
    auto provider = std::make_unique<FakeFacebook>();
    facebook = provider.get();
    FBController::SetProvider(std::move(provider));
  }
  void TearDown() override {
    // Requests and queued callbacks are dropped before the services are reset. A queued Facebook
    // login holds a plain pointer to the provider and must not run once that is gone.
    engine::Http::ResetStatics();
    engine::MainThread::Clear();
    game::CloudService::ResetStatics();
    game::FBController::ResetStatics();
    game::BuildSettings::ResetStatics();
    EngineTest::TearDown();
    engine::Prefs::ResetStatics();
  }
  FBController* MakeController() {
    auto* c = engine->activeScene().CreateRoot("Social")->AddComponent<FBController>();
    // Two frames let the controller start and let the posted answer to Init arrive.
    Frames(2);
    return c;
  }
  backendtest::FakeCloudClient* cloud = nullptr;
  FakeFacebook* facebook = nullptr;
};

// --- connectivity

class Runner : public engine::Component {};

// Gives one fixed response to every Get and notes the addresses. The lock keeps the list whole
// when the request runs on another thread than the test.
class FixedTransport : public engine::HttpTransport {
 public:
  explicit FixedTransport(engine::HttpResponse r) : response(std::move(r)) {}
  engine::HttpResponse Get(const std::string& url) override {
    std::lock_guard lock(mutex);
    urls.push_back(url);
    return response;
  }
  engine::HttpResponse response;
  std::mutex mutex;
  std::vector<std::string> urls;
};

TEST_F(SocialTest, TheCheckAnswersFromTheCloudOrTheWebPage) {
  struct Case {
    const char* name;
    std::string url;
    bool cloudReachable;
    engine::HttpResponse page;
    bool connected;
  };
  // An address of "cloud" or an empty one asks the cloud client, and anything else fetches the
  // page. Where the page fails, the cloud is set as reachable, so those cases also prove that the
  // cloud's state is not mixed in. A 404 counts as no connection, just like status 0.
  const Case cases[] = {
      {"cloud up", "cloud", true, {}, true},
      {"cloud down", "cloud", false, {}, false},
      {"no setting asks the cloud", "", true, {}, true},
      {"page answers", "https://example.test/ok", false, {200, "hi", ""}, true},
      {"page missing", "https://example.test/ok", true, {404, "", ""}, false},
      {"no connection", "https://example.test/ok", true, {0, "", "could not connect"}, false},
  };
  auto* runner = engine->activeScene().CreateRoot("Runner")->AddComponent<Runner>();
  for (const auto& c : cases) {
    game::BuildSettings::Current().connectivityCheckUrl = c.url;
    cloud->reachable = c.cloudReachable;
    // Shared with the engine so that the test can still read the recorded addresses after the
    // check.
    auto transport = std::make_shared<FixedTransport>(c.page);
    engine::Http::SetTransport(transport);
    std::optional<bool> answer;
    runner->StartCoroutine(InternetCheck::CheckInternetConnection([&](bool ok) { answer = ok; }));
    // Waits for the request and then runs a frame so that the coroutine can pick up the result.
    // The limit of ten rounds makes a missing answer fail below instead of hanging.
    for (int i = 0; i < 10 && !answer; ++i) {
      engine::Http::WaitUntilIdle();
      Frames(1);
    }
    ASSERT_TRUE(answer.has_value()) << c.name;
    EXPECT_EQ(*answer, c.connected) << c.name;
    // Cloud checks must leave the web transport untouched, and page checks must use it exactly
    // once.
    EXPECT_EQ(transport->urls.size(), InternetCheck::UsesCloudCheck(c.url) ? 0u : 1u) << c.name;
  }
}

TEST_F(SocialTest, ACheckStoppedBeforeItsAnswerCallsNobody) {
  cloud->hold = true;
  auto* runner = engine->activeScene().CreateRoot("Runner")->AddComponent<Runner>();
  int answers = 0;
  runner->StartCoroutine(InternetCheck::CheckInternetConnection([&](bool) { ++answers; }));
  Frames(2);
  // Destroying the object ends the coroutine it was running. The cloud's answer is released after
  // that and must not reach the callback.
  engine::Destroy(runner->gameObject);
  Frames(1);
  cloud->Release();
  Frames(3);
  EXPECT_EQ(answers, 0);
}

class NoInternetPopupTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    // Asks the cloud client, so the popup tests can steer the result through reachable and hold.
    game::BuildSettings::Current().connectivityCheckUrl = "cloud";
    game::SceneBuilder b(engine->activeScene());
    check = game::BuildNoInternetPopup(b, b.Canvas());
    Frames(1);
    // The popup is opened by hand after the scene has had a frame, since no failed check leads to
    // it here.
    check->noInternetPopUp->SetActive(true);
    Frames(1);
  }
  bool RetryPressable() { return check->retryBtn->GetComponent<engine::Button>()->interactable; }
  InternetCheck* check = nullptr;
};

TEST_F(NoInternetPopupTest, RetryRunsOneCheckAtATimeAndClosesWhenOnline) {
  cloud->hold = true;
  Tap("Canvas/NoInternet/NoInternetPopUp/Card/RetryBtn");
  Tap("Canvas/NoInternet/NoInternetPopUp/Card/RetryBtn");
  // Calls the handler directly, past the button, which may already be locked. The handler has to
  // refuse a second check by itself, so three tries give one request.
  check->OnClickRetryBtn();
  EXPECT_EQ(cloud->Count("IsReachable"), 1);
  EXPECT_FALSE(RetryPressable());
  cloud->hold = false;  // the login the retry starts is answered at once
  cloud->Release();
  // These frames cover the answer to the check, the guest login that follows it and the closing of
  // the popup.
  Frames(3);
  EXPECT_TRUE(log->Contains("OnClickRetryBtn: Internet Available"));
  EXPECT_EQ(cloud->Count("LoginWithDeviceId"), 1);
  EXPECT_FALSE(check->noInternetPopUp->activeSelf());
  EXPECT_TRUE(RetryPressable());
}

TEST_F(NoInternetPopupTest, RetryWhileOfflineKeepsThePopUp) {
  cloud->reachable = false;
  Tap("Canvas/NoInternet/NoInternetPopUp/Card/RetryBtn");
  Frames(3);
  EXPECT_TRUE(log->Contains("OnClickRetryBtn: No Internet "));
  EXPECT_TRUE(check->noInternetPopUp->activeSelf());
  // The button is released after a failed check as well, or the player could not try again.
  EXPECT_TRUE(RetryPressable());
  EXPECT_EQ(cloud->Count("LoginWithDeviceId"), 0);
}

TEST_F(NoInternetPopupTest, PlayingOfflineHidesBothPanels) {
  Tap("Canvas/NoInternet/NoInternetPopUp/Card/OfflineBtn");
  EXPECT_TRUE(log->Contains("No Internet: Playing offline."));
  ASSERT_TRUE(check->offlineWarningPanel->activeSelf());
  // Choosing offline play first opens the warning. The test reads the offline flag after this
  // confirmation, which also closes both panels.
  Tap("Canvas/NoInternet/OfflineWarning/Card/ConfirmBtn");
  EXPECT_TRUE(game::GameState::isOfflinePlaying);
  EXPECT_FALSE(check->offlineWarningPanel->activeSelf());
  EXPECT_FALSE(check->noInternetPopUp->activeSelf());
}

// The settings panel's button: a player who chose offline play is online again once the check
// answers; without a connection the offline play stays.
TEST_F(SocialTest, TryOnlineInTheSettingsPanelEndsOfflinePlayWhenConnected) {
  struct Case {
    bool reachable;
    bool offlineAfter;
    const char* logLine;
  };
  const Case cases[] = {{true, false, "Settings: Internet connected."}, {false, true, "Settings: No Internet "}};
  game::BuildSettings::Current().connectivityCheckUrl = "cloud";
  game::SceneBuilder b(engine->activeScene());
  engine::GameObject* canvas = b.Canvas();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logLine);
    // Builds a new panel for each case; the old one is destroyed at the end of the round so that
    // the path used by Tap finds the new one.
    game::Settings* settings = game::BuildSettingsPanel(b, canvas);
    settings->gameObject->SetActive(true);
    Frames(1);
    // Set again in each round, because the connected case has just ended offline play.
    game::GameState::isOfflinePlaying = true;
    cloud->reachable = c.reachable;
    // Both records are emptied so that the count of one and the log line belong to this round
    // alone.
    cloud->calls.clear();
    log->Clear();
    Tap("Canvas/SettingsPanel/Card/TryOnlineBtn");
    Frames(3);
    EXPECT_EQ(cloud->Count("IsReachable"), 1);
    EXPECT_EQ(game::GameState::isOfflinePlaying, c.offlineAfter);
    EXPECT_TRUE(log->Contains(c.logLine));
    engine::Destroy(settings->gameObject);
    Frames(1);
  }
}

// --- Facebook

TEST_F(SocialTest, StartInitialisesOnceAndReportsTheState) {
  auto* c = MakeController();
  EXPECT_TRUE(facebook->initialized);
  EXPECT_NE(c->logMsg.find("OnInitCompleteCalled IsLoggedIn='False' IsInitialized='True'"),
            std::string::npos);
  // The second controller meets the same provider, already initialised by the first, and reports
  // that instead of the usual message.
  auto* again = MakeController();
  EXPECT_NE(again->logMsg.find("\nAlready Initialized."), std::string::npos);
}

TEST_F(SocialTest, LoginWithASessionSkipsTheDialogAndHandsOver) {
  facebook->loggedIn = true;
  auto* c = MakeController();
  // With a session present the login goes straight to the cloud with the session's token, without
  // asking the provider to log in. The profile and then the picture are requested as part of the
  // same hand-over.
  c->Login();
  Frames(3);
  EXPECT_EQ(facebook->logIns, 0);
  EXPECT_EQ(cloud->Count("LoginWithFacebook"), 1);
  EXPECT_EQ(cloud->lastToken, "fb-token");
  EXPECT_EQ(FBController::Username, "Ann");
  EXPECT_EQ(facebook->paths,
            (std::vector<std::string>{"/me?fields=id,first_name,picture.width(180).height(180)",
                                      "/me/picture?g&width=128&height=128"}));
  EXPECT_TRUE(log->Contains("PlayerPictureCallback: No Texture returned"));
  EXPECT_NE(c->logMsg.find("\nAlready loggedin"), std::string::npos);
}

TEST_F(SocialTest, LoginAnswers) {
  struct Case {
    const char* name;
    std::optional<game::FacebookLoginResult> answer;
    const char* logged;
    bool handedOver;
  };
  // Each row is one way the dialog can end. The raw result "{}" is enough for success, because the
  // fake only looks at whether that text is empty.
  const Case cases[] = {
      {"no result", std::nullopt, "\tNull Response", false},
      {"error", game::FacebookLoginResult{"denied", false, ""}, "\t--Error Response--", false},
      {"cancelled", game::FacebookLoginResult{"", true, ""}, "\tCancelled Response", false},
      {"empty", game::FacebookLoginResult{"", false, ""}, "\tEmpty Response", false},
      {"success", game::FacebookLoginResult{"", false, "{}"}, "\tSuccess Response", true},
  };
  auto* c = MakeController();
  for (const auto& k : cases) {
    // Ends any session so that Login has to ask the provider and does not take the shortcut for a
    // running one.
    facebook->loggedIn = false;
    facebook->loginAnswer = k.answer;
    // The client counts across all rounds, so the hand-over is measured as a difference.
    const int before = cloud->Count("LoginWithFacebook");
    c->logMsg.clear();
    c->Login();
    Frames(3);
    EXPECT_NE(c->logMsg.find(k.logged), std::string::npos) << k.name;
    EXPECT_EQ(cloud->Count("LoginWithFacebook") - before, k.handedOver ? 1 : 0) << k.name;
  }
  EXPECT_EQ(facebook->permissions, (std::vector<std::string>{"public_profile", "email", "user_friends"}));
}

TEST_F(SocialTest, LoginBeforeInitialisationDoesNothing) {
  auto* c = engine->activeScene().CreateRoot("Social")->AddComponent<FBController>();
  // No frame has run since the component was added, so the provider is not initialised yet. The
  // login must be refused with a message and not passed on.
  c->Login();  // before its Start
  EXPECT_NE(c->logMsg.find("\nNOT Initialized yet."), std::string::npos);
  EXPECT_EQ(facebook->logIns, 0);
}

TEST_F(SocialTest, LogoutStoresTheDefaultDisplayName) {
  auto* c = MakeController();
  // With no session nothing may be stored. The key is checked for absence first, so the "player"
  // found later must come from the second logout.
  c->Logout();
  EXPECT_NE(c->logMsg.find("\nyour are NOT loggedIn Yet."), std::string::npos);
  EXPECT_FALSE(engine::Prefs::HasKey("displayName"));
  facebook->loggedIn = true;
  c->Logout();
  EXPECT_FALSE(facebook->loggedIn);
  EXPECT_EQ(engine::Prefs::GetString("displayName"), "player");
  EXPECT_NE(c->logMsg.find("\nyour are loged out."), std::string::npos);
}

TEST_F(SocialTest, ProfileAnswersAfterTheScreenHasGoneStillSetTheName) {
  facebook->loggedIn = true;
  auto* c = MakeController();
  c->GetPlayerInfo();
  // The requests are still on their way when the controller goes. The name is static and belongs
  // to no controller, so the late reply can still set it.
  engine::Destroy(c->gameObject);
  Frames(4);
  EXPECT_EQ(FBController::Username, "Ann");
  EXPECT_TRUE(log->Contains("GetPlayerInfoCallback"));
}

TEST_F(SocialTest, UnreadableProfileRepliesLeaveTheNameAlone) {
  facebook->loggedIn = true;
  FBController::Username = "Old";
  auto* c = MakeController();
  // Four replies that hold no usable name: empty text, text that is not JSON, a number where a
  // string belongs, and a list where an object belongs. The earlier name must survive each of
  // them.
  for (const char* reply : {"", "not json", R"({"first_name":7})", R"(["Ann"])"}) {
    facebook->meJson = reply;
    c->GetPlayerInfo();
    Frames(3);
    EXPECT_EQ(FBController::Username, "Old") << reply;
  }
  // From here on a reply carries an error, which must turn up in the log.
  facebook->graphError = "graph down";
  c->GetPlayerInfo();
  Frames(3);
  EXPECT_TRUE(log->Contains("graph down"));
}

TEST_F(SocialTest, TheDevelopmentProviderSignsInTheNameTypedInItsDialog) {
  // Replaces the fake from SetUp, so the facebook pointer must not be used in this test.
  FBController::SetProvider(std::make_unique<game::DevFacebookProvider>());
  auto* c = MakeController();
  EXPECT_FALSE(FBController::IsLoggedIn());
  c->Login();
  Frames(1);
  ASSERT_NE(engine::GameObject::FindPath("DevFacebookDialog/Dialog/Card/SignIn"), nullptr);
  // Cancelling comes first to show that it removes the dialog and leaves no session behind, and
  // that the same controller can then open a new one.
  Tap("DevFacebookDialog/Dialog/Card/Cancel");
  Frames(2);
  EXPECT_NE(c->logMsg.find("\tCancelled Response"), std::string::npos);
  EXPECT_FALSE(FBController::IsLoggedIn());
  EXPECT_EQ(engine::GameObject::FindPath("DevFacebookDialog"), nullptr);

  c->Login();
  Frames(1);
  auto* field =
      engine::GameObject::FindPath("DevFacebookDialog/Dialog/Card/Name")->GetComponent<engine::InputField>();
  // The blanks around the name are trimmed. The token then carries "Ann" as the name and "dev-ann"
  // as the subject, the lower-case form behind a fixed prefix.
  field->SetText("  Ann ");
  Tap("DevFacebookDialog/Dialog/Card/SignIn");
  Frames(3);
  EXPECT_NE(c->logMsg.find("\tSuccess Response"), std::string::npos);
  ASSERT_TRUE(FBController::IsLoggedIn());
  EXPECT_EQ(FBController::Username, "Ann");
  EXPECT_EQ(cloud->Count("LoginWithFacebook"), 1);
  // Checks the token with the cloud's own verifier under default settings, so both sides have to
  // agree on the format. The clock gives microseconds and is divided down to the seconds passed
  // here.
  const auto identity = cloud::DevFacebookTokens::Verify(cloud->lastToken, cloud::CloudSettings{},
                                                         engine::Clock::NowUnixMicros() / 1'000'000);
  EXPECT_TRUE(identity.ok) << identity.reason;
  EXPECT_EQ(identity.subject, "dev-ann");
  EXPECT_EQ(identity.name, "Ann");
  EXPECT_EQ(log->Count(cloud->lastToken), 0) << "the token is never logged";
}

TEST_F(SocialTest, AnEmptyNameInTheDevelopmentDialogSignsNobodyIn) {
  FBController::SetProvider(std::make_unique<game::DevFacebookProvider>());
  auto* c = MakeController();
  c->Login();
  Frames(1);
  // The name field is left untouched. The dialog ends with an empty answer, which the controller
  // reports differently from a cancellation.
  Tap("DevFacebookDialog/Dialog/Card/SignIn");
  Frames(2);
  EXPECT_NE(c->logMsg.find("\tEmpty Response"), std::string::npos);
  EXPECT_FALSE(FBController::IsLoggedIn());
}

// --- Apple

TEST_F(SocialTest, AppleSignInIsUnavailableHereAndOnlyTheStoredFlagMoves) {
  // Stored before the component exists, because the controller reads the flag when it starts.
  engine::Prefs::SetInt("isAppleSignedIn", 1);
  auto* apple = engine->activeScene().CreateRoot("Apple")->AddComponent<game::AppleSignInController>();
  Frames(2);
  EXPECT_FALSE(game::AppleSignInController::IsSupported());
  EXPECT_TRUE(game::AppleSignInController::isAppleSignedIn);
  EXPECT_NE(apple->sb.find("this.SetupLoginMenuForUnsupportedPlatform("), std::string::npos);
  // No provider is installed in this test, so the request must end without any call to the cloud.
  apple->SignInWithApple();
  EXPECT_EQ(cloud->TotalCalls(), 0);
  // Signing out works without a provider, since it just clears the flag in memory and stores 0.
  apple->SignOutApple();
  EXPECT_FALSE(game::AppleSignInController::isAppleSignedIn);
  EXPECT_EQ(engine::Prefs::GetInt("isAppleSignedIn", -1), 0);
}

}  // namespace
