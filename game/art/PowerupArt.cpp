/*
 * Builds the round power-up icons from shapes and makes them available by path or by bar index. An
 * icon function starts a sprite with Make, lays down a Badge and then adds its symbol, each shape
 * covering those before it. Icon and PathOf translate a PowerUp into its picture and its path, and
 * Register() uses both to fill engine::Resources. BarIcon turns an index into a kind, makes sure
 * everything is registered and loads the sprite.
 */
#include "game/art/PowerupArt.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/assets/Resources.h"
#include "game/art/ShapeKit.h"
#include "game/ui/Palette.h"

namespace game {

using engine::Color;
using engine::DrawCommand;
using engine::Vector2;

namespace {

using shapekit::Shape;

using Kind = DrawCommand::Kind;


DrawCommand Circle(Vector2 centre, float d, Color colour) { return Shape(Kind::Circle, centre, {d, d}, colour); }

// The diameter works as in Circle; setting an outline width is what turns the disc into a ring.
DrawCommand Ring(Vector2 centre, float d, float width, Color colour) {
  DrawCommand c = Circle(centre, d, colour);
  c.outline = width;
  return c;
}

// The shape's box is the whole sprite, so the points are given directly in sprite coordinates,
// from 0 to 1.
DrawCommand Poly(std::vector<Vector2> points, Color colour) {
  DrawCommand c = Shape(Kind::Polygon, {0.5f, 0.5f}, {1, 1}, colour);
  c.points = std::move(points);
  return c;
}

DrawCommand Label(const std::string& text, Vector2 centre, float size, Color colour) {
  DrawCommand c = Shape(Kind::Text, centre, {0.9f, size * 1.2f}, colour);
  c.text = text;
  c.fontSize = size;
  c.bold = true;
  return c;
}

// Takes the share k off each colour channel and keeps alpha: 200 with k = 0.35 becomes 130. k must
// lie between 0 and 1, or the result no longer fits an unsigned char.
Color Darker(Color c, float k) {
  auto f = [k](unsigned char v) { return static_cast<unsigned char>(std::lround(v * (1 - k))); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

// The round badge every icon sits on: a drop shadow, a dark rim, the colour and a gloss.
void Badge(engine::Sprite& s, Color colour) {
  // Call this before adding the symbol, because these discs cover nearly the whole sprite and
  // would hide anything already there.
  s.shapes.push_back(Circle({0.5f, 0.53f}, 0.98f, Color::Black().WithAlpha(70)));
  s.shapes.push_back(Circle({0.5f, 0.5f}, 0.96f, Darker(colour, 0.35f)));
  // Being smaller and 0.02 higher than the rim disc, this leaves 0.03 of rim at the top and 0.07
  // at the bottom, which gives the badge its raised look.
  s.shapes.push_back(Circle({0.5f, 0.48f}, 0.86f, colour));
  s.shapes.push_back(Circle({0.38f, 0.27f}, 0.34f, Color::White().WithAlpha(60)));
}

// Goes round the centre with 2 * tips points, alternating outer and inner radius. It starts at
// minus 90 degrees, which is straight up because y grows downwards, so the first tip is at c.y -
// outer. Five tips give steps of 36 degrees.
std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner, int tips = 5) {
  std::vector<Vector2> p;
  for (int i = 0; i < 2 * tips; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    const float a = -std::numbers::pi_v<float> / 2 + i * std::numbers::pi_v<float> / tips;
    p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return p;
}

// A daub mark: an ink spot with a lighter core, as a dauber leaves it on a cell.
void Daub(engine::Sprite& s, Vector2 c, float d, Color ink) {
  // Nine tips with nearly equal radii make a ragged edge rather than a star. The disc on top has
  // radius 0.43d, just inside the inner radius of 0.44d, so the whole edge stays visible. The mark
  // therefore spans about 1.12d, not d.
  s.shapes.push_back(Poly(StarPoints(c, d * 0.56f, d * 0.44f, 9), Darker(ink, 0.2f)));
  s.shapes.push_back(Circle(c, d * 0.86f, ink));
  s.shapes.push_back(Circle({c.x - d * 0.16f, c.y - d * 0.18f}, d * 0.26f, Color::White().WithAlpha(90)));
}

// Two convex halves make the zig-zag bolt (one polygon would not be star-shaped).
void Bolt(engine::Sprite& s, Vector2 c, float h, Color colour) {
  const float k = h;
  // h is the full height, from c.y - 0.5h to c.y + 0.5h. The halves overlap around the middle, so
  // no seam shows with an opaque colour; a translucent one would show the overlap.
  s.shapes.push_back(Poly({{c.x + 0.10f * k, c.y - 0.50f * k},
                           {c.x - 0.26f * k, c.y + 0.08f * k},
                           {c.x + 0.02f * k, c.y + 0.08f * k},
                           {c.x + 0.14f * k, c.y - 0.12f * k}},
                          colour));
  s.shapes.push_back(Poly({{c.x - 0.12f * k, c.y + 0.50f * k},
                           {c.x + 0.26f * k, c.y - 0.10f * k},
                           {c.x - 0.04f * k, c.y - 0.10f * k},
                           {c.x - 0.16f * k, c.y + 0.12f * k}},
                          colour));
}

// w is the width at the widest line, mid, and the height follows from it. For w = 0.56 and c.y =
// 0.48, as in GemIcon, h is 0.448 and top, mid and bottom fall at about 0.292, 0.426 and 0.726.
// Crown and pavilion share the mid line, so they meet without a gap.
void GemShape(engine::Sprite& s, Vector2 c, float w) {
  const Color face = Palette::Sky;
  const Color light = Color::Hex(0xa8e4ff);
  const Color dark = Color::Hex(0x1778c4);
  const float h = w * 0.8f;
  const float top = c.y - h * 0.42f, mid = c.y - h * 0.12f, bottom = c.y + h * 0.55f;
  // crown
  s.shapes.push_back(Poly({{c.x - w * 0.30f, top}, {c.x + w * 0.30f, top}, {c.x + w * 0.5f, mid}, {c.x - w * 0.5f, mid}},
                          light));
  // pavilion, in two halves for the facets
  s.shapes.push_back(Poly({{c.x - w * 0.5f, mid}, {c.x, mid}, {c.x, bottom}}, face));
  s.shapes.push_back(Poly({{c.x, mid}, {c.x + w * 0.5f, mid}, {c.x, bottom}}, dark));
  // The translucent highlight comes last, as it must tint the crown beneath it.
  s.shapes.push_back(Poly({{c.x - w * 0.12f, top}, {c.x + w * 0.12f, top}, {c.x + w * 0.18f, mid}, {c.x - w * 0.18f, mid}},
                          Color::White().WithAlpha(150)));
}

// The name is a label on the sprite and not its key in Resources: the sprite named "PowerupEmpty"
// is registered under the "Powerups/None" path from PathOf.
std::shared_ptr<engine::Sprite> Make(const std::string& name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = name;
  return s;
}

std::shared_ptr<engine::Sprite> SingleDaubIcon() {
  auto s = Make("SingleDaub");
  Badge(*s, Palette::Pink);
  Daub(*s, {0.5f, 0.48f}, 0.52f, Palette::Violet);
  s->shapes.push_back(Label("1", {0.5f, 0.5f}, 0.34f, Palette::Text));
  return s;
}

std::shared_ptr<engine::Sprite> DoubleDaubIcon() {
  auto s = Make("DoubleDaub");
  Badge(*s, Palette::Violet);
  Daub(*s, {0.38f, 0.42f}, 0.4f, Palette::Pink);
  // The second mark overlaps the first and carries the digit, so it has to be drawn after it.
  Daub(*s, {0.6f, 0.58f}, 0.4f, Palette::Pink);
  s->shapes.push_back(Label("2", {0.6f, 0.59f}, 0.28f, Palette::Text));
  return s;
}

std::shared_ptr<engine::Sprite> CoinBoostIcon() {
  auto s = Make("CoinBoost");
  Badge(*s, Palette::Green);
  // The dark disc shows 0.05 below the gold one but just 0.01 above it, which reads as the coin's
  // thickness.
  s->shapes.push_back(Circle({0.5f, 0.5f}, 0.52f, Darker(Palette::Gold, 0.25f)));
  s->shapes.push_back(Circle({0.5f, 0.48f}, 0.46f, Palette::Gold));
  s->shapes.push_back(Ring({0.5f, 0.48f}, 0.36f, 0.03f, Darker(Palette::Gold, 0.2f)));
  s->shapes.push_back(Poly(StarPoints({0.5f, 0.49f}, 0.13f, 0.06f), Darker(Palette::Gold, 0.3f)));
  // The boost: an arrow up on the right.
  s->shapes.push_back(Poly({{0.78f, 0.22f}, {0.9f, 0.38f}, {0.66f, 0.38f}}, Palette::Text));
  // The shaft starts at y 0.37, slightly above the arrowhead's base at 0.38, so no gap opens
  // between them.
  s->shapes.push_back(Shape(Kind::Rect, {0.78f, 0.46f}, {0.08f, 0.18f}, Palette::Text));
  return s;
}

std::shared_ptr<engine::Sprite> DoubleXpIcon() {
  auto s = Make("DoubleXp");
  Badge(*s, Palette::Sky);
  s->shapes.push_back(Poly(StarPoints({0.5f, 0.5f}, 0.36f, 0.16f), Palette::Gold));
  s->shapes.push_back(Label("2X", {0.5f, 0.53f}, 0.2f, Palette::Ink));
  return s;
}

std::shared_ptr<engine::Sprite> TreasureChestIcon() {
  auto s = Make("TreasureChest");
  Badge(*s, Palette::Orange);
  const Color wood = Color::Hex(0x8a4b22), woodDark = Color::Hex(0x5e3014);
  // Body and lid are each a dark rectangle with a smaller, lighter one on top, which leaves a dark
  // border.
  s->shapes.push_back(Shape(Kind::Rect, {0.5f, 0.6f}, {0.56f, 0.3f}, woodDark, 0.04f));
  s->shapes.push_back(Shape(Kind::Rect, {0.5f, 0.59f}, {0.52f, 0.26f}, wood, 0.03f));
  s->shapes.push_back(Shape(Kind::Rect, {0.5f, 0.37f}, {0.56f, 0.2f}, woodDark, 0.08f));
  s->shapes.push_back(Shape(Kind::Rect, {0.5f, 0.37f}, {0.52f, 0.16f}, Color::Hex(0xa65d2c), 0.07f));
  // The lid ends at y 0.47 and the body begins at 0.45; this band, from 0.435 to 0.485, hides the
  // joint. The straps and the lock plate follow so that they lie over it.
  s->shapes.push_back(Shape(Kind::Rect, {0.5f, 0.46f}, {0.58f, 0.05f}, Palette::Gold));
  s->shapes.push_back(Shape(Kind::Rect, {0.3f, 0.5f}, {0.05f, 0.46f}, Palette::Gold));
  s->shapes.push_back(Shape(Kind::Rect, {0.7f, 0.5f}, {0.05f, 0.46f}, Palette::Gold));
  s->shapes.push_back(Shape(Kind::Rect, {0.5f, 0.5f}, {0.1f, 0.12f}, Palette::Gold, 0.02f));
  s->shapes.push_back(Circle({0.5f, 0.5f}, 0.035f, woodDark));
  return s;
}

std::shared_ptr<engine::Sprite> InstantBingoIcon() {
  auto s = Make("InstantBingo");
  Badge(*s, Palette::Red);
  Bolt(*s, {0.5f, 0.5f}, 0.62f, Palette::Gold);
  // The bolt's lower tip reaches y 0.81, inside the text's box, so the word is added after it to
  // stay readable.
  s->shapes.push_back(Label("BINGO", {0.5f, 0.8f}, 0.12f, Palette::Text));
  return s;
}

std::shared_ptr<engine::Sprite> KeyIcon() {
  auto s = Make("Key");
  Badge(*s, Palette::Panel);
  const Color gold = Palette::Gold, dark = Darker(Palette::Gold, 0.3f);
  // The shaft starts at x 0.42, inside the ring's right edge at 0.49, and both teeth start 0.01
  // above the shaft's lower edge, so the gold parts join into one key.
  s->shapes.push_back(Ring({0.34f, 0.44f}, 0.3f, 0.09f, gold));
  s->shapes.push_back(Shape(Kind::Rect, {0.6f, 0.44f}, {0.36f, 0.08f}, gold));
  s->shapes.push_back(Shape(Kind::Rect, {0.7f, 0.52f}, {0.06f, 0.1f}, gold));
  s->shapes.push_back(Shape(Kind::Rect, {0.61f, 0.51f}, {0.05f, 0.08f}, gold));
  s->shapes.push_back(Ring({0.34f, 0.44f}, 0.3f, 0.015f, dark));
  return s;
}

std::shared_ptr<engine::Sprite> GemIcon() {
  auto s = Make("Gem");
  Badge(*s, Palette::Deep);
  GemShape(*s, {0.5f, 0.48f}, 0.56f);
  return s;
}

}  // namespace

// A clock face for a slot with no power-up; Icon also falls back to it.
std::shared_ptr<engine::Sprite> PowerupArt::Empty() {
  auto s = Make("PowerupEmpty");
  s->shapes.push_back(Circle({0.5f, 0.52f}, 0.96f, Color::Black().WithAlpha(50)));
  s->shapes.push_back(Circle({0.5f, 0.5f}, 0.92f, Palette::Deep));
  s->shapes.push_back(Ring({0.5f, 0.5f}, 0.72f, 0.05f, Palette::Muted));
  for (int i = 0; i < 12; ++i) {
    // Twelve dots at steps of 30 degrees on a radius of 0.27, starting at the right: i = 0 gives
    // (0.77, 0.5) and i = 3 gives (0.5, 0.77).
    const float a = i * std::numbers::pi_v<float> / 6;
    s->shapes.push_back(Circle({0.5f + 0.27f * std::cos(a), 0.5f + 0.27f * std::sin(a)}, 0.035f, Palette::Muted));
  }
  // The hands point straight up and straight right, so neither needs a rotation. Both reach the
  // middle, where the small disc covers their ends.
  DrawCommand hand = Shape(Kind::Rect, {0.5f, 0.41f}, {0.05f, 0.2f}, Palette::Text, 0.02f);
  s->shapes.push_back(hand);
  DrawCommand minute = Shape(Kind::Rect, {0.57f, 0.5f}, {0.16f, 0.05f}, Palette::Text, 0.02f);
  s->shapes.push_back(minute);
  s->shapes.push_back(Circle({0.5f, 0.5f}, 0.07f, Palette::Text));
  return s;
}

std::shared_ptr<engine::Sprite> PowerupArt::InstaPower() {
  auto s = Make("InstaPower");
  Badge(*s, Palette::Green);
  GemShape(*s, {0.44f, 0.5f}, 0.5f);
  // Drawn after the gem because the two overlap between about x 0.6 and 0.69.
  Bolt(*s, {0.7f, 0.42f}, 0.4f, Palette::Gold);
  return s;
}

// There is no Badge here: the translucent discs let what lies beneath show through. Where both
// cover, their alphas of 40 and 60 combine to about 36 percent gold, against 16 percent in the
// outermost band.
std::shared_ptr<engine::Sprite> PowerupArt::FullGlow() {
  auto s = Make("PowerupFullGlow");
  s->shapes.push_back(Circle({0.5f, 0.5f}, 1.0f, Palette::Gold.WithAlpha(40)));
  s->shapes.push_back(Circle({0.5f, 0.5f}, 0.9f, Palette::Gold.WithAlpha(60)));
  s->shapes.push_back(Ring({0.5f, 0.5f}, 0.84f, 0.06f, Palette::Gold));
  s->shapes.push_back(Poly(StarPoints({0.12f, 0.2f}, 0.08f, 0.03f), Color::White()));
  s->shapes.push_back(Poly(StarPoints({0.86f, 0.18f}, 0.06f, 0.025f), Color::White()));
  s->shapes.push_back(Poly(StarPoints({0.9f, 0.82f}, 0.07f, 0.03f), Color::White()));
  return s;
}

// None and any value outside the enum leave the switch and get the empty picture, so the result is
// not null. A new kind needs a case here and in PathOf, and a value within the loop of Register().
std::shared_ptr<engine::Sprite> PowerupArt::Icon(PowerUp kind) {
  switch (kind) {
    case PowerUp::SingleDaub: return SingleDaubIcon();
    case PowerUp::DoubleDaub: return DoubleDaubIcon();
    case PowerUp::CoinBoost: return CoinBoostIcon();
    case PowerUp::DoubleXp: return DoubleXpIcon();
    case PowerUp::TreasureChest: return TreasureChestIcon();
    case PowerUp::InstantBingo: return InstantBingoIcon();
    case PowerUp::Key: return KeyIcon();
    case PowerUp::Gem: return GemIcon();
    case PowerUp::None: break;
  }
  return Empty();
}

// These strings are the keys for both storing and loading, so two kinds must not share one: the
// second would find the path taken and show the first one's picture.
std::string PowerupArt::PathOf(PowerUp kind) {
  switch (kind) {
    case PowerUp::SingleDaub: return "Powerups/SingleDaub";
    case PowerUp::DoubleDaub: return "Powerups/DoubleDaub";
    case PowerUp::CoinBoost: return "Powerups/CoinBoost";
    case PowerUp::DoubleXp: return "Powerups/DoubleXp";
    case PowerUp::TreasureChest: return "Powerups/TreasureChest";
    case PowerUp::InstantBingo: return "Powerups/InstantBingo";
    case PowerUp::Key: return "Powerups/Key";
    case PowerUp::Gem: return "Powerups/Gem";
    case PowerUp::None: break;
  }
  return "Powerups/None";
}

void PowerupArt::Register() {
  // Walks the kinds by number, which relies on their values lying between 0 and 8. The path is
  // checked before Icon runs, so a repeat call draws nothing.
  for (int k = 0; k <= 8; ++k) {
    const auto kind = static_cast<PowerUp>(k);
    if (!engine::Resources::HasSprite(PathOf(kind))) engine::Resources::RegisterSprite(PathOf(kind), Icon(kind));
  }
  // These two pictures belong to no PowerUp value, so the loop cannot reach them.
  if (!engine::Resources::HasSprite("Powerups/InstaPower"))
    engine::Resources::RegisterSprite("Powerups/InstaPower", InstaPower());
  if (!engine::Resources::HasSprite("Powerups/FullGlow"))
    engine::Resources::RegisterSprite("Powerups/FullGlow", FullGlow());
}

// The index is the bar's own numbering, which the table translates: 1 is the treasure chest and 5
// the single daub. CoinBoost and DoubleXp have no index.
const engine::Sprite* PowerupArt::BarIcon(int index) {
  static constexpr PowerUp kByIndex[] = {PowerUp::None,  PowerUp::TreasureChest, PowerUp::InstantBingo,
                                         PowerUp::Key,   PowerUp::Gem,           PowerUp::SingleDaub,
                                         PowerUp::DoubleDaub};
  // The limit of 7 is the table's length and has to change with it. Other indices give nullptr,
  // which callers must be ready for.
  if (index < 0 || index >= 7) return nullptr;
  // Registering first lets this work even if nobody has called Register() yet.
  Register();
  return engine::Resources::LoadSprite(PathOf(kByIndex[index]));
}

}  // namespace game
