/*
 * Paints the room backgrounds in code, with one painter function per theme, working from the far
 * layer to the near one. Background() looks the painter up by name, wraps a pen around a new
 * sprite and lets the painter draw inside a clip, so painters may run past the box edges.
 * Scattered details come from a small generator with a fixed seed per painter. Themes() is the
 * list that Register() walks, and its names must agree with PainterFor().
 */
#include "game/art/ThemeArt.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/assets/Resources.h"
#include "game/art/VectorPen.h"

namespace game {

using engine::Color;

namespace {

// Width over height of the target box. Painters that place points on a circle themselves divide
// the horizontal part by it.
constexpr float A = 16.0f / 9.0f;

Color C(unsigned rgb, unsigned char a = 255) { return Color::Hex(rgb, a); }

// The same scatter every time, apart from the game's own random numbers.
struct Scatter {
  uint32_t s;
  explicit Scatter(uint32_t seed) : s(seed * 747796405u + 7) {}
  // Steps the 32-bit state, which wraps on overflow as unsigned arithmetic does, then scales its
  // bits 8 to 23 to 0..1, both ends possible. One extra call shifts every value drawn after it.
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>((s >> 8) & 0xffff) / 65535.0f;
  }
  float In(float a, float b) { return a + (b - a) * Next(); }
};

void Classic(VectorPen& p) {
  p.Gradient(0, 1, C(0x2f3aa8), C(0x141a5a));
  Scatter r(1);
  const Color cols[] = {C(0x38b6ff), C(0xe8464f), C(0xffffff), C(0x35c46a), C(0xffc83d)};
  for (int i = 0; i < 22; ++i) {
    float x = r.In(0, 1), y = r.In(0, 1), d = r.In(0.08f, 0.2f);
    Color c = cols[i % 5];
    p.Disc(x, y, d, c.WithAlpha(110));
    p.Disc(x, y, d * 0.55f, C(0xffffff, 90));
  }
  for (int i = 0; i < 40; ++i) p.Star(r.In(0, 1), r.In(0, 1), 0.012f, 0.005f, C(0xffffff, 160));
}

void Candy(VectorPen& p) {
  p.Gradient(0, 1, C(0xffc2e0), C(0xff85b8));
  Scatter r(2);
  for (int i = 0; i < 40; ++i) p.Disc(r.In(0, 1), r.In(0, 1), r.In(0.02f, 0.05f), C(0xffffff, 120));
  const Color cols[] = {C(0xff5fa8), C(0x38b6ff), C(0xffd23d), C(0x8ad07a), C(0x9b5cff)};
  for (int i = 0; i < 9; ++i) {
    float x = 0.06f + i * 0.11f, y = 0.58f + (i % 3) * 0.1f;
    p.Line(x, y, x, 1.0f, 0.015f, C(0xffffff));
    p.Disc(x, y, 0.16f, cols[i % 5]);
    p.Ring(x, y, 0.1f, 0.015f, C(0xffffff, 200));
    p.Ring(x, y, 0.04f, 0.012f, C(0xffffff, 200));
  }
  for (int i = 0; i < 6; ++i) {
    // The wrapper ends touch the oval's sides, 0.025 from its centre, and flare out to 0.045.
    float x = r.In(0.05f, 0.95f), y = r.In(0.1f, 0.45f);
    p.Oval(x, y, 0.05f, 0.06f, cols[i % 5]);
    p.Tri({x - 0.025f, y}, {x - 0.045f, y - 0.03f}, {x - 0.045f, y + 0.03f}, cols[i % 5]);
    p.Tri({x + 0.025f, y}, {x + 0.045f, y - 0.03f}, {x + 0.045f, y + 0.03f}, cols[i % 5]);
  }
}

void Ocean(VectorPen& p) {
  p.Gradient(0, 1, C(0x3fc8f0), C(0x0a3a7a));
  // Faint beams of light slant to the right; the last one reaches x = 1.1 and is cut by the clip.
  for (int i = 0; i < 5; ++i)
    p.Poly({{0.1f + i * 0.2f, 0}, {0.18f + i * 0.2f, 0}, {0.3f + i * 0.2f, 0.9f}, {0.16f + i * 0.2f, 0.9f}},
           C(0xffffff, 22));
  Scatter r(3);
  for (int i = 0; i < 30; ++i)
    p.Ring(r.In(0, 1), r.In(0, 0.9f), r.In(0.015f, 0.04f), 0.003f, C(0xffffff, 130));
  const Color fish[] = {C(0xff8a2a), C(0xffd23d), C(0xff5fa8)};
  for (int i = 0; i < 7; ++i) {
    float x = r.In(0.1f, 0.9f), y = r.In(0.25f, 0.7f), s = r.In(0.6f, 1.2f);
    // The tail goes in first so that the body covers its tip: the body reaches 0.025 * s from the
    // centre, the tail starts at 0.02 * s.
    p.Tri({x + 0.02f * s, y}, {x + 0.045f * s, y - 0.035f * s}, {x + 0.045f * s, y + 0.035f * s},
          fish[i % 3]);
    p.Oval(x, y, 0.05f * s, 0.06f * s, fish[i % 3]);
  }
  p.Box(0, 0.88f, 1, 1, C(0xe8d090));
  for (int i = 0; i < 12; ++i) {
    float x = 0.04f + i * 0.085f;
    // Blades 0.09 tall and 0.06 apart overlap into one strand, and the alternating tilt makes it
    // wave.
    for (int k = 0; k < 4; ++k)
      p.Oval(x + (k % 2) * 0.008f, 0.86f - k * 0.06f, 0.018f, 0.09f, C(0x2a9a5a), k % 2 ? 12 : -12);
  }
}

void Jungle(VectorPen& p) {
  p.Gradient(0, 1, C(0xb8f0a0), C(0x2a7a3a));
  for (int i = 0; i < 4; ++i)
    p.Poly({{0.3f + i * 0.12f, 0}, {0.34f + i * 0.12f, 0}, {0.2f + i * 0.2f, 1}, {0.12f + i * 0.2f, 1}},
           C(0xffffff, 30));
  Scatter r(4);
  const Color greens[] = {C(0x1f6a34), C(0x2a8a44), C(0x3aa85a), C(0x174f28)};
  for (int i = 0; i < 26; ++i) {
    // Even leaves hang at the top and odd ones grow at the bottom, so i % 4 gives the top greens 0
    // and 2 and the bottom greens 1 and 3.
    bool top = i % 2 == 0;
    float x = r.In(0, 1), y = top ? r.In(-0.05f, 0.2f) : r.In(0.8f, 1.05f);
    p.Oval(x, y, r.In(0.08f, 0.16f), r.In(0.2f, 0.35f), greens[i % 4], r.In(-60, 60));
  }
  for (int i = 0; i < 5; ++i) {
    float x = 0.1f + i * 0.2f;
    p.Line(x, 0, x + 0.03f, 0.55f, 0.008f, C(0x3a5a2a));
    for (int k = 0; k < 4; ++k) p.Oval(x + 0.006f * k, 0.12f + k * 0.12f, 0.02f, 0.05f, C(0x3aa85a), 40);
  }
  p.Disc(0.78f, 0.38f, 0.06f, C(0xff5fa8));
  p.Disc(0.26f, 0.62f, 0.05f, C(0xffd23d));
}

void Space(VectorPen& p) {
  p.Gradient(0, 1, C(0x1a0a3a), C(0x3a1a6a));
  Scatter r(5);
  for (int i = 0; i < 90; ++i)
    p.Disc(r.In(0, 1), r.In(0, 1), r.In(0.003f, 0.01f),
           C(0xffffff, static_cast<unsigned char>(r.In(90, 230))));
  p.Disc(0.8f, 0.3f, 0.3f, C(0xff9a5a));
  p.Disc(0.77f, 0.26f, 0.12f, C(0xffc08a));
  // OvalRing measures width against the box width, Disc against its height: with 0.3 in both, the
  // ring spans x from 0.65 to 0.95 and the planet about 0.716 to 0.884.
  p.OvalRing(0.8f, 0.3f, 0.3f, 0.08f, 0.012f, C(0xffe0b0));
  p.Disc(0.16f, 0.76f, 0.2f, C(0x38b6ff));
  p.Disc(0.13f, 0.72f, 0.07f, C(0x8ad8ff));
  // a rocket on its way
  p.Line(0.42f, 0.72f, 0.34f, 0.86f, 0.05f, C(0xffb020, 180));
  p.Oval(0.48f, 0.6f, 0.035f, 0.2f, C(0xf0f0f8), 30);
  p.Disc(0.492f, 0.58f, 0.04f, C(0x38b6ff));
  p.Tri({0.45f, 0.66f}, {0.42f, 0.72f}, {0.47f, 0.7f}, C(0xe8464f));
}

void Sunset(VectorPen& p) {
  p.Gradient(0, 0.62f, C(0x6a2a8a), C(0xffa04a));
  p.Disc(0.5f, 0.6f, 0.4f, C(0xffd87a));
  // The sun spans y from 0.4 to 0.8; the sea pushed over it leaves the upper half on the horizon.
  p.Box(0, 0.6f, 1, 1, C(0x2a3a7a));
  for (int i = 0; i < 8; ++i)
    p.Box(0.38f + (i % 3) * 0.02f, 0.64f + i * 0.035f, 0.62f - (i % 3) * 0.02f, 0.652f + i * 0.035f,
          C(0xffd87a, 140));
  for (float x : {0.08f, 0.9f}) {
    p.Line(x, 1.0f, x + 0.02f, 0.45f, 0.025f, C(0x1a1030));
    for (int k = 0; k < 6; ++k) {
      // Fronds fan upwards from 200 to 340 degrees, and the added 0.05 lets them droop: at 200
      // degrees 0.12 * sin is -0.041, so the end sits 0.009 below the crown.
      float a = (200 + k * 28) * std::numbers::pi_v<float> / 180;
      p.Line(x + 0.02f, 0.45f, x + 0.02f + 0.12f * std::cos(a) / A, 0.45f + 0.12f * std::sin(a) + 0.05f,
             0.02f, C(0x1a1030));
    }
  }
}

void Garden(VectorPen& p) {
  p.Gradient(0, 0.7f, C(0x8ad8ff), C(0xe0f6ff));
  p.Disc(0.86f, 0.2f, 0.16f, C(0xfff08a));
  p.Oval(0.3f, 1.0f, 1.0f, 0.6f, C(0x6ac85a));
  p.Oval(0.8f, 1.02f, 0.9f, 0.5f, C(0x58b848));
  Scatter r(6);
  const Color petals[] = {C(0xff5fa8), C(0xffd23d), C(0xffffff), C(0x9b5cff), C(0xff8a2a)};
  for (int i = 0; i < 26; ++i) {
    float x = r.In(0.02f, 0.98f), y = r.In(0.76f, 0.98f), d = r.In(0.03f, 0.05f);
    for (int k = 0; k < 5; ++k) {
      float a = k * 72 * std::numbers::pi_v<float> / 180;
      p.Disc(x + d * 0.5f * std::cos(a) / A, y + d * 0.5f * std::sin(a), d * 0.7f, petals[i % 5]);
    }
    p.Disc(x, y, d * 0.5f, C(0xffe08a));
  }
  for (int i = 0; i < 4; ++i) {
    float x = r.In(0.1f, 0.9f), y = r.In(0.3f, 0.6f);
    p.Oval(x - 0.012f, y, 0.022f, 0.05f, petals[(i + 1) % 5], 20);
    p.Oval(x + 0.012f, y, 0.022f, 0.05f, petals[(i + 1) % 5], -20);
  }
}

void Rainbow(VectorPen& p) {
  p.Gradient(0, 1, C(0xa8e0ff), C(0xe8f6ff));
  const Color bands[] = {C(0xe8464f), C(0xff8a2a), C(0xffd23d), C(0x35c46a), C(0x38b6ff), C(0x9b5cff)};
  // Bands are 0.075 thick but 0.07 apart, so neighbours overlap by 0.005 and no sky shows between
  // them.
  for (int i = 0; i < 6; ++i) p.Arc(0.5f, 0.95f, 0.8f - i * 0.07f, 180, 360, 0.075f, bands[i], 28);
  for (float x : {0.18f, 0.82f}) {
    p.Oval(x, 0.9f, 0.16f, 0.16f, C(0xffffff));
    p.Oval(x - 0.05f, 0.93f, 0.1f, 0.12f, C(0xffffff));
    p.Oval(x + 0.05f, 0.93f, 0.1f, 0.12f, C(0xffffff));
  }
}

using Painter = void (*)(VectorPen&);

// The match is exact, including case. A theme added to Themes() needs a branch here too, or
// Background() returns null for it.
Painter PainterFor(const std::string& name) {
  if (name == "Classic") return Classic;
  if (name == "Candy") return Candy;
  if (name == "Ocean") return Ocean;
  if (name == "Jungle") return Jungle;
  if (name == "Space") return Space;
  if (name == "Sunset") return Sunset;
  if (name == "Garden") return Garden;
  if (name == "Rainbow") return Rainbow;
  return nullptr;
}

}  // namespace

// Built on the first call and shared afterwards. An id is not an index: Rainbow is element 7 but
// has id 111.
const std::vector<ThemeArt::Theme>& ThemeArt::Themes() {
  static const std::vector<Theme> themes = {
      {0, "Classic", "ThemeBG/Classic"}, {1, "Candy", "ThemeBG/Candy"},      {2, "Ocean", "ThemeBG/Ocean"},
      {3, "Jungle", "ThemeBG/Jungle"},   {4, "Space", "ThemeBG/Space"},      {5, "Sunset", "ThemeBG/Sunset"},
      {6, "Garden", "ThemeBG/Garden"},   {111, "Rainbow", "ThemeBG/Rainbow"}};
  return themes;
}

std::shared_ptr<engine::Sprite> ThemeArt::Background(const std::string& name) {
  Painter paint = PainterFor(name);
  if (!paint) return nullptr;
  auto sprite = VectorPen::NewSprite();
  VectorPen pen(*sprite, A);
  // Trims leaves, beams and hills that overrun the box. Unclip() must follow the painter to close
  // the pair.
  pen.Clip(0, 0, 1, 1);
  paint(pen);
  pen.Unclip();
  return sprite;
}

void ThemeArt::Register() {
  // Asking first keeps a picture already registered under the path and avoids painting it again.
  for (const Theme& t : Themes())
    if (!engine::Resources::HasSprite(t.path)) engine::Resources::RegisterSprite(t.path, Background(t.name));
}

}  // namespace game
