#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "RoundSceneFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/CardArt.h"
#include "game/round/OnlinePlayers.h"

namespace {

using roundtest::RoundSceneTest;

class GamePlaySceneTest : public RoundSceneTest {
 protected:
  // Saves a picture of the screen when BINGO_SHOTS names a folder (for looking at the layout).
  void Shot(const std::string& name) {
    const char* dir = std::getenv("BINGO_SHOTS");
    if (!dir) return;
    platform->SaveScreenshot(engine->drawList(), engine->clearColor, std::string(dir) + "/" + name + ".png");
  }

  // Every active button of the screen: big enough for a finger and inside the visible width.
  void ExpectButtonsFit(float visibleWidth) {
    engine->Layout();
    std::vector<engine::Button*> buttons;
    engine::GameObject::FindPath("Canvas")->GetComponentsInChildren(buttons);
    ASSERT_FALSE(buttons.empty());
    for (engine::Button* button : buttons) {
      const std::string name = button->gameObject->name;
      // The card cells follow the card's grid; they are checked against the card below.
      if (name == "Cell") continue;
      engine::Vector2 c[4];
      button->transform().GetWorldCorners(c);
      // The card pairs not in view are parked below the screen on purpose.
      if (c[1].y < -540) continue;
      const float w = c[2].x - c[0].x, h = c[1].y - c[0].y;
      EXPECT_GE(w, 110) << name;
      EXPECT_GE(h, 110) << name;
      EXPECT_GE(c[0].x, -visibleWidth / 2) << name;
      EXPECT_LE(c[2].x, visibleWidth / 2) << name;
      EXPECT_GE(c[0].y, -540) << name;
      EXPECT_LE(c[1].y, 540) << name;
    }
  }
};

TEST_F(GamePlaySceneTest, PhoneAndTabletLayoutsKeepTheirControlsOnScreen) {
  struct Case {
    const char* scene;
    int width, height;
    float visibleWidth;
  };
  const Case cases[] = {{"GamePlay", 1920, 1080, 1880}, {"GamePlayTab", 2048, 1536, 1440}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    platform->SetScreenSize(c.width, c.height);
    StartRound(8, 0, 5, c.scene);
    Step(0.1);
    ExpectButtonsFit(c.visibleWidth);
    // The tablet's canvas is 1440 units wide: the scene's own layout must not need more.
    auto* canvas = engine::GameObject::FindPath("Canvas")->GetComponent<engine::Canvas>();
    EXPECT_NEAR(canvas->transform().ComputedSize().x, c.width * 1080.0f / c.height, 1.0f);
    // A cell is a finger's width on every layout.
    const auto* cell = Cards()[0]->onBoardBtns[0][0];
    EXPECT_GE(cell->transform().ComputedSize().x, 80);
    Shot(std::string(c.scene) + "-start");
  }
}

}  // namespace

namespace {

struct WorldRect {
  float left, right, bottom, top;
};

WorldRect RectOf(const engine::GameObject* o) {
  engine::Vector2 c[4];
  o->transform().GetWorldCorners(c);
  return {c[0].x, c[2].x, c[0].y, c[1].y};
}

struct LayoutCase {
  const char* scene;
  int width, height;
  float visibleWidth;  // canvas units across the narrowest screen the layout is used on
};
const LayoutCase kLayouts[] = {
    {"GamePlay", 1920, 1080, 1890}, {"GamePlay", 1280, 720, 1890}, {"GamePlayTab", 2048, 1536, 1440}};

// The called-number board keeps its B-I-N-G-O discs and its grid inside the panel's rim.
TEST_F(GamePlaySceneTest, TheBoardsLettersAndNumbersStayInsideItsPanel) {
  for (const auto& c : kLayouts) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.width));
    platform->SetScreenSize(c.width, c.height);
    StartRound(2, 0, 60, c.scene);
    Switcher()->SwitchAllNumberPanel();
    engine->Layout();
    engine::GameObject* panel = engine::GameObject::FindPath("Canvas/AllNumberPanel");
    ASSERT_NE(panel, nullptr);
    const WorldRect board = RectOf(panel);
    std::vector<engine::GameObject*> parts;
    for (const char* letter : {"B", "I", "N", "G", "O"})
      parts.push_back(engine::GameObject::FindPath(std::string("Canvas/AllNumberPanel/Row") + letter));
    parts.push_back(engine::GameObject::FindPath("Canvas/AllNumberPanel/Grid"));
    for (engine::GameObject* part : parts) {
      ASSERT_NE(part, nullptr);
      const WorldRect r = RectOf(part);
      EXPECT_GE(r.left, board.left + 6) << part->name;
      EXPECT_LE(r.right, board.right - 6) << part->name;
    }
  }
}

// The tray shows the five slots of called balls whole (a landed ball is 0.22 smaller) and nothing
// of the sixth one, where the oldest ball waits until the next slide takes it away.
TEST_F(GamePlaySceneTest, TheBallTrayShowsFiveWholeBallsAndHidesTheSixth) {
  for (const auto& c : kLayouts) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.width));
    platform->SetScreenSize(c.width, c.height);
    StartRound(8, 0, 5, c.scene);
    engine->Layout();
    game::GameController* gc = Controller();
    ASSERT_EQ(gc->emptyGOList.size(), 6u);
    const WorldRect tray = RectOf(gc->parentPanel);
    // A ball's size, from the template, in world units.
    engine::GameObject* probe = engine::Instantiate(gc->ballTemplate, gc->parentPanel);
    engine->Layout();
    const float half = (RectOf(probe).right - RectOf(probe).left) / 2;
    const float landedHalf = half * (1 - gc->makeBallSmallByPercent);
    engine::Destroy(probe);
    // emptyGOList[5] is the first slot, [0] the one beyond the fifth.
    for (int k = 1; k < 6; ++k) {
      const float x = gc->emptyGOList[k]->transform().position().x;
      EXPECT_GE(x - landedHalf, tray.left) << "slot " << 6 - k;
      EXPECT_LE(x + landedHalf, tray.right) << "slot " << 6 - k;
    }
    EXPECT_GE(gc->emptyGOList[0]->transform().position().x - landedHalf, tray.right)
        << "the sixth ball shows";
    const float spawn = gc->goSpawnPoint->transform().position().x;
    EXPECT_GE(spawn - half, tray.left);
    // The board button and the power-up bar begin after the tray.
    EXPECT_GT(RectOf(engine::GameObject::FindPath("Canvas/PowerupBar")).left, tray.right);
    if (std::string(c.scene) == "GamePlay") {
      EXPECT_GT(RectOf(engine::GameObject::FindPath("Canvas/BoardBtn")).left, tray.right);
    }
  }
}

// Everything of the power-up bar stays on screen, the full-bar glow too while it turns (its stars
// reach 0.6 of its size from its centre).
TEST_F(GamePlaySceneTest, ThePowerupBarStaysInsideTheScreen) {
  for (const auto& c : kLayouts) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.width));
    platform->SetScreenSize(c.width, c.height);
    StartRound(2, 0, 5, c.scene);
    game::PowerupBar* bar = Controller()->powerupBar;
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 4; ++i) bar->IncreasePowerupBarCompletion();
    Frames(2);
    engine->Layout();
    std::vector<engine::Image*> images;
    engine::GameObject::FindPath("Canvas/PowerupBar")->GetComponentsInChildren(images);
    bool sawGlow = false;
    for (engine::Image* image : images) {
      engine::Vector2 corner[4];
      image->transform().GetWorldCorners(corner);
      float right = std::max({corner[0].x, corner[1].x, corner[2].x, corner[3].x});
      if (image->gameObject->name == "PowerupFullFx") {
        sawGlow = true;
        const float cx = (corner[0].x + corner[2].x) / 2;
        const float size = std::hypot(corner[3].x - corner[0].x, corner[3].y - corner[0].y);
        right = cx + 0.6f * size;
      }
      EXPECT_LE(right, c.visibleWidth / 2) << image->gameObject->name;
    }
    EXPECT_TRUE(sawGlow);
  }
}

// Places of every length stay inside the coloured face of their disc.
TEST_F(GamePlaySceneTest, PlacesOfEveryLengthFitTheirDisc) {
  platform->SetScreenSize(1280, 720);
  StartRound(1, 0, 5);
  auto* players = engine::GameObject::FindWithTag("GameplayScripts")->GetComponent<game::OnlinePlayers>();
  for (int place : {1, 9, 42, 123, 1000}) {
    SCOPED_TRACE(place);
    players->_bingoPlacedIndx = place - 1;
    players->PlaceOpponentBingo();
    Frames(1);
    engine::GameObject* entry = players->entries().back().get();
    ASSERT_NE(entry, nullptr);
    auto* label = entry->Find("PositionText")->GetComponent<engine::Text>();
    ASSERT_EQ(label->text, std::to_string(place));
    const float size = label->EffectiveFontSize();
    const engine::Vector2 drawn = platform->MeasureText(label->text, size, label->bold);
    const float face = 0.84f * entry->Find("Badge")->transform().ComputedSize().x;
    EXPECT_LE(drawn.x, face);
    EXPECT_GE(size, 12);
  }
}

// The crowd's captions keep a readable size on the smallest phone screen: their drawn letters are
// at least 14 pixels (the size after the line is shrunk to its box).
TEST_F(GamePlaySceneTest, CrowdCaptionsStayReadable) {
  const LayoutCase cases[] = {{"GamePlay", 1280, 720, 1890}, {"GamePlayTab", 2048, 1536, 1440}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    platform->SetScreenSize(c.width, c.height);
    StartRound(1, 0, 5, c.scene);
    engine->Layout();
    const float pixelsPerUnit = c.height / 1080.0f;
    for (const char* path : {"Canvas/OnlinePlayers/OnlinePanel/Players/Caption",
                             "Canvas/OnlinePlayers/OnlinePanel/Cards/Caption"}) {
      auto* label = engine::GameObject::FindPath(path)->GetComponent<engine::Text>();
      const float size = label->EffectiveFontSize();
      const engine::Vector2 m = platform->MeasureText(label->text, size, label->bold);
      const float box = label->transform().ComputedSize().x;
      const float drawn = size * std::min(1.0f, box / m.x) * pixelsPerUnit;
      EXPECT_GE(drawn, 14) << path;
    }
  }
}

// The backdrop is stretched to every screen, so it carries no round shapes to stretch.
TEST(RoundBackdropTest, HasNothingRoundToStretch) {
  const auto sprite = game::CardArt::Background();
  for (const auto& shape : sprite->shapes) EXPECT_NE(shape.kind, engine::DrawCommand::Kind::Circle);
}

}  // namespace

namespace {

// The arrows step through the card one cell per press, daubed cells and the free centre included,
// so a player who counts presses lands on the number they meant; Enter on a daubed cell does
// nothing.
TEST_F(GamePlaySceneTest, TheArrowsStepOneCellAtATimeAcrossDaubedCells) {
  StartRound(1, 0, 60);
  game::CardController* card = Cards()[0];
  game::GameController::callList.insert(
      game::GameController::callList.begin() + game::GameController::ballCalledIndex,
      card->onBoardNumbers[1][2]);
  game::GameController::ballCalledIndex += 1;
  Frames(1);
  TapCell(card, 1, 2);
  Frames(1);
  ASSERT_FALSE(card->onBoardBtns[1][2]->interactable) << "the cell is daubed";
  const int daubs = game::Summary::nDaubs;

  auto key = [this](engine::KeyCode k) {
    engine::InputEvent down;
    down.kind = engine::InputEvent::Kind::KeyDown;
    down.key = k;
    platform->PushEvent(down);
    engine::InputEvent up = down;
    up.kind = engine::InputEvent::Kind::KeyUp;
    platform->PushEvent(up);
    Frames(1);
  };
  engine->events().SetFocus(card->onBoardBtns[0][2]);
  for (int x = 1; x <= 3; ++x) {
    key(engine::KeyCode::Right);
    EXPECT_EQ(engine->events().focused(), card->onBoardBtns[x][2]) << "press " << x;
  }
  key(engine::KeyCode::Left);
  key(engine::KeyCode::Left);
  ASSERT_EQ(engine->events().focused(), card->onBoardBtns[1][2]);
  key(engine::KeyCode::Enter);
  EXPECT_EQ(game::Summary::nDaubs, daubs);
  EXPECT_EQ(game::Summary::badDaubs, 0);
}

}  // namespace
