/*
 * Builds the bingo card's pictures by adding shapes to a sprite through a Pen, which maps 0-to-1
 * coordinates into a chosen box. The same symbol routines therefore fill a whole icon or a small
 * mark on a bonus cell. Shapes are drawn in the order they are added, so shadows and rims come
 * first and highlights and text last. Get runs Register before it loads, so callers need no set-up
 * step; the first call builds what is absent and later calls only look the paths up.
 */
#include "game/art/CardArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/assets/Resources.h"
#include "game/art/ArtBook.h"
#include "game/art/ShapeKit.h"
#include "game/ui/Palette.h"

namespace game {

using engine::Color;
using engine::DrawCommand;
using engine::Vector2;

namespace {

using shapekit::Mix;

constexpr float kPi = std::numbers::pi_v<float>;


// Shapes drawn into a sub-box of the unit box, so one symbol serves a corner and a whole icon.
struct Pen {
  // The sprite is borrowed, not owned: it must outlive the pen. Several pens may add to the same
  // sprite, as BonusMarks does, and their shapes keep the order of the calls.
  engine::Sprite& s;
  float x0 = 0, y0 = 0, w = 1, h = 1;

  // P maps a position and so adds the box's origin, while S maps a size and only scales it. For
  // the box at (0.375, 0.72) with sides 0.25, P(0.5, 0.66) is (0.5, 0.885) and S(0.84, 0.5) is
  // (0.21, 0.125).
  Vector2 P(float u, float v) const { return {x0 + u * w, y0 + v * h}; }
  Vector2 S(float u, float v) const { return {u * w, v * h}; }

  void Rect(float cu, float cv, float su, float sv, Color c, float radius = 0, float outline = 0) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Rect;
    d.center = P(cu, cv);
    d.size = S(su, sv);
    // Radius and outline follow the shorter side of the box, so a symbol keeps its proportions
    // when drawn small: a radius of 0.08 becomes 0.02 in a box of side 0.25.
    d.radius = radius * std::min(w, h);
    d.outline = outline * std::min(w, h);
    d.color = c;
    s.shapes.push_back(d);
  }
  void Circle(float cu, float cv, float su, float sv, Color c, float outline = 0) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Circle;
    d.center = P(cu, cv);
    d.size = S(su, sv);
    d.outline = outline * std::min(w, h);
    d.color = c;
    s.shapes.push_back(d);
  }
  void Poly(std::initializer_list<Vector2> points, Color c) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Polygon;
    d.center = P(0.5f, 0.5f);
    d.size = S(1, 1);
    d.color = c;
    // The corners are given in pen coordinates and stored already mapped to the unit box.
    for (Vector2 p : points) d.points.push_back(P(p.x, p.y));
    s.shapes.push_back(d);
  }
  void Turned(float cu, float cv, float su, float sv, float degrees, Color c, float radius = 0) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Rect;
    d.center = P(cu, cv);
    d.size = S(su, sv);
    d.rotation = degrees;
    d.radius = radius * std::min(w, h);
    d.color = c;
    s.shapes.push_back(d);
  }
  void Star(float cu, float cv, float outer, float inner, Color c) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Polygon;
    d.center = P(cu, cv);
    d.size = S(1, 1);
    d.color = c;
    for (int i = 0; i < 10; ++i) {
      const float r = i % 2 == 0 ? outer : inner;
      // Ten corners, 36 degrees apart, starting at the top tip. With centre (0.5, 0.42), outer
      // 0.34 and inner 0.15, the first is (0.5, 0.08) and the second about (0.59, 0.30).
      const float a = -kPi / 2 + i * kPi / 5;
      d.points.push_back(P(cu + r * std::cos(a), cv + r * std::sin(a)));
    }
    s.shapes.push_back(d);
  }
  void Text(float cu, float cv, float su, float sv, const std::string& text, float size, Color c) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    d.center = P(cu, cv);
    d.size = S(su, sv);
    d.text = text;
    // The font size follows the box's height alone, so a wide box does not enlarge the letters.
    d.fontSize = size * h;
    d.bold = true;
    d.color = c;
    s.shapes.push_back(d);
  }
};

// --- the four bonus symbols, each drawn in the pen's box

void DrawChest(Pen& p) {
  // Body and lid are each a dark shape with a smaller, lighter one on top, which leaves a dark
  // rim. The gold strap covers the joint between them, and the lock plate and keyhole must come
  // after it.
  const Color wood = Color::Hex(0xa0522d), dark = Color::Hex(0x6b3419), gold = Palette::Gold;
  p.Rect(0.5f, 0.66f, 0.84f, 0.5f, dark, 0.08f);
  p.Rect(0.5f, 0.66f, 0.76f, 0.42f, wood, 0.06f);
  p.Rect(0.5f, 0.34f, 0.84f, 0.3f, dark, 0.14f);
  p.Rect(0.5f, 0.35f, 0.76f, 0.22f, Mix(wood, Color::White(), 0.15f), 0.1f);
  p.Rect(0.5f, 0.5f, 0.84f, 0.07f, gold);
  p.Rect(0.5f, 0.55f, 0.18f, 0.22f, gold, 0.04f);
  p.Circle(0.5f, 0.56f, 0.07f, 0.07f, dark);
}

void DrawKey(Pen& p) {
  const Color gold = Palette::Gold, dark = Palette::Orange;
  // Three discs of shrinking size make the ring of the key: dark rim, gold, dark hole. The shaft
  // and both teeth share the angle of -40 degrees, so change it in all three or the teeth no
  // longer line up with the shaft.
  p.Circle(0.3f, 0.4f, 0.42f, 0.42f, dark);
  p.Circle(0.3f, 0.4f, 0.34f, 0.34f, gold);
  p.Circle(0.3f, 0.4f, 0.14f, 0.14f, dark);
  p.Turned(0.62f, 0.6f, 0.56f, 0.12f, -40, gold, 0.04f);
  p.Turned(0.76f, 0.82f, 0.1f, 0.18f, -40, gold);
  p.Turned(0.64f, 0.72f, 0.08f, 0.14f, -40, gold);
}

void DrawGem(Pen& p) {
  const Color gem = Palette::Sky, deep = Color::Hex(0x1a6fd1), light = Color::Hex(0xb8e6ff);
  // The dark outline comes first, with the body inset on it. The two lighter facets reuse the
  // body's top corners and bottom tip and share the edge at y 0.37, so moving one of these points
  // means moving it in each polygon that has it.
  p.Poly({{0.12f, 0.36f}, {0.3f, 0.12f}, {0.7f, 0.12f}, {0.88f, 0.36f}, {0.5f, 0.92f}}, deep);
  p.Poly({{0.19f, 0.37f}, {0.34f, 0.18f}, {0.66f, 0.18f}, {0.81f, 0.37f}, {0.5f, 0.84f}}, gem);
  p.Poly({{0.34f, 0.18f}, {0.66f, 0.18f}, {0.58f, 0.37f}, {0.42f, 0.37f}}, light);
  p.Poly({{0.42f, 0.37f}, {0.58f, 0.37f}, {0.5f, 0.84f}}, Mix(gem, Color::White(), 0.3f));
}

void DrawBolt(Pen& p) {
  const Color gold = Palette::Gold, rim = Palette::Orange;
  // Both rim pieces are drawn before both gold ones. The halves overlap around y 0.44 to 0.56, and
  // drawing one half complete before the other would lay an orange edge across the gold.
  p.Poly({{0.58f, 0.02f}, {0.78f, 0.02f}, {0.56f, 0.44f}, {0.3f, 0.56f}}, rim);
  p.Poly({{0.36f, 0.46f}, {0.74f, 0.44f}, {0.34f, 0.98f}}, rim);
  p.Poly({{0.61f, 0.07f}, {0.72f, 0.07f}, {0.53f, 0.46f}, {0.37f, 0.52f}}, gold);
  p.Poly({{0.42f, 0.5f}, {0.67f, 0.49f}, {0.4f, 0.88f}}, gold);
}

// An unknown code adds nothing, so BonusIcon then returns a sprite without shapes, not null.
void DrawSymbol(Pen& p, int code) {
  switch (code) {
    case 1: DrawChest(p); break;
    case 2: DrawBolt(p); break;
    case 3: DrawKey(p); break;
    case 4: DrawGem(p); break;
    default: break;
  }
}

// The same tint feeds the cell's fill and, darkened by different amounts, its marks and its frame.
// Unknown codes fall back to white.
Color BonusTint(int code) {
  switch (code) {
    case 1: return Color::Hex(0xffd9a8);
    case 2: return Color::Hex(0xfff0a0);
    case 3: return Color::Hex(0xffe6a0);
    case 4: return Color::Hex(0xc8ecff);
    default: return Color::White();
  }
}

// Each bonus has its own mark around the number: dark bands along the top or the bottom edge,
// both, or the four corners, with the bonus' symbol on them. So the bonuses differ by where their
// mark is, not only by a tint some players cannot tell apart, and the number keeps the middle.
void BonusMarks(Pen& p, int code, Color dark) {
  // The cell's body spans 0.03 to 0.97. A band 0.25 high at 0.845 covers 0.72 to 0.97 and one at
  // 0.155 covers 0.03 to 0.28, so both sit flush with an edge and leave 0.28 to 0.72 for the
  // number.
  auto band = [&](float cv) { p.Rect(0.5f, cv, 0.94f, 0.25f, dark, 0.08f); };
  auto symbol = [&](float cu, float cv, float size) {
    // The symbol's box is worked out in fractions of the whole picture and not through p, so p
    // must be the pen of the whole unit box, as in BonusCell. The new pen adds to the same sprite,
    // which puts the symbol above the band drawn before it.
    Pen mark{p.s, cu - size / 2, cv - size / 2, size, size};
    DrawSymbol(mark, code);
  };
  switch (code) {
    case 1:  // chest: along the bottom
      band(0.845f);
      symbol(0.5f, 0.845f, 0.25f);
      break;
    case 3:  // key: along the top
      band(0.155f);
      symbol(0.5f, 0.155f, 0.25f);
      break;
    case 4:  // gem: top and bottom
      band(0.155f);
      band(0.845f);
      symbol(0.5f, 0.155f, 0.24f);
      symbol(0.5f, 0.845f, 0.24f);
      break;
    // This branch takes code 2 and also codes outside 1 to 4; those get the dark corners but no
    // symbols, as DrawSymbol ignores them.
    default:  // instant bingo: the four corners
      p.Poly({{0.03f, 0.03f}, {0.36f, 0.03f}, {0.03f, 0.36f}}, dark);
      p.Poly({{0.97f, 0.03f}, {0.97f, 0.36f}, {0.64f, 0.03f}}, dark);
      p.Poly({{0.03f, 0.97f}, {0.03f, 0.64f}, {0.36f, 0.97f}}, dark);
      p.Poly({{0.97f, 0.97f}, {0.64f, 0.97f}, {0.97f, 0.64f}}, dark);
      symbol(0.14f, 0.14f, 0.22f);
      symbol(0.86f, 0.86f, 0.22f);
      break;
  }
}

// Indexed by bonus code. Register uses entries 1 to 4, and slot 0 only keeps the indexes in step.
// The names become parts of resource paths, so renaming one changes what Get must be asked for.
const char* const kBonusNames[5] = {"", "Chest", "InstantBingo", "Key", "Gem"};

}  // namespace

std::shared_ptr<engine::Sprite> CardArt::Daub() {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  const Color stamp = Color::Hex(0xff5f8f);
  // The shadow sits 0.02 lower than the stamp and is slightly larger, so it shows mainly below: it
  // ends at 0.97, the stamp at 0.94.
  p.Circle(0.5f, 0.52f, 0.9f, 0.9f, Color::Black().WithAlpha(40));
  p.Circle(0.5f, 0.5f, 0.88f, 0.88f, stamp.WithAlpha(235));
  p.Circle(0.5f, 0.5f, 0.7f, 0.7f, Mix(stamp, Color::White(), 0.45f));
  p.Circle(0.5f, 0.5f, 0.8f, 0.8f, Color::White().WithAlpha(160), 0.03f);
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::WrongDaub() {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  // A whole-cell square (the card shows it dark and see-through) with a cross through it.
  p.Rect(0.5f, 0.5f, 0.96f, 0.96f, Color::White(), 0.14f);
  // Turned by 45 degrees, a bar 1.05 long reaches only about 0.37 from the centre along each axis,
  // plus its thickness, so the cross stays inside the square.
  p.Turned(0.5f, 0.5f, 1.05f, 0.11f, 45, Color::Black().WithAlpha(200), 0.05f);
  p.Turned(0.5f, 0.5f, 1.05f, 0.11f, -45, Color::Black().WithAlpha(200), 0.05f);
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::FreeCentre() {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  p.Rect(0.5f, 0.5f, 0.96f, 0.96f, Palette::Violet, 0.16f);
  p.Rect(0.5f, 0.5f, 0.86f, 0.86f, Mix(Palette::Violet, Color::Black(), 0.12f), 0.12f);
  p.Star(0.5f, 0.42f, 0.34f, 0.15f, Palette::Gold);
  p.Text(0.5f, 0.8f, 0.9f, 0.26f, "FREE", 0.2f, Color::White());
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::PowerDaub() {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  p.Circle(0.5f, 0.52f, 0.9f, 0.9f, Color::Black().WithAlpha(40));
  p.Circle(0.5f, 0.5f, 0.88f, 0.88f, Palette::Green);
  p.Circle(0.5f, 0.5f, 0.72f, 0.72f, Mix(Palette::Green, Color::White(), 0.3f));
  p.Star(0.5f, 0.52f, 0.3f, 0.13f, Color::White());
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::BonusCell(int code) {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  p.Rect(0.5f, 0.5f, 0.94f, 0.94f, BonusTint(code), 0.14f);
  // The marks go over the tint, and the outline comes last, so that it runs unbroken across the
  // ends of the bands and corners.
  BonusMarks(p, code, Mix(BonusTint(code), Color::Black(), 0.72f));
  p.Rect(0.5f, 0.5f, 0.94f, 0.94f, Mix(BonusTint(code), Color::Black(), 0.25f), 0.14f, 0.04f);
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::BonusIcon(int code) {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  DrawSymbol(p, code);
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::GoodBingoBadge() {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  // Each bar passes through the centre and shows at both ends, so 12 bars at 15-degree steps, from
  // 0 to 165, give 24 evenly spaced rays.
  for (int i = 0; i < 12; ++i)
    p.Turned(0.5f, 0.5f, 1.0f, 0.07f, i * 15.0f, Palette::Gold.WithAlpha(110));
  p.Star(0.5f, 0.52f, 0.48f, 0.3f, Palette::Orange);
  p.Star(0.5f, 0.52f, 0.42f, 0.26f, Palette::Gold);
  p.Circle(0.5f, 0.52f, 0.46f, 0.46f, Color::White().WithAlpha(90));
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::BadBingoBadge() {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  p.Circle(0.5f, 0.5f, 0.96f, 0.96f, Mix(Palette::Red, Color::Black(), 0.3f));
  p.Circle(0.5f, 0.5f, 0.86f, 0.86f, Palette::Red);
  p.Turned(0.5f, 0.5f, 0.62f, 0.14f, 45, Color::White(), 0.06f);
  p.Turned(0.5f, 0.5f, 0.62f, 0.14f, -45, Color::White(), 0.06f);
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::FullCardRibbon() {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  const Color dark = Mix(Palette::Pink, Color::Black(), 0.3f);
  // The tails are drawn before the body, which spans 0.08 to 0.92 and so hides their inner edges
  // at 0.14 and 0.86. The points at 0.06 and 0.94 cut the notches in their ends.
  p.Poly({{0.0f, 0.3f}, {0.14f, 0.3f}, {0.14f, 0.9f}, {0.0f, 0.9f}, {0.06f, 0.6f}}, dark);
  p.Poly({{0.86f, 0.3f}, {1.0f, 0.3f}, {0.94f, 0.6f}, {1.0f, 0.9f}, {0.86f, 0.9f}}, dark);
  p.Rect(0.5f, 0.5f, 0.84f, 0.64f, Palette::Pink, 0.12f);
  p.Rect(0.5f, 0.5f, 0.8f, 0.52f, Palette::Pink, 0.1f, 0.02f);
  p.Text(0.5f, 0.5f, 0.8f, 0.56f, "FULL CARD", 0.36f, Color::White());
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::Ring(Color colour) {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  p.Circle(0.5f, 0.5f, 0.96f, 0.96f, colour, 0.08f);
  // The inner ring has half the alpha of the given colour: 180 for "FadeRing" gives 90 here.
  p.Circle(0.5f, 0.5f, 0.7f, 0.7f, colour.WithAlpha(colour.a / 2), 0.05f);
  for (int i = 0; i < 8; ++i) {
    const float a = i * kPi / 4;
    // Beads 0.1 wide on a radius of 0.45 reach exactly 0.5 from the centre, the edge of the box;
    // larger ones would stick out.
    p.Circle(0.5f + 0.45f * std::cos(a), 0.5f + 0.45f * std::sin(a), 0.1f, 0.1f, colour);
  }
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::Cross(Color colour) {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  p.Turned(0.5f, 0.5f, 0.9f, 0.16f, 45, colour, 0.08f);
  p.Turned(0.5f, 0.5f, 0.9f, 0.16f, -45, colour, 0.08f);
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::TabFrame() {
  auto s = std::make_shared<engine::Sprite>();
  Pen p{*s};
  p.Rect(0.5f, 0.5f, 1.0f, 1.0f, Palette::Gold.WithAlpha(90), 0.2f);
  p.Rect(0.5f, 0.5f, 1.0f, 1.0f, Palette::Gold, 0.2f, 0.06f);
  return s;
}

std::shared_ptr<engine::Sprite> CardArt::Background() {
  // A plain night-sky gradient: the picture is stretched to any screen, so nothing round goes on
  // it (circles turned into flat ellipses peeking out between the panels).
  return ArtBook::VerticalGradient(Color::Hex(0x2a1f6e), Color::Hex(0x0f1a44), 40);
}

void CardArt::Register() {
  // Takes a builder and not a finished sprite, so nothing is drawn for a path that is already
  // registered. That matters because Get comes through here on every call.
  auto put = [](const std::string& name, auto make) {
    const std::string path = "Art/Card/" + name;
    if (!engine::Resources::HasSprite(path)) engine::Resources::RegisterSprite(path, make());
  };
  put("Daub", [] { return Daub(); });
  put("WrongDaub", [] { return WrongDaub(); });
  put("FreeCentre", [] { return FreeCentre(); });
  put("PowerDaub", [] { return PowerDaub(); });
  for (int code = 1; code <= 4; ++code) {
    put(kBonusNames[code], [code] { return BonusCell(code); });
    // The explicit std::string is needed, since two C strings cannot be joined with +.
    put(std::string(kBonusNames[code]) + "Icon", [code] { return BonusIcon(code); });
  }
  put("GoodBingo", [] { return GoodBingoBadge(); });
  put("BadBingo", [] { return BadBingoBadge(); });
  put("FullCard", [] { return FullCardRibbon(); });
  put("GoodRing", [] { return Ring(Palette::Gold); });
  put("WrongCross", [] { return Cross(Palette::Red); });
  put("FadeRing", [] { return Ring(Color::White().WithAlpha(180)); });
  put("TabFrame", [] { return TabFrame(); });
  put("Background", [] { return Background(); });
}

const engine::Sprite* CardArt::Get(const std::string& name) {
  Register();
  return engine::Resources::LoadSprite("Art/Card/" + name);
}

}  // namespace game
