/*
 * Builds small pictures as lists of drawing commands, measured in fractions of a square box with y
 * growing downwards. Three helpers turn a position, size and colour into one command, and the
 * picture methods push such commands into a fresh sprite. Later shapes cover earlier ones, so the
 * push order is part of the picture: shadows and dark edges go in before the faces they set off.
 * Register() then stores the finished sprites under their resource paths.
 */
#include "game/art/RewardArt.h"

#include <cmath>
#include <numbers>

#include "engine/assets/Resources.h"
#include "game/art/ArtBook.h"
#include "game/ui/Palette.h"

namespace game {

using engine::Color;
using engine::DrawCommand;
using engine::Vector2;

namespace {

DrawCommand Rect(Vector2 centre, Vector2 size, Color colour, float radius = 0, float rotation = 0) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Rect;
  c.center = centre;
  c.size = size;
  c.color = colour;
  c.radius = radius;
  c.rotation = rotation;
  return c;
}

// With outline left at 0 the ellipse is filled; a positive value draws just a ring of that
// thickness.
DrawCommand Circle(Vector2 centre, Vector2 size, Color colour, float outline = 0) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Circle;
  c.center = centre;
  c.size = size;
  c.color = colour;
  c.outline = outline;
  return c;
}

// A centre of (0.5, 0.5) and a size of 1 by 1 make the polygon's frame the whole box, so corners
// are plain box fractions.
DrawCommand Polygon(std::vector<Vector2> points, Color colour) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Polygon;
  c.center = {0.5f, 0.5f};
  c.size = {1, 1};
  c.color = colour;
  c.points = std::move(points);
  return c;
}

constexpr Color kWood = Color::Hex(0x9a5a2c);
constexpr Color kWoodDark = Color::Hex(0x6e3c1c);
constexpr Color kBrass = Color::Hex(0xf2b632);

}  // namespace

std::shared_ptr<engine::Sprite> RewardArt::Key() {
  auto s = std::make_shared<engine::Sprite>();
  const Color gold = Palette::Gold, dark = Color::Hex(0xc98a12);
  // Drawn along a diagonal so the key reads at a glance.
  s->shapes.push_back(Rect({0.57f, 0.57f}, {0.13f, 0.62f}, dark, 0.04f, 45));
  // The shaft is 0.6 long around (0.55, 0.55), so at 45 degrees it runs from about 0.34 to 0.76 on
  // both axes. Its upper end is hidden by the round head pushed later.
  s->shapes.push_back(Rect({0.55f, 0.55f}, {0.12f, 0.6f}, gold, 0.04f, 45));
  s->shapes.push_back(Rect({0.72f, 0.82f}, {0.09f, 0.2f}, gold, 0.02f, -45));
  s->shapes.push_back(Rect({0.83f, 0.71f}, {0.09f, 0.16f}, gold, 0.02f, -45));
  s->shapes.push_back(Circle({0.31f, 0.31f}, {0.46f, 0.46f}, dark));
  s->shapes.push_back(Circle({0.3f, 0.3f}, {0.44f, 0.44f}, gold));
  s->shapes.push_back(Circle({0.3f, 0.3f}, {0.18f, 0.18f}, Palette::Deep));
  return s;
}

std::shared_ptr<engine::Sprite> RewardArt::Gem() {
  auto s = std::make_shared<engine::Sprite>();
  const Color light = Color::Hex(0x9be7ff), mid = Palette::Sky, dark = Color::Hex(0x1f7fc4);
  // The crown (top band) and the pavilion (the point below), each split into facets.
  s->shapes.push_back(Polygon({{0.28f, 0.18f}, {0.72f, 0.18f}, {0.94f, 0.4f}, {0.06f, 0.4f}}, mid));
  // Crown and pavilion meet at y = 0.4, and the inner facets meet there at x = 0.32 and 0.68. Move
  // a shared corner in every polygon that uses it, or gaps open.
  s->shapes.push_back(Polygon({{0.06f, 0.4f}, {0.94f, 0.4f}, {0.5f, 0.9f}}, dark));
  s->shapes.push_back(Polygon({{0.32f, 0.4f}, {0.68f, 0.4f}, {0.5f, 0.9f}}, mid));
  s->shapes.push_back(Polygon({{0.36f, 0.18f}, {0.64f, 0.18f}, {0.68f, 0.4f}, {0.32f, 0.4f}}, light));
  s->shapes.push_back(Circle({0.42f, 0.27f}, {0.1f, 0.06f}, Color::White().WithAlpha(200)));
  return s;
}

std::shared_ptr<engine::Sprite> RewardArt::PowerUp() {
  auto s = std::make_shared<engine::Sprite>();
  s->shapes.push_back(Circle({0.5f, 0.5f}, {0.96f, 0.96f}, Palette::Violet));
  s->shapes.push_back(Circle({0.5f, 0.5f}, {0.96f, 0.96f}, Color::White().WithAlpha(90), 0.05f));
  // A lightning bolt from two triangles.
  s->shapes.push_back(Polygon({{0.58f, 0.14f}, {0.3f, 0.56f}, {0.52f, 0.56f}}, Palette::Gold));
  // This is the first triangle turned half round about the centre: its tip (0.58, 0.14) becomes
  // (0.42, 0.86). The two overlap between y = 0.44 and 0.56, which joins them into one bolt.
  s->shapes.push_back(Polygon({{0.48f, 0.44f}, {0.7f, 0.44f}, {0.42f, 0.86f}}, Palette::Gold));
  return s;
}

std::shared_ptr<engine::Sprite> RewardArt::Chest(bool open) {
  auto s = std::make_shared<engine::Sprite>();
  s->shapes.push_back(Circle({0.5f, 0.9f}, {0.9f, 0.12f}, Color::Black().WithAlpha(70)));
  if (open) {
    // The lid thrown back, showing its dark inside, and the glow of the treasure.
    DrawCommand burst;
    burst.kind = DrawCommand::Kind::Polygon;
    burst.color = Color::Hex(0xffe27a);
    // Thirty-two points at steps of 11.25 degrees make one full turn with 16 rays. The count must
    // stay even, or two equal radii would meet where the outline closes.
    for (int i = 0; i < 32; ++i) {
      const float r = i % 2 == 0 ? 0.48f : 0.3f;
      const float a = i * std::numbers::pi_v<float> / 16;
      burst.points.push_back({0.5f + r * std::cos(a), 0.46f + r * std::sin(a)});
    }
    s->shapes.push_back(burst);
    s->shapes.push_back(Polygon({{0.14f, 0.44f}, {0.86f, 0.44f}, {0.8f, 0.18f}, {0.2f, 0.18f}}, kWoodDark));
    s->shapes.push_back(Rect({0.5f, 0.2f}, {0.6f, 0.06f}, kWood, 0.02f));
    s->shapes.push_back(Circle({0.38f, 0.5f}, {0.2f, 0.14f}, Palette::Gold));
    s->shapes.push_back(Circle({0.56f, 0.47f}, {0.22f, 0.16f}, kBrass));
    s->shapes.push_back(Circle({0.68f, 0.52f}, {0.16f, 0.12f}, Palette::Gold));
    s->shapes.push_back(Polygon(
        {{0.46f, 0.36f}, {0.54f, 0.36f}, {0.58f, 0.42f}, {0.5f, 0.5f}, {0.42f, 0.42f}}, Palette::Pink));
  } else {
    s->shapes.push_back(Rect({0.5f, 0.4f}, {0.8f, 0.3f}, kWoodDark, 0.4f));
    s->shapes.push_back(Rect({0.5f, 0.41f}, {0.76f, 0.26f}, kWood, 0.4f));
  }
  // The body's top edge is at 0.7 - 0.18 = 0.52. It covers the lower part of the coins when open
  // and, when closed, the bottom 0.03 of the lid, which ends at 0.55.
  s->shapes.push_back(Rect({0.5f, 0.7f}, {0.8f, 0.36f}, kWoodDark, 0.05f));
  s->shapes.push_back(Rect({0.5f, 0.69f}, {0.76f, 0.32f}, kWood, 0.04f));
  // Closed, the straps run from 0.32 to 0.88 over lid and body; open, they stay on the body, from
  // 0.52 to 0.86.
  for (float x : {0.26f, 0.74f})
    s->shapes.push_back(Rect({x, open ? 0.69f : 0.6f}, {0.08f, open ? 0.34f : 0.56f}, kBrass));
  s->shapes.push_back(Rect({0.5f, 0.56f}, {0.8f, 0.05f}, kBrass));
  s->shapes.push_back(Rect({0.5f, 0.6f}, {0.14f, 0.16f}, kBrass, 0.03f));
  s->shapes.push_back(Circle({0.5f, 0.59f}, {0.05f, 0.05f}, kWoodDark));
  return s;
}

std::shared_ptr<engine::Sprite> RewardArt::Daub() {
  auto s = std::make_shared<engine::Sprite>();
  s->shapes.push_back(Circle({0.5f, 0.5f}, {0.96f, 0.96f}, Palette::Card));
  s->shapes.push_back(Circle({0.5f, 0.5f}, {0.8f, 0.8f}, Palette::Pink.WithAlpha(220)));
  s->shapes.push_back(Circle({0.5f, 0.5f}, {0.8f, 0.8f}, Color::Hex(0xc2307a), 0.06f));
  s->shapes.push_back(Circle({0.38f, 0.36f}, {0.2f, 0.12f}, Color::White().WithAlpha(120)));
  return s;
}

std::shared_ptr<engine::Sprite> RewardArt::LevelBadge() {
  auto s = std::make_shared<engine::Sprite>();
  // Ribbons behind the medal.
  s->shapes.push_back(
      Polygon({{0.3f, 0.6f}, {0.46f, 0.66f}, {0.36f, 0.98f}, {0.28f, 0.88f}, {0.18f, 0.92f}}, Palette::Red));
  s->shapes.push_back(
      Polygon({{0.54f, 0.66f}, {0.7f, 0.6f}, {0.82f, 0.92f}, {0.72f, 0.88f}, {0.64f, 0.98f}}, Palette::Red));
  s->shapes.push_back(Circle({0.5f, 0.44f}, {0.8f, 0.8f}, Color::Hex(0xc98a12)));
  DrawCommand rays;
  rays.kind = DrawCommand::Kind::Polygon;
  rays.color = Palette::Gold;
  // Twelve tips lie at radius 0.4, level with the edge of the dark disc behind, so the darker gold
  // shows in the notches, where the radius drops to 0.35.
  for (int i = 0; i < 24; ++i) {
    const float r = i % 2 == 0 ? 0.4f : 0.35f;
    const float a = i * std::numbers::pi_v<float> / 12;
    rays.points.push_back({0.5f + r * std::cos(a), 0.44f + r * std::sin(a)});
  }
  s->shapes.push_back(rays);
  s->shapes.push_back(Circle({0.5f, 0.44f}, {0.56f, 0.56f}, Palette::Violet));
  s->shapes.push_back(Circle({0.5f, 0.44f}, {0.56f, 0.56f}, Color::White().WithAlpha(110), 0.03f));
  return s;
}

// A call builds the pictures anew and registers them without first asking whether a path is taken,
// unlike ThemeArt::Register().
void RewardArt::Register() {
  engine::Resources::RegisterSprite("Art/Reward/Key", Key());
  engine::Resources::RegisterSprite("Art/Reward/Gem", Gem());
  engine::Resources::RegisterSprite("Art/Reward/PowerUp", PowerUp());
  engine::Resources::RegisterSprite("Art/Reward/ChestClosed", Chest(false));
  engine::Resources::RegisterSprite("Art/Reward/ChestOpen", Chest(true));
  engine::Resources::RegisterSprite("Art/Reward/Daub", Daub());
  engine::Resources::RegisterSprite("Art/Reward/LevelBadge", LevelBadge());
  engine::Resources::RegisterSprite("Art/Reward/BingoBall", ArtBook::Ball(Palette::Red, "B"));
  engine::Resources::RegisterSprite("Art/Reward/MissingBall", ArtBook::Ball(Palette::Sky, "?"));
}

}  // namespace game
