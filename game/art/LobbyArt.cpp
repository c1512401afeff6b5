/*
 * Draws the lobby's pictures as vector shapes and files them in engine::Resources by path. Each
 * picture function makes a Drawn, paints through its pen from back to front, so that later shapes
 * cover earlier ones, and returns the sprite. Positions and sizes are fractions of the picture.
 * Register() hands the functions to Put, which runs one only when its path has no sprite yet, so a
 * repeat call costs lookups and replaces nothing.
 */
#include "game/art/LobbyArt.h"

#include "engine/assets/Resources.h"
#include "game/art/VectorPen.h"

namespace game {

using engine::Color;

namespace {

Color C(unsigned rgb, unsigned char a = 255) { return Color::Hex(rgb, a); }

// The sprite must stay declared before the pen: members are initialised in declaration order, and
// the pen's constructor dereferences the sprite.
struct Drawn {
  std::shared_ptr<engine::Sprite> sprite = VectorPen::NewSprite();
  VectorPen pen;
  explicit Drawn(float aspect = 1) : pen(*sprite, aspect) {}
};

// Takes a function rather than a finished sprite, so nothing is drawn when the path is already
// taken. A lambda without captures converts to this pointer type, which is how Arrow gets its
// argument.
void Put(const char* path, std::shared_ptr<engine::Sprite> (*make)()) {
  if (!engine::Resources::HasSprite(path)) engine::Resources::RegisterSprite(path, make());
}

}  // namespace

std::shared_ptr<engine::Sprite> LobbyArt::Background() {
  Drawn d(16.0f / 9.0f);
  auto& p = d.pen;
  // Balls near the border run past it: the first, at x 0.08 with diameter 0.3, crosses the left
  // edge. The clip cuts them off there.
  p.Clip(0, 0, 1, 1);
  p.Gradient(0, 1, C(0xe4e6ff), C(0xa8b0f0), 32);
  // Soft bingo balls drifting in the light.
  const float balls[][3] = {{0.08f, 0.22f, 0.3f}, {0.3f, 0.8f, 0.22f},  {0.55f, 0.18f, 0.18f},
                            {0.72f, 0.7f, 0.34f}, {0.92f, 0.3f, 0.24f}, {0.18f, 0.55f, 0.12f},
                            {0.45f, 0.5f, 0.1f},  {0.86f, 0.9f, 0.14f}};
  const Color tints[] = {C(0xffffff, 90), C(0xffffff, 60), C(0xffffff, 110)};
  for (int i = 0; i < 8; ++i) {
    p.Disc(balls[i][0], balls[i][1], balls[i][2], tints[i % 3]);
    p.Disc(balls[i][0], balls[i][1], balls[i][2] * 0.55f, C(0xffffff, 50));
  }
  // A fixed scatter that comes out the same each time: for i = 3, 111 % 100 and 183 % 100 give the
  // point (0.11, 0.83). As 37 and 61 share no factor with 100, no x or y repeats within the 30
  // stars.
  for (int i = 0; i < 30; ++i) {
    float x = (i * 37 % 100) / 100.0f, y = (i * 61 % 100) / 100.0f;
    p.Star(x, y, 0.012f, 0.005f, C(0xffffff, 150));
  }
  p.Unclip();
  return d.sprite;
}

std::shared_ptr<engine::Sprite> LobbyArt::Gem() {
  Drawn d;
  auto& p = d.pen;
  // The full outline goes down first; the darker lower part and the three lighter facets then
  // cover pieces of it, meeting along y = 0.38.
  p.Poly({{0.1f, 0.38f}, {0.28f, 0.14f}, {0.72f, 0.14f}, {0.9f, 0.38f}, {0.5f, 0.9f}}, C(0x2fa0ff));
  p.Poly({{0.1f, 0.38f}, {0.9f, 0.38f}, {0.5f, 0.9f}}, C(0x1a78d8));
  p.Tri({0.28f, 0.14f}, {0.4f, 0.38f}, {0.5f, 0.14f}, C(0x9fe0ff));
  p.Tri({0.5f, 0.14f}, {0.6f, 0.38f}, {0.72f, 0.14f}, C(0x6cc8ff));
  p.Tri({0.4f, 0.38f}, {0.5f, 0.9f}, {0.6f, 0.38f}, C(0x52b4ff));
  return d.sprite;
}

std::shared_ptr<engine::Sprite> LobbyArt::Ticket() {
  Drawn d;
  auto& p = d.pen;
  p.Rect(0.5f, 0.5f, 0.9f, 0.6f, C(0xff8a2a), 0.1f);
  p.Rect(0.5f, 0.5f, 0.78f, 0.46f, C(0xffb35a), 0.06f);
  // The step of 0.105 exceeds the bar height of 0.06, which leaves gaps of 0.045 and makes a
  // dashed tear line.
  for (int i = 0; i < 4; ++i) p.Rect(0.7f, 0.34f + i * 0.105f, 0.025f, 0.06f, C(0xff8a2a));
  p.Label("B", 0.4f, 0.5f, 0.4f, 0.4f, 0.34f, C(0x7a3300));
  return d.sprite;
}

std::shared_ptr<engine::Sprite> LobbyArt::Coin() {
  Drawn d;
  auto& p = d.pen;
  // The darker disc lies 0.04 lower than the face, so it shows only as a thick lower edge.
  p.Disc(0.5f, 0.54f, 0.86f, C(0xc8901a));
  p.Disc(0.5f, 0.5f, 0.86f, C(0xffc83d));
  p.Ring(0.5f, 0.5f, 0.66f, 0.05f, C(0xe8a820));
  p.Star(0.5f, 0.52f, 0.2f, 0.09f, C(0xe8a820));
  return d.sprite;
}

std::shared_ptr<engine::Sprite> LobbyArt::PowerUp() {
  Drawn d;
  auto& p = d.pen;
  p.Disc(0.5f, 0.5f, 0.9f, C(0x9b5cff));
  p.Disc(0.5f, 0.5f, 0.74f, C(0xb88aff));
  // The second triangle is the first turned half round about the centre: (0.56, 0.14) becomes
  // (0.44, 0.86). The small rectangle fills the joint between them.
  p.Poly({{0.56f, 0.14f}, {0.3f, 0.56f}, {0.48f, 0.56f}}, C(0xffe04a));
  p.Poly({{0.44f, 0.86f}, {0.7f, 0.44f}, {0.52f, 0.44f}}, C(0xffe04a));
  p.Rect(0.5f, 0.5f, 0.2f, 0.14f, C(0xffe04a));
  return d.sprite;
}

std::shared_ptr<engine::Sprite> LobbyArt::Key() {
  Drawn d;
  auto& p = d.pen;
  const Color g = C(0xffc83d);
  p.Ring(0.3f, 0.34f, 0.36f, 0.1f, g);
  p.Line(0.42f, 0.46f, 0.82f, 0.86f, 0.12f, g);
  p.Line(0.64f, 0.68f, 0.74f, 0.58f, 0.1f, g);
  p.Line(0.76f, 0.8f, 0.86f, 0.7f, 0.1f, g);
  return d.sprite;
}

std::shared_ptr<engine::Sprite> LobbyArt::Arrow(bool right) {
  Drawn d;
  auto& p = d.pen;
  // Mirrors the x offsets about the middle: the tip is at 0.7 for right and at 0.3 for left.
  float s = right ? 1 : -1;
  p.Poly({{0.5f - 0.16f * s, 0.2f}, {0.5f + 0.2f * s, 0.5f}, {0.5f - 0.16f * s, 0.8f}}, Color::White());
  return d.sprite;
}

std::shared_ptr<engine::Sprite> LobbyArt::Lock() {
  Drawn d;
  auto& p = d.pen;
  // The ring reaches down to about y 0.57 while the body starts at 0.39, so drawing the body
  // second leaves just the shackle's arch.
  p.Ring(0.5f, 0.36f, 0.42f, 0.1f, C(0xd8dce8));
  p.Rect(0.5f, 0.64f, 0.64f, 0.5f, C(0xffc83d), 0.12f);
  p.Disc(0.5f, 0.6f, 0.12f, C(0x6a4a10));
  p.Rect(0.5f, 0.7f, 0.05f, 0.14f, C(0x6a4a10));
  return d.sprite;
}

std::shared_ptr<engine::Sprite> LobbyArt::Share() {
  Drawn d;
  auto& p = d.pen;
  const Color w = Color::White();
  // Lines come before the discs, which hide their ends.
  p.Line(0.3f, 0.5f, 0.7f, 0.26f, 0.07f, w);
  p.Line(0.3f, 0.5f, 0.7f, 0.74f, 0.07f, w);
  p.Disc(0.3f, 0.5f, 0.24f, w);
  p.Disc(0.72f, 0.25f, 0.24f, w);
  p.Disc(0.72f, 0.75f, 0.24f, w);
  return d.sprite;
}

std::shared_ptr<engine::Sprite> LobbyArt::Close() {
  Drawn d;
  auto& p = d.pen;
  p.Line(0.28f, 0.28f, 0.72f, 0.72f, 0.12f, Color::White());
  p.Line(0.72f, 0.28f, 0.28f, 0.72f, 0.12f, Color::White());
  return d.sprite;
}

std::shared_ptr<engine::Sprite> LobbyArt::LevelStar() {
  Drawn d;
  auto& p = d.pen;
  p.Star(0.5f, 0.53f, 0.5f, 0.26f, C(0xff8a2a));
  p.Star(0.5f, 0.53f, 0.42f, 0.22f, C(0xffc83d));
  return d.sprite;
}

void LobbyArt::Register() {
  Put("Lobby/Background", Background);
  Put("Lobby/Gem", Gem);
  Put("Lobby/Ticket", Ticket);
  Put("Lobby/Coin", Coin);
  Put("Lobby/PowerUp", PowerUp);
  Put("Lobby/Key", Key);
  Put("Lobby/ArrowLeft", [] { return Arrow(false); });
  Put("Lobby/ArrowRight", [] { return Arrow(true); });
  Put("Lobby/Lock", Lock);
  Put("Lobby/Share", Share);
  Put("Lobby/Close", Close);
  Put("Lobby/LevelStar", LevelStar);
}

}  // namespace game
