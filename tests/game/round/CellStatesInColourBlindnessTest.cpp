#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/ColourVision.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/round/RoundSceneFixture.h"

namespace {

using engine::Color;
using engine::ColourVision;
using game::CardController;
using game::GameController;

// A card in the real round with a cell in each state, rendered as the player sees it and then
// as it looks to a viewer with protanopia, deuteranopia and tritanopia. Every two states must
// still differ in lightness over a good part of the cell (a shape or a mark, not a hue alone),
// since hue is what those viewers lose.
class CellStatesInColourBlindnessTest : public roundtest::RoundSceneTest {
 protected:
  struct Patch {
    int w = 0, h = 0;
    std::vector<Color> px;
  };

  // The rendered pixels under a cell's button.
  Patch Cut(const std::vector<uint32_t>& frame, engine::Button* cell) const {
    engine::Rect r;
    engine::EventSystem::ScreenRectOf(cell, r);
    Patch p;
    p.w = static_cast<int>(r.w);
    p.h = static_cast<int>(r.h);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const uint32_t v =
            frame[static_cast<std::size_t>(static_cast<int>(r.y) + y) * kWidth + static_cast<int>(r.x) + x];
        p.px.push_back({static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                        static_cast<unsigned char>(v >> 8), 255});
      }
    return p;
  }

  // CIE lightness, 0 to 100.
  static double Lightness(Color c) {
    auto lin = [](unsigned char v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
  }

  // The share of the cell where two states differ in lightness by a clearly visible step.
  static double LightnessDifference(const Patch& a, const Patch& b, const ColourVision::Kind* kind) {
    int differ = 0;
    const std::size_t n = std::min(a.px.size(), b.px.size());
    for (std::size_t i = 0; i < n; ++i) {
      const Color ca = kind ? ColourVision::Simulate(a.px[i], *kind) : a.px[i];
      const Color cb = kind ? ColourVision::Simulate(b.px[i], *kind) : b.px[i];
      differ += std::abs(Lightness(ca) - Lightness(cb)) > 12;
    }
    return n ? static_cast<double>(differ) / n : 0;
  }

  // The first cell of the card for which `want` holds, or nullptr.
  template <class F>
  engine::Button* FindCell(CardController* card, F want) {
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y)
        if (want(x, y)) return card->onBoardBtns[x][y];
    return nullptr;
  }
};

TEST_F(CellStatesInColourBlindnessTest, EveryCellStateStaysApartWithoutHue) {
  StartRound(1, 0, 2.0f);
  Frames(2);
  CardController* card = Cards().at(0);
  card->SetAPowerup(game::PowerUp::SingleDaub);  // a power-up daub
  card->SetAPowerup(game::PowerUp::InstantBingo);
  auto plainAndOpen = [card](int x, int y) {
    return card->BonusSpaces[x][y] == CardController::kPlain && !card->result.getValueFromResult(x, y) &&
           !card->ShowsDaubMark(x, y);
  };
  // A daub on a called number, as soon as one of the card's plain cells is called.
  ASSERT_TRUE(RunUntil(
      [&] {
        for (int i = 0; i < GameController::ballCalledIndex; ++i) {
          const game::Position p = card->FindNumber(GameController::callList[i]);
          if (p.x >= 0 && plainAndOpen(p.x, p.y)) {
            TapCell(card, p.x, p.y);
            return true;
          }
        }
        return false;
      },
      60));
  engine::Button* daubed = FindCell(card, [&](int x, int y) {
    return card->result.getValueFromResult(x, y) && card->CellImage(x, y)->sprite == card->daubSprite;
  });
  engine::Button* wrong = FindCell(card, [&](int x, int y) {
    return plainAndOpen(x, y) && !GameController::CheckIfBallCalled(card->onBoardNumbers[x][y]);
  });
  ASSERT_NE(wrong, nullptr);
  TapObject(wrong->gameObject);

  std::map<std::string, engine::Button*> cells = {
      {"plain", FindCell(card, plainAndOpen)},
      {"daubed", daubed},
      {"wrong daub", wrong},
      {"power-up daub",
       FindCell(card,
                [&](int x, int y) { return card->CellImage(x, y)->sprite == card->powerIconsOnCard[0]; })},
      {"chest",
       FindCell(card, [&](int x, int y) { return card->BonusSpaces[x][y] == CardController::kChest; })},
      {"key", FindCell(card, [&](int x, int y) { return card->BonusSpaces[x][y] == CardController::kKey; })},
      {"gem", FindCell(card, [&](int x, int y) { return card->BonusSpaces[x][y] == CardController::kGem; })},
      {"instant bingo",
       FindCell(card,
                [&](int x, int y) { return card->BonusSpaces[x][y] == CardController::kInstantBingo; })},
      {"free centre", card->onBoardBtns[2][2]},
  };
  for (const auto& [state, cell] : cells) ASSERT_NE(cell, nullptr) << state;

  // The same number on every cell that shows one, so that only the states tell the cells apart.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y)
      if (engine::Text* label = card->CellLabel(x, y); label && !label->text.empty()) label->text = "42";
  Frames(1);
  std::vector<uint32_t> frame;
  ASSERT_TRUE(platform->RenderToPixels(engine->drawList(), engine->clearColor, frame));

  std::map<std::string, Patch> patches;
  for (const auto& [state, cell] : cells) patches[state] = Cut(frame, cell);

  std::vector<const ColourVision::Kind*> views = {nullptr};
  for (const auto& kind : ColourVision::kAll) views.push_back(&kind);
  for (const ColourVision::Kind* view : views)
    for (auto a = patches.begin(); a != patches.end(); ++a)
      for (auto b = std::next(a); b != patches.end(); ++b) {
        const double share = LightnessDifference(a->second, b->second, view);
        EXPECT_GE(share, 0.08) << a->first << " and " << b->first << " look alike to "
                               << (view ? ColourVision::NameOf(*view) : "normal sight") << ": they differ on "
                               << std::lround(share * 100) << "% of the cell";
      }
}

TEST_F(CellStatesInColourBlindnessTest, CalledNumbersOnTheBoardStayApartWithoutHue) {
  StartRound(1, 0, 2.0f);
  Frames(2);
  ASSERT_TRUE(RunUntil([] { return GameController::ballCalledIndex >= 3; }, 30));
  Switcher()->SwitchAllNumberPanel();
  Frames(1);
  std::vector<uint32_t> frame;
  ASSERT_TRUE(platform->RenderToPixels(engine->drawList(), engine->clearColor, frame));

  // The board cell of a number, by its name; sampled inside its corner, clear of the number.
  auto background = [&](int number) {
    engine::GameObject* cell =
        engine::GameObject::FindPath("Canvas/AllNumberPanel/Grid/" + std::to_string(number));
    EXPECT_NE(cell, nullptr) << number;
    if (!cell) return Color{};
    engine::Vector2 corners[4];
    cell->transform().GetWorldCorners(corners);
    const auto* canvas = engine::GameObject::FindPath("Canvas")->GetComponent<engine::Canvas>();
    const engine::Vector2 a = canvas->CanvasToScreen(corners[0]), b = canvas->CanvasToScreen(corners[2]);
    const int x = static_cast<int>(std::min(a.x, b.x) + std::abs(b.x - a.x) * 0.2f);
    const int y = static_cast<int>(std::min(a.y, b.y) + std::abs(b.y - a.y) * 0.2f);
    const uint32_t v = frame[static_cast<std::size_t>(y) * kWidth + x];
    return Color{static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                 static_cast<unsigned char>(v >> 8), 255};
  };
  const int called = GameController::callList[0];
  int uncalled = 1;
  while (GameController::CheckIfBallCalled(uncalled)) ++uncalled;
  const Color on = background(called), off = background(uncalled);
  EXPECT_GT(std::abs(Lightness(on) - Lightness(off)), 20) << "normal sight";
  for (auto kind : ColourVision::kAll)
    EXPECT_GT(
        std::abs(Lightness(ColourVision::Simulate(on, kind)) - Lightness(ColourVision::Simulate(off, kind))),
        20)
        << ColourVision::NameOf(kind);
}

}  // namespace
