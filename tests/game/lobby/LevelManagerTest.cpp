/*
 * Drives the lobby screen's manager against a small hand-built canvas, so that each behaviour is
 * checked without loading the real lobby. Screen() builds the screen, a test then fills in panels
 * and labels, and Frames or Step lets start-up and timed work run before the results are read.
 * Much of what is checked lives in statics (rainbow colours, last room, shop tab, wallet), which
 * outlive a screen and are therefore reset around every test. The last test covers the wallet
 * labels in the same way.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/io/Http.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/lobby/LevelManager.h"
#include "game/lobby/ShowData.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/IAPManager.h"
#include "game/scenes/SceneBuilder.h"
#include "game/scenes/ShopPanel.h"
#include "game/session/BuildSettings.h"
#include "game/session/GameState.h"
#include "support/EngineTest.h"

using namespace engine;
using game::GameState;
using game::LevelManager;
using game::RoomTypes;

namespace {

class LevelManagerTest : public testsupport::EngineTest {
 protected:
  // The statics survive from one test to the next, so they are put back before any test code runs.
  // A test that needs other values must set them after this, and usually before the first frame,
  // when start-up reads them.
  void SetUp() override {
    EngineTest::SetUp();
    GameState::ResetStatics();
    LevelManager::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::BuildSettings::ResetStatics();
    game::IAPManager::ResetStatics();
    Http::ResetStatics();
    canvas = MakeCanvas();
  }
  void TearDown() override {
    Http::ResetStatics();
    EngineTest::TearDown();
    GameState::ResetStatics();
    LevelManager::ResetStatics();
  }
  // A screen with a background and a level manager, started.
  LevelManager* Screen(const Sprite* picture = nullptr) {
    GameObject* obj = canvas->AddChild("Screen");
    bg = obj->AddChild("BG")->AddComponent<Image>();
    // The image holds a plain pointer, so the caller must keep the sprite alive for as long as the
    // screen is in use.
    bg->sprite = picture;
    auto* lm = obj->AddComponent<LevelManager>();
    lm->BG = bg;
    // The start-up work runs on the next frame, not here. That gap lets a test assign labels and
    // panels to the returned manager before calling Frames(1).
    return lm;
  }
  GameObject* canvas = nullptr;
  Image* bg = nullptr;
};

TEST_F(LevelManagerTest, RainbowChannelsDriftAndTurnBackPastTheTop) {
  auto* lm = Screen();
  for (int step = 1; step <= 10; ++step) lm->StepColours();
  // All three channels start at 0.59 and differ only in step size: ten steps of 0.005, 0.007 and
  // 0.003 give 0.64, 0.66 and 0.62.
  EXPECT_NEAR(LevelManager::_colorR, 0.64f, 1e-4);
  EXPECT_NEAR(LevelManager::_colorG, 0.66f, 1e-4);
  EXPECT_NEAR(LevelManager::_colorB, 0.62f, 1e-4);

  // Each channel turns back the first time it passes 0.81: red at step 45, green at 32, blue at 74.
  struct Turn {
    const char* channel;
    float* step;
    int at;
  };
  // The colours are static, so a new screen alone would carry on from the ten steps above. The
  // turning points hold only when counted from 0.59.
  LevelManager::ResetStatics();
  auto* fresh = Screen();
  const Turn turns[] = {{"red", &fresh->_colorRAddval, 45},
                        {"green", &fresh->_colorGAddval, 32},
                        {"blue", &fresh->_colorBAddval, 74}};
  int turnedAt[3] = {0, 0, 0};
  // Eighty steps are enough for the slowest channel: blue needs 0.22 / 0.003 = 73.3, so it passes
  // the limit on step 74. Green needs 0.22 / 0.007 = 31.4, hence 32.
  for (int step = 1; step <= 80; ++step) {
    fresh->StepColours();
    // A channel turns when its step becomes negative. Only the first such step is recorded, since
    // the sign stays negative on the way down.
    for (int i = 0; i < 3; ++i)
      if (!turnedAt[i] && *turns[i].step < 0) turnedAt[i] = step;
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(turnedAt[i], turns[i].at) << turns[i].channel;
  EXPECT_GT(LevelManager::_colorR, 0) << "red is on its way down";
  EXPECT_LT(LevelManager::_colorR, 0.815f);
}

TEST_F(LevelManagerTest, ARainbowChannelBelowZeroTurnsUp) {
  auto* lm = Screen();
  // One step gives 0.002 - 0.003 = -0.001, just under zero, so this single call must both clamp
  // the colour and reverse the step.
  LevelManager::_colorB = 0.002f;
  lm->_colorBAddval = -0.003f;
  lm->StepColours();
  EXPECT_FLOAT_EQ(LevelManager::_colorB, 0) << "clamped";
  EXPECT_GT(lm->_colorBAddval, 0);
}

TEST_F(LevelManagerTest, TheRainbowRoomTintsTheBackgroundEveryTenthOfASecondAndResumesOnTheNextScreen) {
  GameState::RoomType = RoomTypes::None;
  // Theme 111 together with RoomTypes::None selects the rainbow, which needs no room picture.
  GameState::themeID = 111;
  Screen();
  Frames(1);
  // 0.59 * 255 = 150.45, so the untouched starting colour shows as 150 in each channel.
  EXPECT_EQ(bg->color, (Color{150, 150, 150, 255}));
  Step(1.02);
  // Saved before the screen is destroyed, to compare with what the next screen shows.
  float red = LevelManager::_colorR;
  // About ten steps in a second (a wait of a tenth can take six or seven frames).
  EXPECT_GT(red, 0.59f + 0.005f * 7);
  EXPECT_LT(red, 0.59f + 0.005f * 10 + 1e-4f);
  Destroy(bg->gameObject->parent());
  Frames(1);
  Screen();
  Frames(1);
  // The static colour outlives the destroyed screen. A red of 0.63, for example, gives 160.65 and
  // must show as 161 rather than going back to 150.
  EXPECT_EQ(bg->color.r, static_cast<unsigned char>(std::lround(red * 255)))
      << "the next screen starts where it stopped";
}

// A room's picture replaces the lobby's only if there is one and, for a theme room, the id is not
// negative. The tint goes with the picture: 204 is 0.8 of 255 and 179 is 0.7, while the lobby
// picture stays white.
TEST_F(LevelManagerTest, TheBackgroundShowsTheRoomLastPlayed) {
  auto lobbyPicture = std::make_shared<Sprite>();
  const Sprite* lobby = lobbyPicture.get();
  auto roomPicture = std::make_shared<Sprite>();
  struct Case {
    const char* name;
    RoomTypes type;
    int themeID;
    bool hasPicture;
    bool showsRoom;
    Color colour;
  };
  const Case cases[] = {
      {"a theme room", RoomTypes::None, 3, true, true, {204, 204, 204, 255}},
      {"a theme room without a picture", RoomTypes::None, 3, false, false, Color::White()},
      {"a negative theme id", RoomTypes::None, -1, true, false, Color::White()},
      {"a city", RoomTypes::Voyara, 0, true, true, {179, 179, 179, 250}},
      {"a city without a picture", RoomTypes::Voyara, 0, false, false, Color::White()},
  };
  for (const Case& c : cases) {
    GameState::RoomType = c.type;
    GameState::themeID = c.themeID;
    GameState::currentThemeBG = c.hasPicture ? roomPicture.get() : nullptr;
    // The room statics must be set before the screen's first frame, because the background is
    // chosen during start-up.
    auto* lm = Screen(lobby);
    Frames(1);
    EXPECT_EQ(bg->sprite, c.showsRoom ? roomPicture.get() : lobby) << c.name;
    EXPECT_EQ(bg->color, c.colour) << c.name;
    EXPECT_FALSE(lm->isCyclingColours()) << c.name;
    // Removed before the next case, so that only one screen is on the canvas at a time.
    Destroy(lm->gameObject);
    Frames(1);
  }
}

TEST_F(LevelManagerTest, PopupsAndTheShopOpenByIndex) {
  auto* lm = Screen();
  GameObject* first = canvas->AddChild("FirstPopup");
  GameObject* second = canvas->AddChild("SecondPopup");
  GameObject* shop = canvas->AddChild("Shop");
  for (GameObject* o : {first, second, shop}) o->SetActive(false);
  lm->popups = {first, second};
  lm->iapPanel = shop;

  lm->OpenPopup(1);
  EXPECT_TRUE(second->activeSelf());
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(log->Contains("pop up found:SecondPopup"));
  // Two pop-ups make 0 and 1 the valid indexes. 2 is the first one past the end, and -1 checks the
  // lower bound.
  for (int bad : {2, 7, -1}) {
    log->Clear();
    lm->OpenPopup(bad);
    EXPECT_TRUE(log->Contains("No pop up found.")) << bad;
  }
  lm->ClosePopup(1);
  EXPECT_FALSE(second->activeSelf());
  lm->ClosePopup(9);  // nothing there to close

  lm->OpenIAP(2);
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_EQ(game::IAPManager::activeWindowIndx, 2);
  lm->CloseIAP();
  EXPECT_FALSE(shop->activeSelf());
  // Tab 5 does not exist, so the shop still opens but the stored tab stays at 2.
  lm->OpenIAP(5);
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_EQ(game::IAPManager::activeWindowIndx, 2) << "the tab last used";
  // There is no pop-up 3 in the list, yet the index is still stored as the shop tab: the two uses
  // of the number are independent.
  lm->OpenPopup(3);
  EXPECT_EQ(game::IAPManager::activeWindowIndx, 3) << "a pop-up holding the shop opens on that tab";
}

// On the real shop: a tab outside 0 to 3 opens the shop on the tab last used, not on the gem packs.
TEST_F(LevelManagerTest, TheShopOpensOnTheAskedTabOrTheLastUsedOne) {
  struct Case {
    int first, then, shownTab;
  };
  // The first open stores a valid tab and the second asks for another. 5, -1 and 4 fall outside 0
  // to 3 and keep the first; {0, 2, 2} shows that a valid request does replace it.
  const Case cases[] = {{2, 5, 2}, {1, -1, 1}, {3, 4, 3}, {0, 2, 2}};
  game::SceneBuilder b(engine->activeScene());
  auto* lm = Screen();
  lm->iapPanel = game::BuildShopPanel(b, canvas);
  auto* shop = lm->iapPanel->GetComponent<game::IAPManager>();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.then));
    lm->OpenIAP(c.first);
    lm->CloseIAP();
    lm->OpenIAP(c.then);
    EXPECT_TRUE(lm->iapPanel->activeSelf());
    EXPECT_EQ(game::IAPManager::activeWindowIndx, c.shownTab);
    // Checking every panel also proves that the previous tab's panel was hidden, not just that the
    // right one is shown.
    for (int tab = 0; tab < static_cast<int>(shop->panels.size()); ++tab)
      EXPECT_EQ(shop->panels[static_cast<size_t>(tab)]->activeSelf(), tab == c.shownTab) << tab;
    lm->CloseIAP();
  }
}

TEST_F(LevelManagerTest, TheDebugLabelGetsTheStartScreensLog) {
  LevelManager::logMsg = "signed in\n";
  auto* lm = Screen();
  lm->logText = canvas->AddChild("Log")->AddComponent<Text>();
  lm->logText->text = "> ";
  // Start-up adds the stored log to the text already in the label. It has to run before the
  // handler call, or "more" would come first.
  Frames(1);
  lm->LogEventHandler("more");
  EXPECT_EQ(lm->logText->text, "> signed in\nmore");
}

class CountingTransport : public HttpTransport {
 public:
  // Atomic, so the count stays correct if requests run on a thread other than the test's.
  std::atomic<int> calls{0};
  HttpResponse Get(const std::string&) override {
    ++calls;
    HttpResponse r;
    // Filling in the error makes the request count as failed, which the manager takes as no
    // connection.
    r.error = "no route to host";
    return r;
  }
};

TEST_F(LevelManagerTest, NoConnectionAtStartShowsTheWarningUnlessPlayingOffline) {
  game::BuildSettings::Current().connectivityCheckUrl = "https://check.example/online";
  // The test keeps its own reference so that it can read and reset the counter after handing the
  // transport over.
  auto transport = std::make_shared<CountingTransport>();
  Http::SetTransport(transport);
  for (bool offline : {false, true}) {
    GameState::isOfflinePlaying = offline;
    auto* lm = Screen();
    lm->internetPanel = canvas->AddChild("NoInternet");
    lm->internetPanel->SetActive(false);
    transport->calls = 0;
    // The first frame starts the check, the wait lets the request finish, and the further frames
    // let the manager act on the answer.
    Frames(1);
    Http::WaitUntilIdle();
    Frames(2);
    // Offline play must skip the request altogether, not merely ignore its failure.
    EXPECT_EQ(transport->calls, offline ? 0 : 1) << (offline ? "offline" : "online");
    EXPECT_EQ(lm->internetPanel->activeSelf(), !offline) << (offline ? "offline" : "online");
    Destroy(lm->gameObject);
    Destroy(lm->internetPanel);
    Frames(1);
  }
}

TEST_F(LevelManagerTest, QuittingSaysSo) {
  auto* lm = Screen();
  lm->QuitGame();
  EXPECT_TRUE(log->Contains("Application is being Quit."));
}

TEST_F(LevelManagerTest, WalletLabelsRefreshSoonAfterStartThenEveryTwoSeconds) {
  game::MasterDataSaver::nGems = 7;
  game::MasterDataSaver::nBingoTickets = 3;
  auto* data = canvas->AddComponent<game::ShowData>();
  data->gemsText = canvas->AddChild("Gems")->AddComponent<Text>();
  data->bTicketsText = canvas->AddChild("Tickets")->AddComponent<Text>();
  Frames(1);
  EXPECT_EQ(data->gemsText->text, "7");
  EXPECT_EQ(data->bTicketsText->text, "3");
  game::MasterDataSaver::nGems = 5;
  Step(0.2);
  EXPECT_EQ(data->gemsText->text, "5") << "the first refresh comes a tenth of a second in";
  game::MasterDataSaver::nGems = 2;
  // This ends about 1.7 s after start. The refreshes come at about 0.1 s and 2.1 s, so the label
  // still shows 5; the next 0.6 s crosses the second one.
  Step(1.5);
  EXPECT_EQ(data->gemsText->text, "5") << "then two seconds apart";
  Step(0.6);
  EXPECT_EQ(data->gemsText->text, "2");
}

}  // namespace
