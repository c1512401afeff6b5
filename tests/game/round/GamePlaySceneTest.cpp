#include <cstdlib>
#include <string>

#include "RoundSceneFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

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
