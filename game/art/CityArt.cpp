/*
 * Builds the city backdrops from code and stores them, with each city's collection items, as
 * sprites. CityArt::Register walks the collection rooms and passes each picture through
 * RegisterOnce, which builds it only when its path is still free. Background finds the city in the
 * Painters table and hands that painter a clipped pen. The painters work from back to front,
 * beginning with a sky gradient and ending with TitleBand; later shapes cover earlier ones, so the
 * order of calls is part of the picture. Scattered details use fixed seeds, and painters share no
 * changing state.
 */
#include "game/art/CityArt.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>

#include "engine/assets/Resources.h"
#include "game/art/CollectionArt.h"
#include "game/art/VectorPen.h"
#include "game/lobby/RoomCollection.h"
#include "game/lobby/SpecialRoomController.h"

namespace game {

using engine::Color;

namespace {

// Width over height of the picture. Positions are fractions of the width across and of the height
// down, so a length in heights is divided by A to go sideways, and a length in widths is
// multiplied by A to go down. Without this, circles worked out by sine and cosine would become
// ellipses.
constexpr float A = CityArt::kAspect;

Color C(unsigned rgb, unsigned char a = 255) { return Color::Hex(rgb, a); }

// A small fixed sequence for scattering stars, snow and windows: the same picture every time,
// and it never touches the game's random numbers.
struct Scatter {
  uint32_t s;
  // The multiplication sets neighbouring seeds such as 40 and 41 far apart, so buildings seeded by
  // their index do not start alike. Unsigned arithmetic wraps by the rules of the language, so the
  // overflow here and in Next is well defined.
  explicit Scatter(uint32_t seed) : s(seed * 2654435761u + 1) {}
  float Next() {
    s = s * 1664525u + 1013904223u;
    // Uses bits 8 to 23, because the lowest bits of such a generator repeat after very few steps.
    // Dividing by 65535 gives 0 to 1 with both ends possible, so In can return exactly a or
    // exactly b.
    return static_cast<float>((s >> 8) & 0xffff) / 65535.0f;
  }
  float In(float a, float b) { return a + (b - a) * Next(); }
};

// A dark translucent plate with the name on it. Every painter calls it last, so that no scenery,
// snow or stars end up over the title.
void TitleBand(VectorPen& p, const std::string& name) {
  p.Rect(0.5f, 0.105f, 0.56f, 0.14f, C(0x000000, 90), 0.45f);
  p.Title(name, 0.5f, 0.105f, 0.54f, 0.13f, 0.1f, Color::White(), C(0x000000, 140));
}

// Also used for falling snow. bottom is the lowest y a dot's centre may have: night skies keep it
// at 0.5 or less, while the snow goes down to 0.95.
void Stars(VectorPen& p, uint32_t seed, int n, float bottom, Color c) {
  Scatter r(seed);
  for (int i = 0; i < n; ++i) p.Disc(r.In(0.02f, 0.98f), r.In(0.02f, bottom), r.In(0.004f, 0.01f), c);
}

void Cloud(VectorPen& p, float x, float y, float s, Color c) {
  // Three overlapping ovals. Their heights are given in widths and multiplied by A, so a cloud
  // keeps its shape if the aspect changes. With a translucent colour the overlaps come out denser,
  // which gives the cloud some body.
  p.Oval(x, y, 0.12f * s, 0.07f * s * A, c);
  p.Oval(x - 0.05f * s, y + 0.015f * s * A, 0.09f * s, 0.05f * s * A, c);
  p.Oval(x + 0.055f * s, y + 0.012f * s * A, 0.1f * s, 0.05f * s * A, c);
}

// Rows of windows inside a building, some lit.
void Windows(VectorPen& p, float l, float t, float r, float b, int cols, int rows, Color lit, Color dark,
             uint32_t seed, float litShare = 0.6f) {
  Scatter rnd(seed);
  // Divides the area into equal cells and puts a pane of 55% of the cell in the middle of each.
  // From 0.1 to 0.4 with 3 columns, a cell is 0.1 wide, the centres are at 0.15, 0.25 and 0.35,
  // and a pane is 0.055 wide. cols and rows must be above zero.
  float cw = (r - l) / cols, rh = (b - t) / rows;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x)
      p.Rect(l + cw * (x + 0.5f), t + rh * (y + 0.5f), cw * 0.55f, rh * 0.55f,
             rnd.Next() < litShare ? lit : dark);
}

void Palm(VectorPen& p, float x, float base, float height, float lean, Color trunk, Color leaf) {
  float topX = x + lean, topY = base - height;
  for (int i = 0; i < 6; ++i) {
    float t0 = i / 6.0f, t1 = (i + 1) / 6.0f;
    // The sideways shift grows with the square of the height, so the trunk stands upright at the
    // foot and bends more towards the top; at half height it has moved only a quarter of lean. The
    // six straight pieces also get thinner, from 0.03 at the foot to 0.02 for the last.
    auto at = [&](float t) { return x + lean * t * t; };
    p.Line(at(t0), base - height * t0, at(t1), base - height * t1, 0.03f - 0.012f * t0, trunk);
  }
  // Offsets of the frond tips from the top of the trunk, for a palm 0.35 high.
  const float fronds[][2] = {{-0.09f, 0.03f}, {-0.07f, -0.04f}, {-0.02f, -0.06f}, {0.04f, -0.05f},
                             {0.08f, -0.01f}, {0.09f, 0.05f},   {-0.04f, 0.06f}};
  for (auto& f : fronds) {
    // Fronds scale with the palm: at height 0.55 the offsets grow by 0.55 / 0.35, about 1.57. The
    // x offset is also divided by A, as it is measured in heights. The fixed 0.02 lets each tip
    // hang, and the midpoint below is raised by 0.015, so the two pieces of a frond form an arch.
    float ex = topX + f[0] * height / 0.35f / A * 1.6f, ey = topY + f[1] * height / 0.35f + 0.02f;
    p.Line(topX, topY, (topX + ex) / 2, (topY + ey) / 2 - 0.015f, 0.022f, leaf);
    p.Line((topX + ex) / 2, (topY + ey) / 2 - 0.015f, ex, ey, 0.014f, leaf);
  }
  // Drawn after the fronds, so it covers the point where they all meet.
  p.Disc(topX, topY + 0.01f, 0.03f, VectorPen::Shade(trunk, 0.2f));
}

void Tree(VectorPen& p, float x, float base, float s, Color leaf) {
  // base is the ground line and s scales the whole tree. The trunk rises 0.08 and the crown starts
  // 0.04 above the ground, so the crown hides the top of the trunk. A lighter disc, up and to the
  // left, gives it a lit side.
  p.Rect(x, base - 0.04f * s, 0.01f * s, 0.08f * s, C(0x6b4a2a));
  p.Disc(x, base - 0.1f * s, 0.12f * s, leaf);
  p.Disc(x - 0.02f * s, base - 0.13f * s, 0.08f * s, VectorPen::Tint(leaf, 0.15f));
}

// --- the twelve cities

void Christmas(VectorPen& p) {
  // The sky goes on first, then stars, moon and snowy hills, then the things standing on them. The
  // second call to Stars, near the end, is the falling snow and must stay after the figures to
  // drift in front of them.
  p.Gradient(0, 0.8f, C(0x0c1848), C(0x3f58a8));
  Stars(p, 1, 40, 0.5f, C(0xffffff, 200));
  p.Disc(0.86f, 0.27f, 0.15f, C(0xfff4d0));
  p.Disc(0.86f, 0.27f, 0.2f, C(0xfff4d0, 40));
  p.Oval(0.22f, 0.93f, 0.8f, 0.42f, C(0xe9f1ff));
  p.Oval(0.8f, 0.98f, 0.9f, 0.44f, Color::White());
  p.Box(0, 0.88f, 1, 1, Color::White());
  // a cottage with lit windows
  p.Box(0.1f, 0.63f, 0.3f, 0.84f, C(0xa8432f));
  p.Poly({{0.08f, 0.64f}, {0.2f, 0.47f}, {0.32f, 0.64f}}, C(0x5b2a22));
  // The same outline as the brown roof but with a fourth point at (0.2, 0.6), which lifts the
  // lower edge in the middle. The snow thus covers the slopes and leaves a brown triangle showing
  // under it.
  p.Poly({{0.08f, 0.64f}, {0.2f, 0.47f}, {0.32f, 0.64f}, {0.2f, 0.6f}}, Color::White());
  p.Box(0.25f, 0.48f, 0.28f, 0.58f, C(0x6b3a2a));
  p.Box(0.245f, 0.47f, 0.285f, 0.49f, Color::White());
  p.Box(0.13f, 0.68f, 0.17f, 0.75f, C(0xffd36b));
  p.Box(0.23f, 0.68f, 0.27f, 0.75f, C(0xffd36b));
  p.Box(0.185f, 0.72f, 0.215f, 0.84f, C(0x3b1d14));
  // the tree
  const float tx = 0.6f;
  p.Rect(tx, 0.82f, 0.03f, 0.08f, C(0x6b4a2a));
  // Each tier is its bottom y, top y and half width, and its tip goes 0.06 above the top. The
  // lowest spans 0.82 up to 0.56 and the next starts at 0.68, so they overlap without gaps. The
  // highest tip is at 0.28, right under the star at 0.27: move the two together.
  const float tiers[][3] = {{0.82f, 0.62f, 0.16f}, {0.68f, 0.48f, 0.13f}, {0.55f, 0.34f, 0.1f}};
  for (auto& t : tiers) p.Tri({tx - t[2], t[0]}, {tx, t[1] - 0.06f}, {tx + t[2], t[0]}, C(0x1f8f4a));
  for (auto& t : tiers) p.Tri({tx - t[2] * 0.5f, t[0]}, {tx, t[1] - 0.06f}, {tx + t[2], t[0]}, C(0x177a3d));
  p.Star(tx, 0.27f, 0.05f, 0.022f, C(0xffd23d));
  // x offset from the trunk, y, and an index into bc. The index is stored as a float only to share
  // the array, so it must be a whole number from 0 to 2.
  const float baubles[][3] = {{-0.08f, 0.78f, 0}, {0.06f, 0.75f, 1}, {-0.03f, 0.64f, 2}, {0.07f, 0.6f, 0},
                              {-0.06f, 0.52f, 1}, {0.03f, 0.45f, 2}, {0.1f, 0.79f, 2},   {-0.01f, 0.38f, 0}};
  const Color bc[] = {C(0xe8464f), C(0xffc83d), C(0x38b6ff)};
  for (auto& b : baubles) p.Disc(tx + b[0], b[1], 0.028f, bc[static_cast<int>(b[2])]);
  // presents
  p.Box(0.49f, 0.8f, 0.56f, 0.88f, C(0xe8464f), 0.1f);
  p.Box(0.517f, 0.8f, 0.533f, 0.88f, C(0xffd23d));
  p.Box(0.64f, 0.82f, 0.7f, 0.88f, C(0x38b6ff), 0.1f);
  p.Box(0.64f, 0.84f, 0.7f, 0.855f, Color::White());
  // a snowman
  p.Disc(0.86f, 0.8f, 0.17f, Color::White());
  p.Disc(0.86f, 0.66f, 0.12f, Color::White());
  p.Disc(0.86f, 0.56f, 0.09f, Color::White());
  p.Box(0.84f, 0.47f, 0.88f, 0.52f, C(0x1d1d2c));
  p.Box(0.83f, 0.515f, 0.89f, 0.525f, C(0x1d1d2c));
  p.Tri({0.86f, 0.56f}, {0.89f, 0.57f}, {0.86f, 0.575f}, C(0xff8a2a));
  p.Disc(0.852f, 0.545f, 0.012f, C(0x1d1d2c));
  p.Disc(0.868f, 0.545f, 0.012f, C(0x1d1d2c));
  p.Box(0.835f, 0.6f, 0.885f, 0.615f, C(0xe8464f));
  Stars(p, 2, 60, 0.95f, C(0xffffff, 170));
  TitleBand(p, "CHRISTMAS");
}

// House, tree and bats share one near-black colour and read as silhouettes against the moon and
// the orange sky. The moon is a translucent disc under a smaller solid one, which makes a glow,
// and the hills come after it so they can cover its lower part.
void Halloween(VectorPen& p) {
  p.Gradient(0, 0.85f, C(0x2a0e48), C(0xff7a2a));
  Stars(p, 3, 25, 0.4f, C(0xffffff, 160));
  p.Disc(0.76f, 0.36f, 0.42f, C(0xffefb0, 60));
  p.Disc(0.76f, 0.36f, 0.34f, C(0xfff1c0));
  p.Disc(0.72f, 0.32f, 0.06f, C(0xeedc9a));
  p.Disc(0.8f, 0.42f, 0.04f, C(0xeedc9a));
  p.Oval(0.28f, 1.02f, 1.1f, 0.52f, C(0x1d0c2c));
  p.Oval(0.86f, 1.0f, 0.8f, 0.34f, C(0x251135));
  const Color house = C(0x120818);
  p.Box(0.14f, 0.5f, 0.34f, 0.8f, house);
  p.Box(0.3f, 0.36f, 0.38f, 0.8f, house);
  p.Tri({0.12f, 0.51f}, {0.24f, 0.36f}, {0.36f, 0.51f}, house);
  p.Tri({0.29f, 0.37f}, {0.34f, 0.22f}, {0.39f, 0.37f}, house);
  const Color glow = C(0xffb03a);
  for (float x : {0.17f, 0.23f}) p.Box(x, 0.58f, x + 0.03f, 0.64f, glow);
  p.Box(0.325f, 0.44f, 0.355f, 0.5f, glow);
  p.Box(0.2f, 0.7f, 0.24f, 0.8f, C(0x3a1a10));
  // a bare tree
  p.Line(0.5f, 0.82f, 0.51f, 0.5f, 0.02f, house);
  p.Line(0.51f, 0.6f, 0.44f, 0.48f, 0.012f, house);
  p.Line(0.51f, 0.56f, 0.58f, 0.44f, 0.012f, house);
  p.Line(0.58f, 0.44f, 0.62f, 0.42f, 0.008f, house);
  p.Line(0.44f, 0.48f, 0.42f, 0.42f, 0.008f, house);
  // bats
  for (auto b : {std::pair{0.66f, 0.22f}, {0.88f, 0.27f}, {0.6f, 0.33f}}) {
    p.Poly({{b.first - 0.035f, b.second - 0.01f},
            {b.first - 0.015f, b.second + 0.005f},
            {b.first, b.second - 0.005f},
            {b.first + 0.015f, b.second + 0.005f},
            {b.first + 0.035f, b.second - 0.01f},
            {b.first, b.second + 0.02f}},
           house);
  }
  // pumpkins
  for (auto q : {std::tuple{0.62f, 0.86f, 1.0f}, {0.74f, 0.88f, 0.8f}, {0.9f, 0.85f, 1.1f}}) {
    // Position and scale. Every offset and size of the pumpkin is multiplied by s, the face
    // included, so a new one needs only another tuple.
    auto [x, y, s] = q;
    p.Rect(x, y - 0.07f * s, 0.012f * s, 0.04f * s, C(0x2f7d2a));
    p.Oval(x, y, 0.09f * s, 0.13f * s, C(0xff7b1a));
    p.Oval(x, y, 0.04f * s, 0.13f * s, C(0xe86a10));
    p.Tri({x - 0.03f * s, y - 0.02f * s}, {x - 0.015f * s, y - 0.045f * s}, {x - 0.005f * s, y - 0.02f * s},
          C(0x3a1a00));
    p.Tri({x + 0.005f * s, y - 0.02f * s}, {x + 0.015f * s, y - 0.045f * s}, {x + 0.03f * s, y - 0.02f * s},
          C(0x3a1a00));
    p.Rect(x, y + 0.02f * s, 0.05f * s, 0.015f * s, C(0x3a1a00), 0.4f);
  }
  for (float x : {0.42f, 0.5f}) {
    p.Box(x, 0.8f, x + 0.04f, 0.9f, C(0x6f6a80), 0.35f);
    p.Box(x + 0.012f, 0.83f, x + 0.028f, 0.835f, C(0x3a3650));
  }
  TitleBand(p, "HALLOWEEN");
}

// The monument and the capitol get their depth from a second shape in a darker stone laid over
// part of the first. Both stand on the lawn, whose top is at 0.82, and so reach down to 0.84.
void WashingtonDC(VectorPen& p) {
  p.Gradient(0, 0.8f, C(0x4aa8ff), C(0xd8f1ff));
  Cloud(p, 0.22f, 0.3f, 1.0f, C(0xffffff, 220));
  Cloud(p, 0.8f, 0.22f, 0.8f, C(0xffffff, 200));
  p.Box(0, 0.82f, 1, 1, C(0x5cae4f));
  // the monument
  p.Poly({{0.155f, 0.84f}, {0.205f, 0.84f}, {0.197f, 0.3f}, {0.163f, 0.3f}}, C(0xf4eee2));
  // Covers only the half right of x 0.18, the axis of the monument, as its shaded side.
  p.Poly({{0.18f, 0.84f}, {0.205f, 0.84f}, {0.197f, 0.3f}, {0.18f, 0.3f}}, C(0xd9d1c2));
  p.Tri({0.163f, 0.3f}, {0.18f, 0.25f}, {0.197f, 0.3f}, C(0xe8e0d0));
  for (float x : {0.06f, 0.1f, 0.26f, 0.3f, 0.92f, 0.96f}) Tree(p, x, 0.84f, 1.1f, C(0x3f8f3a));
  // the capitol
  const Color stone = C(0xf7f3ea), shade = C(0xdcd5c6);
  p.Box(0.36f, 0.7f, 0.84f, 0.84f, stone);
  p.Box(0.36f, 0.82f, 0.84f, 0.84f, shade);
  // 18 columns at steps of 0.026: the last runs from 0.817 to 0.824, inside the wall's right edge
  // at 0.84.
  for (int i = 0; i < 18; ++i) p.Box(0.375f + i * 0.026f, 0.72f, 0.382f + i * 0.026f, 0.81f, shade);
  p.Box(0.5f, 0.64f, 0.7f, 0.7f, stone);
  p.Tri({0.5f, 0.645f}, {0.6f, 0.6f}, {0.7f, 0.645f}, shade);
  p.Box(0.53f, 0.5f, 0.67f, 0.62f, stone);
  for (int i = 0; i < 8; ++i) p.Box(0.537f + i * 0.017f, 0.52f, 0.542f + i * 0.017f, 0.6f, shade);
  // Angles from 180 to 360 are the upper half, since y points down. The flat side lies at y 0.5,
  // the top of the drum, so the dome rests on it without a gap.
  p.Wedge(0.6f, 0.5f, 0.075f, 0.17f, 180, 360, stone, 16);
  p.Arc(0.6f, 0.5f, 0.14f, 200, 340, 0.006f, shade, 10);
  p.Box(0.59f, 0.3f, 0.61f, 0.34f, stone);
  p.Disc(0.6f, 0.29f, 0.02f, shade);
  // reflecting pool
  p.Box(0.05f, 0.9f, 0.95f, 0.95f, C(0x9ed8ff), 0.4f);
  TitleBand(p, "WASHINGTON DC");
}

void LosAngeles(VectorPen& p) {
  // The two gradients meet at y 0.45 in the same colour, which hides the join. Change that colour
  // in both calls.
  p.Gradient(0, 0.45f, C(0x4c2a8a), C(0xff6f91));
  p.Gradient(0.45f, 0.85f, C(0xff6f91), C(0xffc46b));
  p.Disc(0.5f, 0.66f, 0.42f, C(0xffe08a));
  for (int i = 0; i < 4; ++i) p.Box(0.3f, 0.66f + i * 0.035f, 0.7f, 0.672f + i * 0.035f, C(0xffa27a));
  p.Oval(0.18f, 0.82f, 0.6f, 0.3f, C(0x5a2f78));
  p.Oval(0.82f, 0.84f, 0.6f, 0.28f, C(0x4e2a6c));
  // downtown in the haze
  const float towers[][3] = {{0.38f, 0.5f, 0.035f},  {0.43f, 0.42f, 0.03f}, {0.48f, 0.55f, 0.04f},
                             {0.53f, 0.38f, 0.035f}, {0.58f, 0.48f, 0.03f}, {0.62f, 0.56f, 0.03f}};
  for (auto& t : towers) {
    p.Box(t[0] - t[2], t[1], t[0] + t[2], 0.82f, C(0x3b2156));
    // The seed comes from the tower's height, 0.42 giving about 42, so towers of different heights
    // light different windows and each stays the same from run to run. The window area stops at
    // 0.8, above the street that starts at 0.82.
    Windows(p, t[0] - t[2] * 0.8f, t[1] + 0.02f, t[0] + t[2] * 0.8f, 0.8f, 3, 8, C(0xffd27a), C(0x4a2c66),
            static_cast<uint32_t>(t[1] * 100));
  }
  p.Box(0, 0.82f, 1, 1, C(0x2a1838));
  for (int i = 0; i < 8; ++i) p.Box(0.03f + i * 0.13f, 0.9f, 0.09f + i * 0.13f, 0.91f, C(0xffd23d));
  // The outer palms lean towards the middle and frame the skyline. The third is smaller and a
  // little lighter, which makes it look farther away.
  Palm(p, 0.1f, 0.92f, 0.55f, 0.04f, C(0x24123a), C(0x24123a));
  Palm(p, 0.88f, 0.92f, 0.5f, -0.05f, C(0x24123a), C(0x24123a));
  Palm(p, 0.76f, 0.9f, 0.36f, 0.02f, C(0x2e1846), C(0x2e1846));
  TitleBand(p, "LOS ANGELES");
}

void Miami(VectorPen& p) {
  p.Gradient(0, 0.58f, C(0x2ec4ff), C(0xc6f4ff));
  p.Disc(0.86f, 0.28f, 0.16f, C(0xfff08a));
  Cloud(p, 0.3f, 0.24f, 0.9f, C(0xffffff, 230));
  p.Box(0, 0.58f, 1, 0.76f, C(0x12b3c8));
  for (int i = 0; i < 6; ++i)
    p.Box(0.5f + i * 0.08f, 0.62f + (i % 3) * 0.04f, 0.56f + i * 0.08f, 0.628f + (i % 3) * 0.04f,
          C(0x9df0ff));
  // art-deco hotels on the front
  const Color pastel[] = {C(0xffb3c8), C(0xa8f0d8), C(0xd3b8ff), C(0xfff0a8)};
  // Left, top and right of each hotel, paired by index with the four pastel colours; adding a
  // hotel also needs a colour and a higher loop limit. The walls end at 0.8, where the sand, drawn
  // afterwards from 0.78, covers their lower edge.
  const float hotels[][3] = {
      {0.04f, 0.42f, 0.13f}, {0.14f, 0.5f, 0.22f}, {0.23f, 0.38f, 0.33f}, {0.34f, 0.52f, 0.43f}};
  for (int i = 0; i < 4; ++i) {
    auto& h = hotels[i];
    p.Box(h[0], h[1], h[2], 0.8f, pastel[i], 0.04f);
    p.Box(h[0] + 0.01f, h[1] - 0.04f, h[2] - 0.01f, h[1] + 0.005f, VectorPen::Shade(pastel[i], 0.08f), 0.3f);
    for (int r = 0; r < 3; ++r)
      p.Box(h[0], h[1] + 0.07f + r * 0.1f, h[2], h[1] + 0.08f + r * 0.1f, VectorPen::Shade(pastel[i], 0.18f));
    Windows(p, h[0] + 0.012f, h[1] + 0.02f, h[2] - 0.012f, 0.77f, 3, 5, C(0x5ad0e8), C(0x7aa8c0), i + 7,
            0.7f);
  }
  p.Box(0, 0.78f, 1, 1, C(0xffe2a6));
  Palm(p, 0.47f, 0.86f, 0.5f, 0.05f, C(0x8a5a2a), C(0x2a9a4a));
  Palm(p, 0.58f, 0.88f, 0.38f, -0.04f, C(0x8a5a2a), C(0x31a852));
  // umbrella and towel
  p.Line(0.78f, 0.92f, 0.76f, 0.7f, 0.008f, C(0x6b4a2a));
  p.Wedge(0.76f, 0.72f, 0.08f, 0.1f, 180, 360, C(0xff5f6a), 14);
  // As tall as the red canopy but only a third as wide, so the white reads as its middle panel.
  p.Wedge(0.76f, 0.72f, 0.027f, 0.1f, 180, 360, Color::White(), 8);
  p.Box(0.8f, 0.9f, 0.92f, 0.95f, C(0x38b6ff), 0.3f);
  p.Box(0.8f, 0.915f, 0.92f, 0.925f, Color::White());
  TitleBand(p, "MIAMI");
}

// The wheel is drawn before the buildings and the river, so the feet of its legs at 0.8 meet the
// water's edge. The bridge follows the river, and the bus follows the bridge because its wheels
// overlap the deck.
void London(VectorPen& p) {
  p.Gradient(0, 0.8f, C(0x7894bd), C(0xdde6f2));
  Cloud(p, 0.2f, 0.3f, 1.1f, C(0xffffff, 200));
  Cloud(p, 0.62f, 0.22f, 0.8f, C(0xffffff, 170));
  // the wheel
  const float ex = 0.75f, ey = 0.5f, er = 0.24f;
  p.Line(ex, ey, ex - 0.07f, 0.8f, 0.012f, C(0xe8ecf4));
  p.Line(ex, ey, ex + 0.07f, 0.8f, 0.012f, C(0xe8ecf4));
  for (int i = 0; i < 16; ++i) {
    float a = i * 22.5f * std::numbers::pi_v<float> / 180;
    p.Line(ex, ey, ex + er * std::cos(a) / A, ey + er * std::sin(a), 0.003f, C(0xf4f6fa));
  }
  p.Ring(ex, ey, er * 2, 0.01f, Color::White());
  for (int i = 0; i < 16; ++i) {
    // The 11 degrees are about half of the 22.5-degree step, which places the cabins between the
    // spokes. They come after the rim so that they sit on it.
    float a = (i * 22.5f + 11) * std::numbers::pi_v<float> / 180;
    p.Disc(ex + er * std::cos(a) / A, ey + er * std::sin(a), 0.026f, C(0xd8f0ff));
  }
  p.Disc(ex, ey, 0.03f, C(0xc8d0e0));
  // the houses of parliament and the clock tower
  const Color sand = C(0xcaa468), dark = C(0xa9854d);
  p.Box(0.04f, 0.62f, 0.5f, 0.8f, sand);
  // The last post starts at 0.457 and its window ends at 0.483, inside the wall's edge at 0.5. The
  // clock tower is drawn later, over the posts around 0.39 to 0.45.
  for (int i = 0; i < 12; ++i) {
    float x = 0.05f + i * 0.037f;
    p.Box(x, 0.58f, x + 0.012f, 0.62f, sand);
    p.Tri({x - 0.002f, 0.58f}, {x + 0.006f, 0.55f}, {x + 0.014f, 0.58f}, dark);
    p.Box(x + 0.016f, 0.66f, x + 0.026f, 0.76f, dark);
  }
  p.Box(0.39f, 0.27f, 0.45f, 0.8f, sand);
  p.Box(0.43f, 0.27f, 0.45f, 0.8f, dark);
  p.Box(0.385f, 0.3f, 0.455f, 0.42f, dark);
  p.Disc(0.42f, 0.36f, 0.095f, C(0xfff8e0));
  p.Ring(0.42f, 0.36f, 0.095f, 0.006f, C(0x3a2a1a));
  p.Line(0.42f, 0.36f, 0.42f, 0.325f, 0.006f, C(0x1d1d2c));
  p.Line(0.42f, 0.36f, 0.436f, 0.37f, 0.006f, C(0x1d1d2c));
  p.Tri({0.385f, 0.3f}, {0.42f, 0.19f}, {0.455f, 0.3f}, C(0x3d4a5a));
  // the river, the bridge and a red bus
  p.Box(0, 0.8f, 1, 1, C(0x46698c));
  for (int i = 0; i < 7; ++i) p.Box(0.05f + i * 0.14f, 0.9f, 0.12f + i * 0.14f, 0.906f, C(0x7a9cc0));
  p.Box(0, 0.8f, 0.62f, 0.835f, C(0x2e6b4a));
  for (int i = 0; i < 5; ++i) p.Wedge(0.06f + i * 0.125f, 0.87f, 0.045f, 0.04f, 180, 360, C(0x46698c), 8);
  const Color red = C(0xd8262f);
  p.Box(0.14f, 0.69f, 0.28f, 0.8f, red, 0.12f);
  p.Box(0.145f, 0.705f, 0.275f, 0.735f, C(0xbfe6ff));
  p.Box(0.145f, 0.755f, 0.275f, 0.78f, C(0xbfe6ff));
  p.Box(0.14f, 0.74f, 0.28f, 0.75f, C(0xf0c030));
  p.Disc(0.17f, 0.8f, 0.035f, C(0x1d1d2c));
  p.Disc(0.25f, 0.8f, 0.035f, C(0x1d1d2c));
  TitleBand(p, "LONDON");
}

void Paris(VectorPen& p) {
  p.Gradient(0, 0.85f, C(0xffb8cf), C(0xfff1dc));
  Cloud(p, 0.2f, 0.28f, 0.9f, C(0xffffff, 200));
  Cloud(p, 0.84f, 0.34f, 0.7f, C(0xffffff, 180));
  // rows of houses with their blue roofs, leaving the tower clear
  const Color cream = C(0xf6e7cc), roof = C(0x4a5a7a);
  // Left and right edge of each house. The gap from 0.32 to 0.68 is the tower's place.
  const float rows[][2] = {{0.0f, 0.1f},   {0.1f, 0.21f}, {0.21f, 0.32f},
                           {0.68f, 0.79f}, {0.79f, 0.9f}, {0.9f, 1.0f}};
  for (int i = 0; i < 6; ++i) {
    // Every other house is 0.04 lower, so the roof line steps up and down. The roof reaches 0.003
    // past the walls on each side and hides the corners.
    float l = rows[i][0], r = rows[i][1], top = 0.58f + (i % 2) * 0.04f;
    p.Box(l, top, r, 0.84f, cream);
    p.Poly({{l - 0.003f, top + 0.002f},
            {l + 0.01f, top - 0.06f},
            {r - 0.01f, top - 0.06f},
            {r + 0.003f, top + 0.002f}},
           roof);
    Windows(p, l + 0.01f, top + 0.03f, r - 0.01f, 0.82f, 3, 4, C(0x8fb0d8), C(0x6d8ab0), i + 20, 0.5f);
    p.Box(l, top + 0.1f, r, top + 0.108f, C(0x3a3a4a));
  }
  // the tower
  const Color iron = C(0x6a4a3c), light = C(0x8a6a58);
  // The legs lean inwards, from 0.4 and 0.6 at the ground to the first platform at 0.6. Each upper
  // piece starts at or inside the platform below it, so no sky shows through the joints. The river
  // drawn below covers the lowest 0.02 of the legs.
  p.Poly({{0.4f, 0.86f}, {0.445f, 0.86f}, {0.487f, 0.62f}, {0.465f, 0.62f}}, iron);
  p.Poly({{0.555f, 0.86f}, {0.6f, 0.86f}, {0.535f, 0.62f}, {0.513f, 0.62f}}, iron);
  p.Arc(0.5f, 0.86f, 0.15f, 200, 340, 0.012f, iron, 10);
  p.Box(0.44f, 0.6f, 0.56f, 0.63f, iron);
  p.Poly({{0.458f, 0.6f}, {0.542f, 0.6f}, {0.516f, 0.4f}, {0.484f, 0.4f}}, iron);
  p.Line(0.465f, 0.59f, 0.512f, 0.42f, 0.004f, light);
  p.Line(0.535f, 0.59f, 0.488f, 0.42f, 0.004f, light);
  p.Box(0.474f, 0.385f, 0.526f, 0.405f, iron);
  p.Poly({{0.487f, 0.385f}, {0.513f, 0.385f}, {0.503f, 0.23f}, {0.497f, 0.23f}}, iron);
  p.Box(0.494f, 0.21f, 0.506f, 0.235f, iron);
  p.Line(0.5f, 0.21f, 0.5f, 0.18f, 0.004f, iron);
  // the river
  p.Box(0, 0.84f, 1, 1, C(0x6f9ac4));
  for (int i = 0; i < 6; ++i) p.Box(0.04f + i * 0.17f, 0.92f, 0.12f + i * 0.17f, 0.926f, C(0xa8c8e8));
  for (float x : {0.36f, 0.64f}) Tree(p, x, 0.86f, 1.0f, C(0x5a9a4a));
  TitleBand(p, "PARIS");
}

void Bangkok(VectorPen& p) {
  p.Gradient(0, 0.8f, C(0xff9a3a), C(0xffe7a8));
  p.Disc(0.18f, 0.3f, 0.14f, C(0xfff3c0));
  // the temple spire in the middle, in tiers
  const Color white = C(0xf7f0e4), grey = C(0xd8cbb4), gold = C(0xe8b23a);
  // Bottom, top and half width of each tier. Every bottom must equal the previous top. A tier
  // narrows to 0.8 of its width and the next is narrower still: 0.11 ends at 0.088 and the next
  // starts at 0.08, which leaves a small ledge.
  const float tiers[][3] = {{0.8f, 0.7f, 0.11f},
                            {0.7f, 0.6f, 0.08f},
                            {0.6f, 0.5f, 0.06f},
                            {0.5f, 0.41f, 0.042f},
                            {0.41f, 0.34f, 0.028f}};
  for (auto& t : tiers) {
    p.Poly({{0.5f - t[2], t[0]}, {0.5f + t[2], t[0]}, {0.5f + t[2] * 0.8f, t[1]}, {0.5f - t[2] * 0.8f, t[1]}},
           white);
    p.Box(0.5f - t[2], t[0] - 0.012f, 0.5f + t[2], t[0], gold);
    for (int i = 0; i < 5; ++i)
      p.Disc(0.5f - t[2] * 0.6f + i * t[2] * 0.3f, (t[0] + t[1]) / 2, 0.012f, C(0x4ab0a0));
  }
  p.Poly({{0.48f, 0.34f}, {0.52f, 0.34f}, {0.503f, 0.2f}, {0.497f, 0.2f}}, grey);
  // two halls with layered roofs
  for (float cx : {0.2f, 0.8f}) {
    p.Box(cx - 0.1f, 0.62f, cx + 0.1f, 0.8f, white);
    for (int i = 0; i < 5; ++i) p.Box(cx - 0.085f + i * 0.04f, 0.64f, cx - 0.075f + i * 0.04f, 0.8f, gold);
    p.Poly({{cx - 0.13f, 0.62f}, {cx - 0.1f, 0.55f}, {cx, 0.46f}, {cx + 0.1f, 0.55f}, {cx + 0.13f, 0.62f}},
           C(0xc8322a));
    // The second roof is laid over the top of the red one. Its lower edge rises to (cx, 0.52) in
    // the middle, which lets red show beneath it.
    p.Poly({{cx - 0.1f, 0.55f},
            {cx - 0.07f, 0.5f},
            {cx, 0.4f},
            {cx + 0.07f, 0.5f},
            {cx + 0.1f, 0.55f},
            {cx, 0.52f}},
           C(0x2a7a4a));
    p.Line(cx - 0.13f, 0.62f, cx - 0.15f, 0.58f, 0.008f, gold);
    p.Line(cx + 0.13f, 0.62f, cx + 0.15f, 0.58f, 0.008f, gold);
    p.Line(cx, 0.4f, cx, 0.35f, 0.006f, gold);
  }
  // the river and a long-tail boat
  p.Box(0, 0.8f, 1, 1, C(0xb08a50));
  for (int i = 0; i < 6; ++i) p.Box(0.06f + i * 0.16f, 0.9f, 0.13f + i * 0.16f, 0.906f, C(0xd0aa70));
  p.Poly({{0.55f, 0.86f}, {0.8f, 0.86f}, {0.84f, 0.83f}, {0.58f, 0.9f}}, C(0x2a7ad8));
  p.Poly({{0.55f, 0.86f}, {0.58f, 0.9f}, {0.78f, 0.9f}, {0.8f, 0.86f}}, C(0x1f5fa8));
  p.Box(0.62f, 0.82f, 0.72f, 0.86f, C(0xe8464f), 0.3f);
  Palm(p, 0.04f, 0.84f, 0.35f, 0.03f, C(0x7a5a2a), C(0x3a8a3a));
  Palm(p, 0.96f, 0.84f, 0.38f, -0.03f, C(0x7a5a2a), C(0x3a8a3a));
  TitleBand(p, "BANGKOK");
}

void Tokyo(VectorPen& p) {
  p.Gradient(0, 0.8f, C(0x26388a), C(0xff9fb5));
  Stars(p, 5, 20, 0.3f, C(0xffffff, 150));
  // the mountain
  p.Poly({{0.06f, 0.82f}, {0.4f, 0.33f}, {0.5f, 0.33f}, {0.86f, 0.82f}}, C(0x5a70b0));
  // The first and fourth corners lie almost on the mountain's slopes at y 0.41; the points between
  // them zigzag to form the ragged snow line. Move the peak and the cap together.
  p.Poly({{0.35f, 0.41f},
          {0.4f, 0.33f},
          {0.5f, 0.33f},
          {0.56f, 0.41f},
          {0.52f, 0.44f},
          {0.49f, 0.4f},
          {0.46f, 0.45f},
          {0.43f, 0.4f},
          {0.39f, 0.44f}},
         Color::White());
  // the city
  Scatter r(8);
  for (int i = 0; i < 14; ++i) {
    // Two values are taken per building, width first, so adding or dropping a draw changes every
    // building after it. At most 0.06 wide on a step of 0.072, they never touch.
    float l = i * 0.072f, w = r.In(0.04f, 0.06f), top = r.In(0.58f, 0.72f);
    p.Box(l, top, l + w, 0.86f, C(0x23264a));
    Windows(p, l + 0.005f, top + 0.02f, l + w - 0.005f, 0.84f, 3, 6, C(0xffe08a), C(0x2f3360), 30 + i, 0.55f);
  }
  // the tower
  const Color red = C(0xf2542d), white = C(0xfaf4ee);
  p.Poly({{0.73f, 0.88f}, {0.83f, 0.88f}, {0.786f, 0.34f}, {0.774f, 0.34f}}, red);
  for (float y : {0.78f, 0.68f, 0.52f, 0.42f}) {
    // Half the tower's width at height y: it grows from 0.006 at 0.34 to 0.05 at 0.88. At 0.78
    // that is 0.006 + 0.815 * 0.044, about 0.042. The same two ends appear in the red polygon
    // above and must match it.
    float half = 0.006f + (y - 0.34f) / (0.88f - 0.34f) * 0.044f;
    p.Box(0.78f - half, y, 0.78f + half, y + 0.02f, white);
  }
  // Painted in the colour of the buildings behind it, so it looks like an opening between the
  // legs.
  p.Wedge(0.78f, 0.88f, 0.022f, 0.09f, 180, 360, C(0x23264a), 8);
  p.Box(0.755f, 0.58f, 0.805f, 0.61f, white);
  p.Box(0.768f, 0.45f, 0.792f, 0.47f, white);
  p.Line(0.78f, 0.34f, 0.78f, 0.25f, 0.004f, white);
  p.Box(0, 0.86f, 1, 1, C(0x181a34));
  // a blossom branch
  p.Line(0.0f, 0.22f, 0.14f, 0.3f, 0.012f, C(0x4a2a2a));
  p.Line(0.14f, 0.3f, 0.24f, 0.28f, 0.008f, C(0x4a2a2a));
  p.Line(0.08f, 0.26f, 0.12f, 0.4f, 0.006f, C(0x4a2a2a));
  Scatter b(9);
  for (int i = 0; i < 26; ++i) {
    float x = b.In(0.02f, 0.26f), y = b.In(0.2f, 0.42f);
    // Every third blossom is the deeper pink. They come after the branch and lie on top of it.
    p.Disc(x, y, b.In(0.02f, 0.035f), i % 3 ? C(0xffc0d6) : C(0xff8fb5));
  }
  TitleBand(p, "TOKYO");
}

// The sea is drawn before the hills, so they rise from it, and the beach after them covers their
// feet.
void Rio(VectorPen& p) {
  p.Gradient(0, 0.62f, C(0x2aa4ff), C(0xb4ecff));
  Cloud(p, 0.55f, 0.26f, 0.9f, C(0xffffff, 220));
  p.Box(0, 0.6f, 1, 0.84f, C(0x1b8cc4));
  for (int i = 0; i < 7; ++i)
    p.Box(0.45f + i * 0.08f, 0.66f + (i % 2) * 0.05f, 0.5f + i * 0.08f, 0.666f + (i % 2) * 0.05f,
          C(0x8ad8ff));
  // the sugarloaf and its neighbour
  p.Oval(0.84f, 0.66f, 0.22f, 0.56f, C(0x2f7d4a));
  p.Oval(0.84f, 0.62f, 0.12f, 0.4f, C(0x3a9a5a));
  p.Oval(0.66f, 0.7f, 0.18f, 0.28f, C(0x2a7044));
  // The cable passes x 0.755 at about y 0.474, and the car's box starts at 0.47, so it hangs right
  // on the line. Moving either end of the cable means moving the car.
  p.Line(0.68f, 0.57f, 0.82f, 0.39f, 0.003f, C(0x3a3a3a));
  p.Box(0.745f, 0.47f, 0.765f, 0.49f, C(0xe8464f), 0.2f);
  // the peak with the statue
  p.Poly({{0.0f, 0.8f}, {0.12f, 0.44f}, {0.2f, 0.35f}, {0.26f, 0.37f}, {0.44f, 0.8f}}, C(0x276a3e));
  p.Poly({{0.0f, 0.8f}, {0.08f, 0.6f}, {0.2f, 0.52f}, {0.3f, 0.6f}, {0.44f, 0.8f}}, C(0x2f7d4a));
  const Color statue = C(0xf2efe6);
  // The plinth ends at 0.36, just inside the peak, whose ridge is at about 0.357 under it, so the
  // statue does not float.
  p.Box(0.215f, 0.34f, 0.225f, 0.36f, C(0xd8d0c0));
  p.Poly({{0.213f, 0.34f}, {0.227f, 0.34f}, {0.224f, 0.25f}, {0.216f, 0.25f}}, statue);
  p.Box(0.19f, 0.26f, 0.25f, 0.27f, statue);
  p.Disc(0.22f, 0.24f, 0.022f, statue);
  // the beach and its wavy promenade
  p.Box(0, 0.82f, 1, 1, C(0xffe0a0));
  p.Box(0, 0.9f, 1, 0.95f, C(0x1d1d2c));
  for (int i = 0; i < 20; ++i)
    p.Wedge(0.025f + i * 0.05f, 0.925f, 0.022f, 0.03f, i % 2 ? 0 : 180, i % 2 ? 180 : 360, Color::White(), 8);
  Palm(p, 0.5f, 0.9f, 0.4f, 0.04f, C(0x8a5a2a), C(0x2a9a4a));
  Palm(p, 0.95f, 0.9f, 0.32f, -0.03f, C(0x8a5a2a), C(0x2a9a4a));
  TitleBand(p, "RIO");
}

void NewYork(VectorPen& p) {
  p.Gradient(0, 0.82f, C(0x0a0f30), C(0x40306e));
  Stars(p, 11, 40, 0.5f, C(0xffffff, 180));
  p.Disc(0.12f, 0.3f, 0.1f, C(0xfff4d0));
  Scatter r(12);
  const Color tower = C(0x1a1d3a);
  for (int i = 0; i < 18; ++i) {
    // Buildings start at 0.28 and leave the left side free for the statue. Steps are 0.04 and
    // widths go up to 0.045, so neighbours may overlap; the alternating colours keep them apart.
    // The last can reach 1.005, and the clip set in Background trims it.
    float l = 0.28f + i * 0.04f, w = r.In(0.03f, 0.045f), top = r.In(0.45f, 0.7f);
    p.Box(l, top, l + w, 0.84f, i % 2 ? tower : C(0x22264a));
    Windows(p, l + 0.004f, top + 0.02f, l + w - 0.004f, 0.82f, 3, 9, C(0xffe08a), C(0x2a2e58), 40 + i, 0.5f);
  }
  // the stepped tower with its spire
  p.Box(0.54f, 0.38f, 0.6f, 0.84f, C(0x262a52));
  p.Box(0.55f, 0.3f, 0.59f, 0.38f, C(0x262a52));
  p.Box(0.56f, 0.24f, 0.58f, 0.3f, C(0x262a52));
  p.Line(0.57f, 0.24f, 0.57f, 0.16f, 0.005f, C(0xd8d8f0));
  Windows(p, 0.545f, 0.4f, 0.595f, 0.82f, 4, 14, C(0xffe8a0), C(0x30346a), 60, 0.6f);
  // the crowned tower
  p.Box(0.75f, 0.42f, 0.79f, 0.84f, C(0x2a2e58));
  for (int i = 0; i < 4; ++i)
    p.Wedge(0.77f, 0.42f - i * 0.03f, 0.02f - i * 0.004f, 0.05f, 180, 360, C(0xc8cce0), 8);
  p.Line(0.77f, 0.28f, 0.77f, 0.22f, 0.004f, C(0xd8d8f0));
  // the water and the statue on her island
  p.Box(0, 0.84f, 1, 1, C(0x18264e));
  for (int i = 0; i < 8; ++i) p.Box(0.3f + i * 0.09f, 0.9f, 0.35f + i * 0.09f, 0.905f, C(0xffe08a, 120));
  p.Oval(0.14f, 0.88f, 0.2f, 0.06f, C(0x2a3a2a));
  const Color green = C(0x5cbfa0), deep = C(0x3f9a80);
  p.Box(0.12f, 0.74f, 0.16f, 0.86f, C(0x7a7a8a));
  p.Poly({{0.125f, 0.74f}, {0.155f, 0.74f}, {0.148f, 0.56f}, {0.132f, 0.56f}}, green);
  p.Poly({{0.14f, 0.74f}, {0.155f, 0.74f}, {0.148f, 0.56f}, {0.14f, 0.56f}}, deep);
  p.Disc(0.14f, 0.54f, 0.035f, green);
  p.Star(0.14f, 0.535f, 0.04f, 0.02f, green, 7);
  p.Line(0.146f, 0.58f, 0.158f, 0.46f, 0.012f, green);
  p.Box(0.152f, 0.45f, 0.164f, 0.47f, C(0xc8a040));
  p.Oval(0.158f, 0.43f, 0.016f, 0.035f, C(0xffb020));
  TitleBand(p, "NEW YORK");
}

void Sydney(VectorPen& p) {
  p.Gradient(0, 0.7f, C(0x3aa8ff), C(0xd2f0ff));
  p.Disc(0.12f, 0.28f, 0.12f, C(0xfff08a));
  p.Box(0, 0.7f, 1, 1, C(0x1470b4));
  for (int i = 0; i < 9; ++i)
    p.Box(0.04f + i * 0.11f, 0.8f + (i % 3) * 0.05f, 0.1f + i * 0.11f, 0.806f + (i % 3) * 0.05f, C(0x6ab8f0));
  // the bridge
  const Color steel = C(0x5a6470);
  p.Arc(0.74f, 0.86f, 0.3f, 205, 335, 0.03f, steel, 16);
  p.Box(0.5f, 0.64f, 0.98f, 0.66f, steel);
  for (int i = 0; i < 9; ++i) {
    float x = 0.53f + i * 0.05f;
    // Finds the angle of the arch above this x, from the centre (0.74, 0.86) and the radius 0.3
    // used for the arc. Near the middle the sine is about 1, so the line ends at y 0.56. The clamp
    // matters for an x beyond the circle, where acos would return NaN; there the sine is simply
    // about 0.
    float a = std::acos(std::clamp((x - 0.74f) * A / 0.3f, -1.0f, 1.0f));
    p.Line(x, 0.64f, x, 0.86f - 0.3f * std::sin(a), 0.004f, steel);
  }
  // The piers follow the arch and the deck so that they cover their ends.
  for (float x : {0.5f, 0.96f}) p.Box(x - 0.025f, 0.52f, x + 0.025f, 0.7f, C(0xc8b89a));
  // the opera house: a podium and its shells
  p.Box(0.1f, 0.64f, 0.46f, 0.72f, C(0xe6d4b6));
  // Left edge, base y, width and height of each shell.
  const float shells[][4] = {{0.16f, 0.64f, 0.08f, 0.22f},
                             {0.25f, 0.64f, 0.09f, 0.28f},
                             {0.33f, 0.64f, 0.07f, 0.2f},
                             {0.4f, 0.64f, 0.05f, 0.14f}};
  for (auto& s : shells) {
    std::vector<engine::Vector2> pts{{s[0], s[1]}};
    for (int i = 0; i <= 8; ++i) {
      float t = i / 8.0f * std::numbers::pi_v<float> / 2;
      // Follows a quarter turn from the left foot to the right edge, while the last factor lowers
      // the curve as t grows. The first shell ends 0.22 * 0.686 = 0.151 above its base, at y
      // 0.489; the point added after the loop drops straight down to the base and closes the
      // shape.
      pts.push_back({s[0] + s[2] * (1 - std::cos(t)), s[1] - s[3] * std::sin(t) * (1 - 0.2f * t)});
    }
    pts.push_back({s[0] + s[2], s[1]});
    p.Poly(pts, Color::White());
    p.Line(s[0] + s[2] * 0.2f, s[1], s[0] + s[2] * 0.9f, s[1] - s[3] * 0.8f, 0.004f, C(0xd0d8e0));
  }
  // a ferry
  p.Box(0.2f, 0.84f, 0.32f, 0.87f, C(0x2f8a4a), 0.3f);
  p.Box(0.22f, 0.81f, 0.3f, 0.84f, C(0xfff3c0), 0.2f);
  TitleBand(p, "SYDNEY");
}

// The table is built on the first call and shared from then on. Its keys must match the names from
// GetCollectionRooms letter for letter, spaces included, or the city gets no backdrop.
const std::map<std::string, void (*)(VectorPen&)>& Painters() {
  static const std::map<std::string, void (*)(VectorPen&)> painters = {{"Christmas", Christmas},
                                                                       {"Halloween", Halloween},
                                                                       {"Washington DC", WashingtonDC},
                                                                       {"Los Angeles", LosAngeles},
                                                                       {"Miami", Miami},
                                                                       {"London", London},
                                                                       {"Paris", Paris},
                                                                       {"Bangkok", Bangkok},
                                                                       {"Tokyo", Tokyo},
                                                                       {"Rio", Rio},
                                                                       {"New York", NewYork},
                                                                       {"Sydney", Sydney}};
  return painters;
}

// The builder runs only when the path is free, so a picture registered earlier wins. A null result
// is not stored, which leaves the path free for a later attempt.
void RegisterOnce(const std::string& path, const std::function<std::shared_ptr<engine::Sprite>()>& make) {
  if (engine::Resources::HasSprite(path)) return;
  if (auto sprite = make()) engine::Resources::RegisterSprite(path, sprite);
}

}  // namespace

// Returns null for a city without a painter, which RegisterOnce accepts.
std::shared_ptr<engine::Sprite> CityArt::Background(const std::string& city) {
  auto it = Painters().find(city);
  if (it == Painters().end()) return nullptr;
  auto sprite = VectorPen::NewSprite();
  VectorPen pen(*sprite, kAspect);
  // Hills and moons may reach past the edges; a picture never draws outside its own box.
  pen.Clip(0, 0, 1, 1);
  it->second(pen);
  pen.Unclip();
  return sprite;
}

void CityArt::Register() {
  for (const std::string& city : SpecialRoomController::GetCollectionRooms()) {
    // The lambdas capture the loop variables by reference. This works because RegisterOnce calls
    // them before it returns and does not keep them.
    RegisterOnce(SpecialRoomController::BackgroundPath(city), [&] { return Background(city); });
    // Walks the alphabet up to its closing zero character, one item for each letter.
    for (const char* l = RoomCollection::kAlphabet; *l; ++l) {
      std::string letter(1, *l);
      RegisterOnce(SpecialRoomController::CollectionItemPath(city, letter),
                   [&] { return CollectionArt::Item(city, *l); });
    }
    // The middle cell is never dealt but is always shown: it carries the city's emblem.
    RegisterOnce(SpecialRoomController::CollectionItemPath(city, "m"),
                 [&] { return CollectionArt::Emblem(city); });
  }
  RegisterOnce(CollectionArt::kPlaceholderPath, [] { return CollectionArt::Placeholder(); });
}

void RegisterCityArt() { CityArt::Register(); }

}  // namespace game
