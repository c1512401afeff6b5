/*
 * Builds the pictures of opponents from plain shapes: faces, initials, a crowd, a fan of cards and
 * place badges. A name is hashed, and different parts of the hash pick colours from the tables, so
 * a name's look needs no storage. Avatar and Initials build a new sprite on each call, while
 * AvatarFor keeps one per name in engine::Resources. Register() stores the pictures that do not
 * depend on a name. Shapes are appended back to front in units of the sprite's size.
 */
#include "game/art/OpponentArt.h"

#include <cctype>
#include <cmath>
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


DrawCommand Ellipse(Vector2 centre, Vector2 size, Color colour) { return Shape(Kind::Circle, centre, size, colour); }

// The text box is 0.9 wide and 1.2 times the font size high, so a size of 0.42 gets a height of
// 0.504.
DrawCommand Label(const std::string& text, Vector2 centre, float size, Color colour) {
  DrawCommand c = Shape(Kind::Text, centre, {0.9f, size * 1.2f}, colour);
  c.text = text;
  c.fontSize = size;
  c.bold = true;
  return c;
}

// A stable hash, so a name keeps its face from run to run.
uint32_t Hash(const std::string& s) {
  // This is 32-bit FNV-1a. It relies on unsigned multiplication wrapping round, and reading the
  // bytes as unsigned char keeps the result the same where plain char is signed. Changing either
  // constant would give existing names other faces.
  uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// Pick chooses by remainder, so adding, removing or reordering entries in these tables changes the
// faces that names already have. With eight entries, the background depends on the lowest three
// bits of the hash.
const Color kBackgrounds[] = {Palette::Sky, Palette::Pink, Palette::Green, Palette::Violet,
                              Palette::Orange, Palette::PanelLight, Palette::Red, Palette::Gold};
const Color kSkins[] = {Color::Hex(0xffdcb8), Color::Hex(0xf1c27d), Color::Hex(0xe0ac69),
                        Color::Hex(0xc68642), Color::Hex(0x8d5524), Color::Hex(0x5c3a1e)};
const Color kHair[] = {Color::Hex(0x2b1b10), Color::Hex(0x5a3a1a), Color::Hex(0xb5651d),
                       Color::Hex(0xe6c15a), Color::Hex(0x1a1a1a), Color::Hex(0x9a9a9a)};
const Color kShirts[] = {Palette::Night, Palette::Deep, Palette::Card, Palette::Red, Palette::Green};

// N is deduced from the array itself, so the index stays in range when a table changes length.
template <size_t N>
Color Pick(const Color (&table)[N], uint32_t h) {
  return table[h % N];
}

// One head and shoulders centred at c, of width w; used by the face and the crowd.
void Person(engine::Sprite& s, Vector2 c, float w, Color skin, Color hair, Color shirt, bool longHair) {
  // The order makes the head: shirt, long hair behind the face, hair, skin, then a fringe across
  // the forehead. The hair is 0.76w wide against 0.62w for the face, so 0.07w of it shows on each
  // side.
  s.shapes.push_back(Ellipse({c.x, c.y + w * 0.62f}, {w * 1.05f, w * 0.7f}, shirt));
  // This block ends 0.47w below the centre and the face at 0.35w, so the hair hangs past the chin
  // and over the top of the shirt.
  if (longHair) s.shapes.push_back(Shape(Kind::Rect, {c.x, c.y + w * 0.12f}, {w * 0.78f, w * 0.7f}, hair, 0.1f));
  s.shapes.push_back(Ellipse({c.x, c.y - w * 0.12f}, {w * 0.76f, w * 0.64f}, hair));
  s.shapes.push_back(Ellipse({c.x, c.y + w * 0.02f}, {w * 0.62f, w * 0.66f}, skin));
  s.shapes.push_back(Ellipse({c.x, c.y - w * 0.24f}, {w * 0.64f, w * 0.26f}, hair));
}

}  // namespace

std::shared_ptr<engine::Sprite> OpponentArt::Avatar(const std::string& name) {
  const uint32_t h = Hash(name);
  auto s = std::make_shared<engine::Sprite>();
  s->name = "Avatar " + name;
  const Color back = Pick(kBackgrounds, h);
  // Each trait reads the hash from a different bit, so names that share one colour can still
  // differ in the others.
  const Color skin = Pick(kSkins, h >> 3);
  const Color hair = Pick(kHair, h >> 7);
  const Color shirt = Pick(kShirts, h >> 11);
  s->shapes.push_back(Ellipse({0.5f, 0.5f}, {1, 1}, Color::White()));
  // The coloured disc is 0.1 smaller than the white one, leaving a white rim 0.05 wide.
  s->shapes.push_back(Ellipse({0.5f, 0.5f}, {0.9f, 0.9f}, back));
  // The eyes, mouth and cheeks below have fixed positions that fit this centre and width: the
  // face's middle falls at y 0.471 and the eyes at 0.47. Moving or resizing the head means moving
  // them too.
  Person(*s, {0.5f, 0.46f}, 0.56f, skin, hair, shirt, (h >> 13) % 2 == 0);
  // eyes and smile
  const Color ink = Palette::Ink;
  s->shapes.push_back(Ellipse({0.41f, 0.47f}, {0.06f, 0.07f}, ink));
  s->shapes.push_back(Ellipse({0.59f, 0.47f}, {0.06f, 0.07f}, ink));
  // The smile is a red ellipse whose upper part is covered by a wider one in the skin colour. At
  // the middle, red remains from y 0.575 to 0.61.
  s->shapes.push_back(Ellipse({0.5f, 0.56f}, {0.18f, 0.1f}, Color::Hex(0xa83a3a)));
  s->shapes.push_back(Ellipse({0.5f, 0.54f}, {0.2f, 0.07f}, skin));
  s->shapes.push_back(Ellipse({0.36f, 0.55f}, {0.07f, 0.04f}, Palette::Pink.WithAlpha(110)));
  s->shapes.push_back(Ellipse({0.64f, 0.55f}, {0.07f, 0.04f}, Palette::Pink.WithAlpha(110)));
  return s;
}

// The picture is built on the first request for a name and looked up afterwards, so opponents with
// the same name share one sprite. The caller does not own the pointer.
const engine::Sprite* OpponentArt::AvatarFor(const std::string& name) {
  const std::string path = "Opponents/Avatar/" + name;
  if (!engine::Resources::HasSprite(path)) engine::Resources::RegisterSprite(path, Avatar(name));
  return engine::Resources::LoadSprite(path);
}

// Takes the first character of a word if it is a letter or digit, up to two in all: "anna maria
// lopez" gives "AM". A name that yields none gives "?", so the result is not empty.
std::string OpponentArt::InitialsOf(const std::string& name) {
  std::string out;
  bool atWordStart = true;
  // The character tests below need unsigned values; a negative char would be undefined behaviour.
  for (unsigned char c : name) {
    if (c == '(') break;  // "Emma(you)": the tag is no part of the name
    if (std::isspace(c)) {
      atWordStart = true;
      continue;
    }
    if (atWordStart && std::isalnum(c) && out.size() < 2) out += static_cast<char>(std::toupper(c));
    atWordStart = false;
  }
  return out.empty() ? "?" : out;
}

std::shared_ptr<engine::Sprite> OpponentArt::Initials(const std::string& name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = "Initials " + name;
  s->shapes.push_back(Ellipse({0.5f, 0.5f}, {1, 1}, Color::White()));
  // Uses the same table and hash as Avatar, so the disc has the colour that lies behind the same
  // name's face.
  s->shapes.push_back(Ellipse({0.5f, 0.5f}, {0.9f, 0.9f}, Pick(kBackgrounds, Hash(name))));
  s->shapes.push_back(Label(InitialsOf(name), {0.5f, 0.52f}, 0.42f, Palette::Text));
  return s;
}

std::shared_ptr<engine::Sprite> OpponentArt::Crowd() {
  auto s = std::make_shared<engine::Sprite>();
  s->name = "Crowd";
  // Back row first so the front row overlaps it.
  const float xs[] = {0.2f, 0.5f, 0.8f, 0.35f, 0.65f};
  const float ys[] = {0.36f, 0.32f, 0.36f, 0.52f, 0.52f};
  for (int i = 0; i < 5; ++i) {
    // Hashes the fixed strings "3", "10", "17", "24" and "31", so the crowd looks the same on each
    // run. Indices 0 to 2 are the back row with smaller heads, and odd indices get long hair.
    const uint32_t h = Hash(std::to_string(i * 7 + 3));
    Person(*s, {xs[i], ys[i]}, i < 3 ? 0.3f : 0.36f, Pick(kSkins, h), Pick(kHair, h >> 5),
           Pick(kBackgrounds, h >> 9), i % 2 == 1);
  }
  return s;
}

std::shared_ptr<engine::Sprite> OpponentArt::CardStack() {
  auto s = std::make_shared<engine::Sprite>();
  s->name = "CardStack";
  const Color tops[] = {Palette::Sky, Palette::Pink, Palette::Gold};
  // The cards turn by -16, 0 and 16 degrees and shift by -0.14, 0 and 0.14. Shadow, card and
  // header get the same turn and shift so that they move together.
  for (int i = 0; i < 3; ++i) {
    DrawCommand shadow = Shape(Kind::Rect, {0.5f, 0.54f}, {0.5f, 0.66f}, Color::Black().WithAlpha(60), 0.08f);
    DrawCommand card = Shape(Kind::Rect, {0.5f, 0.52f}, {0.5f, 0.66f}, Palette::Card, 0.08f);
    DrawCommand head = Shape(Kind::Rect, {0.5f, 0.27f}, {0.5f, 0.14f}, tops[i], 0.06f);
    const float turn = (i - 1) * 16.0f;
    const float dx = (i - 1) * 0.14f;
    for (DrawCommand* c : {&shadow, &card, &head}) {
      c->rotation = turn;
      c->center.x += dx;
    }
    s->shapes.push_back(shadow);
    s->shapes.push_back(card);
    s->shapes.push_back(head);
    // The last card lies on top, so it alone gets marks. Red where r + k is even colours the four
    // corners and the centre.
    if (i == 2) {
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
          s->shapes.push_back(Ellipse({0.52f + dx + (k - 1) * 0.12f, 0.46f + r * 0.13f}, {0.08f, 0.08f},
                                      (r + k) % 2 == 0 ? Palette::Red : Palette::Muted));
    }
  }
  return s;
}

std::shared_ptr<engine::Sprite> OpponentArt::PlaceBadge(int place) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = "Place";
  // This fill stays for every place other than 1 to 3. The badge carries no number.
  Color fill = Palette::PanelLight;
  if (place == 1) fill = Palette::Gold;
  else if (place == 2) fill = Color::Hex(0xc9d1e0);
  else if (place == 3) fill = Color::Hex(0xd08a4e);
  s->shapes.push_back(Ellipse({0.5f, 0.53f}, {0.98f, 0.95f}, Color::Black().WithAlpha(60)));
  s->shapes.push_back(Ellipse({0.5f, 0.5f}, {0.94f, 0.94f}, Color::White()));
  s->shapes.push_back(Ellipse({0.5f, 0.5f}, {0.84f, 0.84f}, fill));
  return s;
}

// The check in put keeps a sprite that is already registered under the path; its argument is built
// before that check. Place 4 stands for the plain fill, and no path is registered for higher
// places.
void OpponentArt::Register() {
  auto put = [](const std::string& path, std::shared_ptr<engine::Sprite> sprite) {
    if (!engine::Resources::HasSprite(path)) engine::Resources::RegisterSprite(path, std::move(sprite));
  };
  put("Opponents/Crowd", Crowd());
  put("Opponents/Cards", CardStack());
  for (int p = 1; p <= 4; ++p) put("Opponents/Place" + std::to_string(p), PlaceBadge(p));
}

}  // namespace game
