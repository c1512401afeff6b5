/*
 * Checks how the lobby stretches sideways on screens wider than 16:9. The layout tests open the
 * lobby at a chosen screen size, lay it out, and read positions, widths and font sizes back
 * through canvas paths. One compares those numbers with the ones measured at 1920 x 1080; the
 * other looks at the finished boxes for overlaps and for parts beyond the screen edge. OpenAt sets
 * the screen size first, so the lobby is opened and laid out for that size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "engine/ui/Text.h"
#include "game/lobby/LobbySpread.h"

namespace {

struct Box {
  float left, right, bottom, top;
};

class LobbySpreadTest : public LobbyFixture {
 protected:
  void OpenAt(int width, int height) {
    platform->SetScreenSize(width, height);
    OpenLobby();
    engine->Layout();
  }
  // Corners 0 and 2 lie diagonally opposite, so the smaller and larger of their coordinates give
  // the box. A missing path fails the test without stopping it, and the box is then all zeros.
  Box BoxOf(const std::string& path) const {
    engine::GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    engine::Vector2 c[4];
    o->transform().GetWorldCorners(c);
    return {std::min(c[0].x, c[2].x), std::max(c[0].x, c[2].x), std::min(c[0].y, c[2].y),
            std::max(c[0].y, c[2].y)};
  }
  // Every spread object's canvas box and every text's size, at the current screen size.
  std::vector<std::string> Paths() const {
    // Paths are kept rather than pointers because OpenAt opens the lobby again, and the same
    // objects are then looked up by path.
    std::vector<std::string> paths;
    for (const char* group : {"Canvas/Lobby", "Canvas/TopBar", "Canvas/Lobby/ThemeRooms"})
      for (const auto& child : Find(group)->children())
        if (child->activeSelf()) paths.push_back(std::string(group) + "/" + child->PathStep());
    return paths;
  }
  std::map<std::string, float> FontSizes() const {
    std::map<std::string, float> sizes;
    // Walks both trees with a stack, inactive objects included, so texts in hidden parts are
    // compared too.
    std::vector<engine::GameObject*> todo{Find("Canvas/Lobby"), Find("Canvas/TopBar")};
    while (!todo.empty()) {
      engine::GameObject* o = todo.back();
      todo.pop_back();
      if (auto* t = o->GetComponent<engine::Text>()) sizes[o->Path()] = t->fontSize;
      for (const auto& c : o->children()) todo.push_back(c.get());
    }
    return sizes;
  }
};

TEST_F(LobbySpreadTest, TheFactorFollowsTheWidthBetweenItsBounds) {
  // 2337 / 1920 is about 1.217 and lies between the bounds. 1440 would give 0.75 and is held at 1;
  // 4000 would give 2.08 and is held at 1.5.
  const struct {
    float width, factor;
  } cases[] = {{1440, 1}, {1920, 1}, {2337, 2337 / 1920.0f}, {2880, 1.5f}, {4000, 1.5f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(game::LobbySpread::FactorFor(c.width), c.factor) << c.width;
}

// 16:9 and 4:3 keep the lobby exactly as it is built; a phone's wider screen spreads it.
TEST_F(LobbySpreadTest, OnlyScreensWiderThanSixteenByNineSpreadTheLobby) {
  OpenAt(1920, 1080);
  std::map<std::string, engine::Vector2> built;
  std::vector<std::string> paths = Paths();
  ASSERT_GT(paths.size(), 20u);
  for (const auto& path : paths) {
    const auto& rt = Find(path)->transform();
    // The vector is just a pair here: x holds the position and y holds the width, not a height.
    built[path] = {rt.anchoredPosition.x, rt.sizeDelta.x};
  }
  const auto fonts = FontSizes();

  OpenAt(2048, 1536);
  for (const auto& path : paths) {
    const auto& rt = Find(path)->transform();
    EXPECT_EQ(rt.anchoredPosition.x, built[path].x) << path;
    EXPECT_EQ(rt.sizeDelta.x, built[path].y) << path;
  }

  // 844 x 390 at 3 device pixels: 2532 x 1170, about 2337 units across.
  OpenAt(2532, 1170);
  // The width in units is about 2337.2, so the factor is about 1.217: an object built at x = 500
  // should now sit near 608.6.
  const float f = game::LobbySpread::FactorFor(2532 * 1080 / 1170.0f);
  // With a factor near 1 the checks below would pass even if nothing had spread.
  ASSERT_GT(f, 1.15f);
  for (const auto& path : paths) {
    const auto& rt = Find(path)->transform();
    EXPECT_NEAR(rt.anchoredPosition.x, built[path].x * f, 0.01f) << path << " moves apart";
  }
  const std::string firstTile =
      "Canvas/Lobby/ThemeRooms/" + Find("Canvas/Lobby/ThemeRooms")->GetChild(0)->PathStep();
  for (const std::string& path : {firstTile, std::string("Canvas/Lobby/CityTourCard")}) {
    EXPECT_NEAR(Find(path)->transform().sizeDelta.x, built[path].y * f, 0.01f) << path << " widens";
  }
  EXPECT_EQ(FontSizes(), fonts) << "text sizes stay";
}

// Spread at the widest, the tiles still do not touch, the cards stay on screen, the pictures
// still cover their windows.
TEST_F(LobbySpreadTest, ASpreadLobbyStaysTidy) {
  for (int width : {2340, 3200}) {
    SCOPED_TRACE(width);
    OpenAt(width, 1080);
    // At a height of 1080 one pixel is one unit. The lobby stops growing at the largest factor, so
    // 3200 is checked against a half width of 1440, while 2340 uses its own half, 1170.
    const float half = std::min<float>(width, 1920 * game::LobbySpread::kMaxFactor) / 2;
    std::vector<Box> tiles;
    for (const auto& tile : Find("Canvas/Lobby/ThemeRooms")->children()) {
      const std::string path = "Canvas/Lobby/ThemeRooms/" + tile->PathStep();
      tiles.push_back(BoxOf(path));
      const Box window = BoxOf(path + "/Preview"), picture = BoxOf(path + "/Preview/Picture");
      EXPECT_LE(picture.left, window.left + 0.01f) << path;
      EXPECT_GE(picture.right, window.right - 0.01f) << path;
      EXPECT_LE(picture.bottom, window.bottom + 0.01f) << path;
      EXPECT_GE(picture.top, window.top - 0.01f) << path;
    }
    ASSERT_EQ(tiles.size(), 8u);
    for (size_t i = 0; i < tiles.size(); ++i)
      for (size_t j = i + 1; j < tiles.size(); ++j) {
        // The comparisons are strict, so tiles that merely share an edge count as overlapping.
        const bool apart = tiles[i].right < tiles[j].left || tiles[j].right < tiles[i].left ||
                           tiles[i].top < tiles[j].bottom || tiles[j].top < tiles[i].bottom;
        EXPECT_TRUE(apart) << "tiles " << i << " and " << j << " overlap";
      }
    const Box card = BoxOf("Canvas/Lobby/CityTourCard");
    float gridRight = -1e9f;
    for (const Box& t : tiles) gridRight = std::max(gridRight, t.right);
    EXPECT_LT(gridRight, card.left) << "the tiles stay clear of the city tour";
    EXPECT_LE(card.right, half) << "the card stays on screen";
    EXPECT_LE(BoxOf("Canvas/TopBar/SettingsBtn").right, half);
    EXPECT_GE(BoxOf("Canvas/TopBar/Level").left, -half);
  }
}

}  // namespace
