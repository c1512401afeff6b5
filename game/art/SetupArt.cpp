/*
 * Composes the setup pictures from filled and outlined shapes, pushed back to front into a new
 * sprite. Coordinates are box fractions, so in the 3:2 pictures whatever must look round has its
 * width scaled by 2/3. Cards() works out the rows and spacing and leaves each card to MiniCard();
 * Register() names the results.
 */
#include "game/art/SetupArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/assets/Resources.h"
#include "game/art/ShapeKit.h"
#include "game/ui/Palette.h"

namespace game {

using engine::Color;
using engine::DrawCommand;
using engine::Vector2;

namespace {

using shapekit::Shape;


DrawCommand Rect(Vector2 centre, Vector2 size, Color colour, float radius = 0) {
  return Shape(DrawCommand::Kind::Rect, centre, size, colour, radius);
}

DrawCommand Circle(Vector2 centre, Vector2 size, Color colour) {
  return Shape(DrawCommand::Kind::Circle, centre, size, colour);
}

DrawCommand Polygon(std::vector<Vector2> points, Color colour) {
  DrawCommand c = Shape(DrawCommand::Kind::Polygon, {0.5f, 0.5f}, {1, 1}, colour);
  c.points = std::move(points);
  return c;
}

// Height over width of the card pictures' box: unit-box widths are scaled by it to stay round.
constexpr float kBoxAspect = 2.0f / 3.0f;

// One miniature bingo card: a cream face under a coloured header, with a 3 x 3 grid of dots
// and a daubed centre.
void MiniCard(std::vector<DrawCommand>& out, Vector2 centre, Vector2 size, int colourIndex) {
  const float r = 0.06f;
  out.push_back(
      Rect({centre.x + size.x * 0.04f, centre.y + size.y * 0.05f}, size, Color::Black().WithAlpha(80), r));
  out.push_back(Rect(centre, size, Palette::Card, r));
  const float headerH = size.y * 0.24f;
  // The header's centre is half its own height below the card's top edge, so the two top edges
  // coincide: a card 0.7 tall at y = 0.5 has its header from 0.15 to 0.318.
  out.push_back(Rect({centre.x, centre.y - size.y / 2 + headerH / 2}, {size.x, headerH},
                     Palette::Column(colourIndex), r));
  const float gx = size.x * 0.26f, gy = size.y * 0.2f;
  const Vector2 gridCentre{centre.x, centre.y + size.y * 0.12f};
  for (int row = -1; row <= 1; ++row)
    for (int col = -1; col <= 1; ++col) {
      const bool daubed = row == 0 && col == 0;
      // The daubed dot is larger yet stays clear of its neighbours: in card heights, the half
      // sizes 0.095 + 0.06 = 0.155 fit within the row spacing of 0.2.
      const float d = size.y * (daubed ? 0.19f : 0.12f);
      out.push_back(Circle({gridCentre.x + col * gx, gridCentre.y + row * gy}, {d * kBoxAspect, d},
                           daubed ? Palette::Pink : Color::Hex(0xc9c3d9)));
    }
}

}  // namespace

std::shared_ptr<engine::Sprite> SetupArt::Cards(int count) {
  auto s = std::make_shared<engine::Sprite>();
  // A count outside 1 to 8 is pulled to the nearer end, so 0 still draws one card.
  count = std::clamp(count, 1, 8);
  // Up to four in a row; more go in two rows. A row that does not fit fans its cards out, each
  // one overlapping the one before, like a hand of cards.
  const int rows = count > 4 ? 2 : 1;
  // Rounds up, so the first row takes the odd card: 5 cards give (5 + 1) / 2 = 3, then 2.
  const int perRow = (count + rows - 1) / rows;
  const float cardH = rows == 1 ? 0.7f : 0.44f;
  const float cardW = cardH * kBoxAspect * 0.82f;
  const float gap = 0.04f, room = 0.96f;
  int placed = 0;
  for (int row = 0; row < rows; ++row) {
    const int inRow = std::min(perRow, count - placed);
    float step = cardW + gap;
    // Three cards of width 0.383 would need 1.228, over the 0.96 allowed, so the step drops to
    // (0.96 - 0.383) / 2 = 0.289 and the row fills the room exactly. Testing inRow > 1 first
    // avoids dividing by zero.
    if (inRow > 1 && inRow * cardW + (inRow - 1) * gap > room) step = (room - cardW) / (inRow - 1);
    const float rowW = cardW + (inRow - 1) * step;
    const float y = rows == 1 ? 0.5f : (row == 0 ? 0.26f : 0.74f);
    for (int i = 0; i < inRow; ++i) {
      // Measuring from half the row's width keeps a shorter second row centred. placed runs on
      // across the rows and doubles as the colour index, 0 to 7.
      MiniCard(s->shapes, {0.5f - rowW / 2 + cardW / 2 + i * step, y}, {cardW, cardH}, placed);
      ++placed;
    }
  }
  return s;
}

std::shared_ptr<engine::Sprite> SetupArt::Lock() {
  auto s = std::make_shared<engine::Sprite>();
  const Color body = Palette::Gold, dark = Color::Hex(0xb9851a);
  // The shackle is a full ring from y = 0.11 to 0.61; the body pushed after it hides what lies
  // below about 0.4, leaving an arch.
  DrawCommand shackle = Circle({0.5f, 0.36f}, {0.52f, 0.5f}, Color::Hex(0xd7dbe8));
  shackle.outline = 0.1f;
  s->shapes.push_back(shackle);
  s->shapes.push_back(Rect({0.5f, 0.69f}, {0.8f, 0.56f}, dark, 0.14f));
  s->shapes.push_back(Rect({0.5f, 0.66f}, {0.8f, 0.52f}, body, 0.14f));
  s->shapes.push_back(Circle({0.5f, 0.62f}, {0.16f, 0.16f}, Palette::Ink));
  s->shapes.push_back(Rect({0.5f, 0.72f}, {0.07f, 0.16f}, Palette::Ink, 0.03f));
  return s;
}

std::shared_ptr<engine::Sprite> SetupArt::Ticket() {
  auto s = std::make_shared<engine::Sprite>();
  s->shapes.push_back(Rect({0.52f, 0.54f}, {0.94f, 0.8f}, Color::Black().WithAlpha(70), 0.14f));
  s->shapes.push_back(Rect({0.5f, 0.5f}, {0.94f, 0.8f}, Palette::Orange, 0.14f));
  DrawCommand rim = Rect({0.5f, 0.5f}, {0.84f, 0.64f}, Palette::Gold, 0.1f);
  rim.outline = 0.05f;
  s->shapes.push_back(rim);
  // The tear-off line between the stub and the ticket.
  for (int i = 0; i < 5; ++i)
    s->shapes.push_back(Rect({0.3f, 0.26f + i * 0.12f}, {0.035f, 0.07f}, Palette::Card.WithAlpha(200)));
  DrawCommand star;
  star.kind = DrawCommand::Kind::Polygon;
  star.color = Palette::Card;
  // Ten points alternate between tip and notch, starting straight up because y grows downwards:
  // the first is at (0.64, 0.26).
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 == 0 ? 0.26f : 0.11f;
    const float a = -std::numbers::pi_v<float> / 2 + i * std::numbers::pi_v<float> / 5;
    // The box is wider than tall: squeeze x so the star stays round on screen.
    star.points.push_back({0.64f + r * std::cos(a) * (2.0f / 3.0f), 0.52f + r * std::sin(a)});
  }
  s->shapes.push_back(star);
  return s;
}

std::shared_ptr<engine::Sprite> SetupArt::Gear() {
  auto s = std::make_shared<engine::Sprite>();
  const Color metal = Color::Hex(0xe4e7f5);
  // Eight square teeth around the wheel: the outline steps between two radii.
  DrawCommand wheel;
  wheel.kind = DrawCommand::Kind::Polygon;
  wheel.color = metal;
  const int teeth = 8;
  const float step = 2 * std::numbers::pi_v<float> / teeth;
  for (int i = 0; i < teeth; ++i) {
    const float a = i * step;
    // With a step of 45 degrees, the first tooth rises from 0 to 5.4 degrees, keeps the outer
    // radius to 20.25 and is down at 25.65. A straight edge to 45 forms the gap.
    const float corners[4][2] = {
        {0.36f, a}, {0.48f, a + step * 0.12f}, {0.48f, a + step * 0.45f}, {0.36f, a + step * 0.57f}};
    for (const auto& [r, angle] : corners)
      wheel.points.push_back({0.5f + r * std::cos(angle), 0.5f + r * std::sin(angle)});
  }
  s->shapes.push_back(wheel);
  s->shapes.push_back(Circle({0.5f, 0.5f}, {0.3f, 0.3f}, Palette::Deep));
  return s;
}

std::shared_ptr<engine::Sprite> SetupArt::Speaker(bool on) {
  auto s = std::make_shared<engine::Sprite>();
  s->shapes.push_back(Rect({0.5f, 0.5f}, {1, 1}, on ? Palette::Green : Color::Hex(0x6b6f8e), 0.24f));
  const Color ink = Palette::Text;
  s->shapes.push_back(Rect({0.3f, 0.5f}, {0.14f, 0.24f}, ink, 0.03f));
  s->shapes.push_back(Polygon({{0.3f, 0.4f}, {0.5f, 0.24f}, {0.5f, 0.76f}, {0.3f, 0.6f}}, ink));
  if (on) {
    // Sound waves: short bars growing away from the speaker.
    const float heights[] = {0.16f, 0.3f, 0.44f};
    for (int i = 0; i < 3; ++i)
      s->shapes.push_back(Rect({0.6f + i * 0.1f, 0.5f}, {0.05f, heights[i]}, ink, 0.02f));
  } else {
    for (float angle : {45.0f, -45.0f}) {
      DrawCommand bar = Rect({0.7f, 0.5f}, {0.07f, 0.36f}, Palette::Red, 0.03f);
      // The local Rect takes no rotation, so it is set before the push; the two bars cross at
      // their shared centre.
      bar.rotation = angle;
      s->shapes.push_back(bar);
    }
  }
  return s;
}

void SetupArt::Register() {
  // Just these counts get a path. Cards() can also draw 5 and 7, but using them by name needs an
  // entry here.
  for (int n : {1, 2, 3, 4, 6, 8})
    engine::Resources::RegisterSprite("Art/Setup/Cards" + std::to_string(n), Cards(n));
  engine::Resources::RegisterSprite("Art/Setup/Lock", Lock());
  engine::Resources::RegisterSprite("Art/Setup/Ticket", Ticket());
  engine::Resources::RegisterSprite("Art/Setup/Gear", Gear());
  engine::Resources::RegisterSprite("Art/Setup/SoundOn", Speaker(true));
  engine::Resources::RegisterSprite("Art/Setup/SoundOff", Speaker(false));
}

}  // namespace game
