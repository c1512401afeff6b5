/*
 * Draws the collection pictures of the city tour as vector sprites built in code. A table maps
 * each city to a tile colour and an ordered list of items, and each item names a glyph function
 * and a colour. Item finds the city, turns a letter into a position in that list, paints the tile,
 * lets the glyph paint over it and then shrinks what the glyph added. ItemNames reads the same
 * list, while Emblem and Placeholder draw their pictures directly. Glyphs keep no state and work
 * in a box from 0 to 1 with y growing downwards; later shapes cover earlier ones, so call order is
 * part of each picture.
 */
#include "game/art/CollectionArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <tuple>

#include "game/art/VectorPen.h"
#include "game/lobby/RoomCollection.h"

namespace game {

using engine::Color;

namespace {

// The alpha runs from 0 to 255 and is opaque by default. C(0xffffff, 150), used for steam on the
// cup, is white at 150/255, so about 59 % shows and the tile stays visible behind it.
Color C(unsigned rgb, unsigned char a = 255) { return Color::Hex(rgb, a); }
// Near-black for outlines, wheels and pupils. The table cannot use plain black, because a colour
// of 0 there means that none was given, so dark items such as the top hats carry this same
// 0x2a2438.
const Color kInk = C(0x2a2438);
const Color kWhite = Color::White();
const Color kGold = C(0xffc83d);

// Glyphs take their shadows and highlights from the colour they are handed, with t as the strength
// of the change. That is what lets one function serve several items: Star is gold for one city and
// red for another, and its rim and gleam follow without extra entries.
Color Dark(Color c, float t = 0.3f) { return VectorPen::Shade(c, t); }
Color Light(Color c, float t = 0.4f) { return VectorPen::Tint(c, t); }

using Glyph = void (*)(VectorPen&, Color);

// ---------------------------------------------------------------- everyday things

void Star(VectorPen& p, Color c) {
  // The darker star is larger (outer radius 0.36 against 0.3) and sits 0.01 lower, so it shows as
  // a rim that is a little heavier at the bottom. It must come first, or it would cover the
  // coloured star.
  p.Star(0.5f, 0.53f, 0.36f, 0.15f, Dark(c, 0.25f));
  p.Star(0.5f, 0.52f, 0.3f, 0.125f, c);
  p.Disc(0.42f, 0.44f, 0.06f, Light(c, 0.6f));
}
// The third number of Disc is a diameter. The two lobes therefore reach from 0.38 - 0.14 = 0.24 to
// 0.62 + 0.14 = 0.76, which are the x values of the triangle's upper corners; move a lobe and the
// triangle has to follow, or a notch appears in the side.
void Heart(VectorPen& p, Color c) {
  p.Disc(0.38f, 0.4f, 0.28f, c);
  p.Disc(0.62f, 0.4f, 0.28f, c);
  p.Poly({{0.24f, 0.46f}, {0.76f, 0.46f}, {0.5f, 0.8f}}, c);
  p.Disc(0.34f, 0.36f, 0.08f, Light(c, 0.6f));
}
// The first polygon is the whole stone. The second repeats the part below y = 0.4 in a darker
// tone, so the plain colour is left only in the upper band, where the two small triangles add
// light facets.
void Diamond(VectorPen& p, Color c) {
  p.Poly({{0.22f, 0.4f}, {0.34f, 0.24f}, {0.66f, 0.24f}, {0.78f, 0.4f}, {0.5f, 0.8f}}, c);
  p.Poly({{0.22f, 0.4f}, {0.78f, 0.4f}, {0.5f, 0.8f}}, Dark(c, 0.15f));
  p.Tri({0.34f, 0.24f}, {0.42f, 0.4f}, {0.5f, 0.24f}, Light(c, 0.5f));
  p.Tri({0.5f, 0.24f}, {0.58f, 0.4f}, {0.66f, 0.24f}, Light(c, 0.3f));
}
// The string starts at y = 0.64, exactly where the oval ends (0.4 + 0.48 / 2). The small triangle
// with its tip at 0.62 then covers the joint as the knot.
void Balloon(VectorPen& p, Color c) {
  p.Line(0.5f, 0.64f, 0.46f, 0.86f, 0.015f, kInk);
  p.Oval(0.5f, 0.4f, 0.4f, 0.48f, c);
  p.Tri({0.46f, 0.66f}, {0.5f, 0.62f}, {0.54f, 0.66f}, Dark(c));
  p.Oval(0.41f, 0.3f, 0.08f, 0.14f, Light(c, 0.55f));
}
// The lid is 0.04 wider than the box on either side and is drawn after it, so it hides the box's
// upper edge. Ribbon and loops are always kGold, so an item colour close to gold would make them
// disappear. The two loops mirror each other, hence the opposite angles.
void Gift(VectorPen& p, Color c) {
  p.Box(0.2f, 0.42f, 0.8f, 0.82f, c, 0.08f);
  p.Box(0.16f, 0.34f, 0.84f, 0.46f, Dark(c, 0.15f), 0.1f);
  p.Box(0.45f, 0.34f, 0.55f, 0.82f, kGold);
  p.Oval(0.4f, 0.28f, 0.18f, 0.12f, kGold, -20);
  p.Oval(0.6f, 0.28f, 0.18f, 0.12f, kGold, 20);
}
void Flower(VectorPen& p, Color c) {
  p.Line(0.5f, 0.55f, 0.5f, 0.88f, 0.05f, C(0x3a9a4a));
  p.Oval(0.6f, 0.74f, 0.18f, 0.08f, C(0x3a9a4a), -30);
  // Six petals, 60 degrees apart. On a circle of radius 0.15 neighbouring centres are also 0.15
  // apart, so petals 0.2 across overlap by 0.05 and leave no gaps at the rim. Their inner edges
  // stop 0.05 from the middle, and the gold disc of radius 0.08 covers what is left open.
  for (int i = 0; i < 6; ++i) {
    float a = i * std::numbers::pi_v<float> / 3;
    p.Disc(0.5f + 0.15f * std::cos(a), 0.4f + 0.15f * std::sin(a), 0.2f, c);
  }
  p.Disc(0.5f, 0.4f, 0.16f, kGold);
}
// The fish looks left. The tail starts at x = 0.66, inside the body, which ends at 0.45 + 0.25 =
// 0.70, and it is drawn first so that the body hides the seam.
void Fish(VectorPen& p, Color c) {
  p.Tri({0.66f, 0.5f}, {0.86f, 0.32f}, {0.86f, 0.68f}, Dark(c, 0.15f));
  p.Oval(0.45f, 0.5f, 0.5f, 0.34f, c);
  p.Tri({0.4f, 0.36f}, {0.52f, 0.26f}, {0.56f, 0.36f}, Dark(c, 0.15f));
  p.Disc(0.32f, 0.46f, 0.07f, kWhite);
  p.Disc(0.32f, 0.46f, 0.035f, kInk);
  p.Line(0.5f, 0.38f, 0.5f, 0.62f, 0.02f, Light(c, 0.4f));
}
// The cabin has the body's colour and reaches 0.02 into it, so both read as one shape. The windows
// leave 0.48 to 0.52 free as the pillar. The wheels are centred on the lower edge of the body at y
// = 0.7 and so hang half below it.
void Car(VectorPen& p, Color c) {
  p.Box(0.12f, 0.5f, 0.88f, 0.7f, c, 0.3f);
  p.Poly({{0.26f, 0.52f}, {0.34f, 0.34f}, {0.66f, 0.34f}, {0.76f, 0.52f}}, c);
  p.Poly({{0.32f, 0.5f}, {0.37f, 0.39f}, {0.48f, 0.39f}, {0.48f, 0.5f}}, C(0xbfe6ff));
  p.Poly({{0.52f, 0.5f}, {0.52f, 0.39f}, {0.63f, 0.39f}, {0.7f, 0.5f}}, C(0xbfe6ff));
  p.Disc(0.3f, 0.7f, 0.17f, kInk);
  p.Disc(0.7f, 0.7f, 0.17f, kInk);
  p.Disc(0.3f, 0.7f, 0.07f, C(0xc0c0c8));
  p.Disc(0.7f, 0.7f, 0.07f, C(0xc0c0c8));
  p.Rect(0.85f, 0.56f, 0.05f, 0.05f, C(0xfff0a0), 0.3f);
}
// The handle is a full ring, drawn first. It spans x from 0.62 to 0.82, and the cup's sloping
// side, at about 0.68 on that height, covers the left part so that only the loop outside remains.
void Cup(VectorPen& p, Color c) {
  p.Ring(0.72f, 0.52f, 0.2f, 0.05f, c);
  p.Poly({{0.24f, 0.34f}, {0.7f, 0.34f}, {0.64f, 0.8f}, {0.3f, 0.8f}}, c);
  p.Box(0.24f, 0.32f, 0.7f, 0.38f, Dark(c, 0.15f), 0.4f);
  p.Oval(0.5f, 0.86f, 0.6f, 0.08f, Dark(c, 0.25f));
  p.Line(0.4f, 0.26f, 0.42f, 0.14f, 0.03f, C(0xffffff, 150));
  p.Line(0.52f, 0.26f, 0.54f, 0.14f, 0.03f, C(0xffffff, 150));
}
void Umbrella(VectorPen& p, Color c) {
  p.Line(0.5f, 0.4f, 0.5f, 0.78f, 0.04f, kInk);
  // Angles are in degrees and, as y grows downwards, 0 to 180 is the lower half of a circle. The
  // hook runs from (0.66, 0.78) through its lowest point (0.58, 0.86) to (0.5, 0.78), where the
  // stick ends.
  p.Arc(0.58f, 0.78f, 0.08f, 0, 180, 0.04f, kInk, 6);
  // 180 to 360 is the upper half. The canopy's top lies at 270 degrees, y = 0.45 - 0.32 = 0.13,
  // which is where the tip disc below is centred. The narrower wedge that follows shares centre
  // and height, so it reads as the front panel.
  p.Wedge(0.5f, 0.45f, 0.38f, 0.32f, 180, 360, c, 16);
  p.Wedge(0.5f, 0.45f, 0.13f, 0.32f, 180, 360, Light(c, 0.3f), 10);
  p.Disc(0.5f, 0.13f, 0.05f, kInk);
}
void Kite(VectorPen& p, Color c) {
  p.Line(0.52f, 0.72f, 0.7f, 0.9f, 0.015f, kInk);
  // The pink bows follow the string, which moves right about as fast as it drops. For t = 0.78 the
  // bow lies at x = 0.52 + 0.06 * 1.1 = 0.586, close to the string's 0.58 at that height.
  for (float t : {0.78f, 0.84f}) p.Rect(0.52f + (t - 0.72f) * 1.1f, t, 0.06f, 0.03f, C(0xff5fa8), 0.3f);
  p.Poly({{0.5f, 0.12f}, {0.76f, 0.4f}, {0.5f, 0.74f}, {0.24f, 0.4f}}, c);
  p.Poly({{0.5f, 0.12f}, {0.76f, 0.4f}, {0.5f, 0.4f}}, Light(c, 0.35f));
  p.Poly({{0.24f, 0.4f}, {0.5f, 0.4f}, {0.5f, 0.74f}}, Dark(c, 0.15f));
}
void Bow(VectorPen& p, Color c) {
  p.Poly({{0.5f, 0.5f}, {0.16f, 0.28f}, {0.16f, 0.72f}}, c);
  p.Poly({{0.5f, 0.5f}, {0.84f, 0.28f}, {0.84f, 0.72f}}, c);
  p.Poly({{0.44f, 0.52f}, {0.34f, 0.86f}, {0.42f, 0.82f}, {0.5f, 0.54f}}, Dark(c, 0.15f));
  p.Poly({{0.56f, 0.52f}, {0.66f, 0.86f}, {0.58f, 0.82f}, {0.5f, 0.54f}}, Dark(c, 0.15f));
  p.Disc(0.5f, 0.5f, 0.16f, Dark(c, 0.2f));
}
// Crown and brim share one colour, so the crown's lower edge at the brim's centre line does not
// show. The light stripe stops at 0.56, just above the band at 0.58, because it is drawn after the
// band and would otherwise cross it.
void TopHat(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.74f, 0.72f, 0.16f, c);
  p.Box(0.3f, 0.24f, 0.7f, 0.74f, c, 0.08f);
  p.Box(0.3f, 0.58f, 0.7f, 0.66f, C(0xe8464f));
  p.Box(0.36f, 0.28f, 0.42f, 0.56f, Light(c, 0.2f));
}
void Crown(VectorPen& p, Color c) {
  p.Poly({{0.18f, 0.72f},
          {0.18f, 0.34f},
          {0.34f, 0.52f},
          {0.5f, 0.26f},
          {0.66f, 0.52f},
          {0.82f, 0.34f},
          {0.82f, 0.72f}},
         c);
  p.Box(0.18f, 0.68f, 0.82f, 0.8f, Dark(c, 0.15f), 0.2f);
  // The balls sit 0.02 above the spikes: 0.24 over the middle one at 0.26 and 0.32 over the outer
  // ones at 0.34. Comparing floats with == is exact here, since x is a copy of the very literal
  // 0.5f and no arithmetic touches it.
  for (auto x : {0.18f, 0.5f, 0.82f}) p.Disc(x, x == 0.5f ? 0.24f : 0.32f, 0.09f, c);
  p.Disc(0.36f, 0.74f, 0.07f, C(0xe8464f));
  p.Disc(0.5f, 0.74f, 0.07f, C(0x38b6ff));
  p.Disc(0.64f, 0.74f, 0.07f, C(0x35c46a));
}
// The clapper comes first so that the body and the rim cover its upper part. It ends at 0.78 +
// 0.07 = 0.85, which leaves 0.09 showing under the rim box that closes at 0.76.
void Bell(VectorPen& p, Color c) {
  p.Disc(0.5f, 0.78f, 0.14f, Dark(c, 0.3f));
  p.Poly({{0.2f, 0.74f},
          {0.3f, 0.62f},
          {0.32f, 0.36f},
          {0.5f, 0.22f},
          {0.68f, 0.36f},
          {0.7f, 0.62f},
          {0.8f, 0.74f}},
         c);
  p.Box(0.18f, 0.7f, 0.82f, 0.76f, Dark(c, 0.15f), 0.5f);
  p.Ring(0.5f, 0.18f, 0.1f, 0.03f, Dark(c, 0.2f));
  p.Line(0.4f, 0.36f, 0.38f, 0.6f, 0.04f, Light(c, 0.5f));
}
// The shaft begins inside the band of the ring, about 0.14 from the ring's centre with the band
// reaching from 0.08 to 0.15, so no gap opens between them. Both teeth start on the shaft's own
// line, where y = x + 0.04, and leave it at a right angle.
void Key(VectorPen& p, Color c) {
  p.Ring(0.32f, 0.36f, 0.3f, 0.07f, c);
  p.Line(0.42f, 0.46f, 0.78f, 0.82f, 0.08f, c);
  p.Line(0.62f, 0.66f, 0.7f, 0.58f, 0.07f, c);
  p.Line(0.72f, 0.76f, 0.8f, 0.68f, 0.07f, c);
}
void Lantern(VectorPen& p, Color c) {
  p.Line(0.5f, 0.08f, 0.5f, 0.2f, 0.03f, kInk);
  p.Box(0.38f, 0.18f, 0.62f, 0.24f, kInk, 0.2f);
  p.Oval(0.5f, 0.52f, 0.5f, 0.58f, c);
  for (float x : {0.38f, 0.5f, 0.62f}) p.Line(x, 0.26f, x, 0.78f, 0.015f, Dark(c, 0.25f));
  p.Box(0.38f, 0.78f, 0.62f, 0.84f, kInk, 0.2f);
  p.Line(0.5f, 0.84f, 0.5f, 0.92f, 0.04f, C(0xffc83d));
}
// The wick ends at y = 0.30 and the outer flame reaches down to 0.22 + 0.09 = 0.31, so the two
// touch. The paler inner flame is centred lower, which puts the brightest part near the wick.
void Candle(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.82f, 0.5f, 0.1f, C(0xc8a040));
  p.Box(0.38f, 0.36f, 0.62f, 0.82f, c, 0.1f);
  p.Box(0.38f, 0.36f, 0.44f, 0.82f, Light(c, 0.3f));
  p.Line(0.5f, 0.36f, 0.5f, 0.3f, 0.015f, kInk);
  p.Oval(0.5f, 0.22f, 0.1f, 0.18f, C(0xffb020));
  p.Oval(0.5f, 0.25f, 0.05f, 0.1f, C(0xfff3a0));
}
void Book(VectorPen& p, Color c) {
  p.Box(0.2f, 0.22f, 0.8f, 0.8f, Dark(c, 0.2f), 0.05f);
  p.Box(0.24f, 0.24f, 0.8f, 0.76f, C(0xfff8e8));
  p.Box(0.2f, 0.2f, 0.76f, 0.74f, c, 0.05f);
  p.Box(0.32f, 0.32f, 0.66f, 0.42f, Light(c, 0.5f), 0.2f);
  p.Line(0.26f, 0.2f, 0.26f, 0.74f, 0.02f, Dark(c, 0.25f));
}
// The stems stand near the right edge of their note heads and end inside the slanted beam: the
// left one stops at y = 0.26, within 0.22 to 0.34, and the right one at 0.18, within 0.12 to 0.24.
// Changing the slant means changing the stems too.
void MusicNote(VectorPen& p, Color c) {
  p.Oval(0.34f, 0.74f, 0.22f, 0.16f, c, 20);
  p.Oval(0.7f, 0.66f, 0.22f, 0.16f, c, 20);
  p.Line(0.43f, 0.72f, 0.43f, 0.26f, 0.05f, c);
  p.Line(0.79f, 0.64f, 0.79f, 0.18f, 0.05f, c);
  p.Poly({{0.41f, 0.22f}, {0.81f, 0.12f}, {0.81f, 0.24f}, {0.41f, 0.34f}}, c);
}
// An unnamed Color parameter marks a glyph with fixed colours. It still has to be in the
// signature, because the table stores plain function pointers of one type; the table gives such
// items the colour 0.
void Camera(VectorPen& p, Color) {
  p.Box(0.14f, 0.32f, 0.86f, 0.78f, C(0x3a3a48), 0.12f);
  p.Box(0.34f, 0.24f, 0.56f, 0.34f, C(0x3a3a48), 0.2f);
  p.Disc(0.5f, 0.55f, 0.34f, C(0xc8ccd8));
  p.Disc(0.5f, 0.55f, 0.24f, C(0x1d2a48));
  p.Disc(0.45f, 0.5f, 0.07f, C(0xffffff, 180));
  p.Rect(0.76f, 0.4f, 0.08f, 0.05f, C(0xffc83d), 0.3f);
}
void Trophy(VectorPen& p, Color) {
  const Color g = kGold;
  p.Ring(0.26f, 0.36f, 0.2f, 0.05f, g);
  p.Ring(0.74f, 0.36f, 0.2f, 0.05f, g);
  // The bowl is a lower half ellipse hanging from y = 0.24 down to 0.60. The stem starts at 0.58,
  // so the two overlap by 0.02 and no slit shows between them.
  p.Wedge(0.5f, 0.24f, 0.24f, 0.36f, 0, 180, g, 12);
  p.Box(0.26f, 0.2f, 0.74f, 0.26f, g);
  p.Box(0.46f, 0.58f, 0.54f, 0.72f, Dark(g, 0.15f));
  p.Box(0.32f, 0.72f, 0.68f, 0.84f, C(0x8a5a2a), 0.15f);
  p.Star(0.5f, 0.38f, 0.1f, 0.045f, kWhite);
}
void Sun(VectorPen& p, Color) {
  // Twelve rays at 30 degree steps, from radius 0.26 to 0.40. The disc drawn afterwards is 0.46
  // across, a radius of 0.23, which leaves a small ring of background between the sun and its
  // rays.
  for (int i = 0; i < 12; ++i) {
    float a = i * std::numbers::pi_v<float> / 6;
    p.Line(0.5f + 0.26f * std::cos(a), 0.5f + 0.26f * std::sin(a), 0.5f + 0.4f * std::cos(a),
           0.5f + 0.4f * std::sin(a), 0.05f, C(0xffa020));
  }
  p.Disc(0.5f, 0.5f, 0.46f, C(0xffd23d));
  p.Disc(0.42f, 0.44f, 0.1f, C(0xfff3a0));
}
// The crescent is a pale disc partly covered by a second one in c, as nothing here cuts shapes
// away. For that c has to look like the pale face of the tile: 0xd9c4ec on the purple Halloween
// tile, for example. If a city's tile colour changes, its Moon colour has to change with it, or
// the cover shows up as a disc of its own.
void Moon(VectorPen& p, Color c) {
  p.Disc(0.5f, 0.5f, 0.62f, C(0xfff1b0));
  p.Disc(0.64f, 0.4f, 0.54f, c);
  p.Star(0.72f, 0.72f, 0.07f, 0.03f, C(0xfff1b0));
}
void Palm(VectorPen& p, Color) {
  p.Poly({{0.44f, 0.88f}, {0.56f, 0.88f}, {0.56f, 0.4f}, {0.52f, 0.4f}}, C(0x9a6a3a));
  const float fronds[][2] = {{0.18f, 0.42f}, {0.24f, 0.22f}, {0.5f, 0.12f}, {0.76f, 0.22f}, {0.84f, 0.44f}};
  // All fronds start at the same point above the trunk and differ only in where they end, so a new
  // frond needs no more than another end point in the list. The coconuts are drawn later to hide
  // the spot where the fronds meet.
  for (auto& f : fronds) p.Line(0.54f, 0.36f, f[0], f[1], 0.09f, C(0x2a9a4a));
  p.Disc(0.5f, 0.42f, 0.1f, C(0x6b4a2a));
  p.Disc(0.58f, 0.44f, 0.1f, C(0x6b4a2a));
}
void Shell(VectorPen& p, Color c) {
  p.Wedge(0.5f, 0.72f, 0.36f, 0.52f, 180, 360, c, 16);
  // Five ribs at 200, 235, 270, 305 and 340 degrees. Their radii of 0.32 and 0.46 stay inside the
  // shell's 0.36 and 0.52; x and y differ because the shell is taller than it is wide to each
  // side. The middle rib points straight up and ends at 0.72 - 0.46 = 0.26.
  for (int i = 0; i < 5; ++i) {
    float a = (200 + i * 35) * std::numbers::pi_v<float> / 180;
    p.Line(0.5f, 0.72f, 0.5f + 0.32f * std::cos(a), 0.72f + 0.46f * std::sin(a), 0.025f, Dark(c, 0.2f));
  }
  p.Box(0.38f, 0.7f, 0.62f, 0.8f, Dark(c, 0.15f), 0.4f);
}
// The sails keep a gap of 0.03 to the mast's centre line on either side. The hull starts where
// mast and sails end, and the strip of water is translucent (alpha 180), so the tile tints it.
void Boat(VectorPen& p, Color c) {
  p.Line(0.5f, 0.16f, 0.5f, 0.64f, 0.03f, kInk);
  p.Tri({0.53f, 0.18f}, {0.53f, 0.6f}, {0.8f, 0.6f}, kWhite);
  p.Tri({0.47f, 0.26f}, {0.47f, 0.6f}, {0.26f, 0.6f}, Light(c, 0.5f));
  p.Poly({{0.14f, 0.64f}, {0.86f, 0.64f}, {0.74f, 0.8f}, {0.26f, 0.8f}}, c);
  p.Box(0.1f, 0.84f, 0.9f, 0.88f, C(0x38b6ff, 180), 0.5f);
}
// The flukes sit on the ends of the curved arm. The arc runs from 10 to 170 degrees with radius
// 0.3 round (0.5, 0.56), so it ends near (0.80, 0.61) and (0.20, 0.61), where the two triangles
// cover its ends. A different radius or angle moves the ends away from them.
void Anchor(VectorPen& p, Color c) {
  p.Ring(0.5f, 0.2f, 0.14f, 0.04f, c);
  p.Line(0.5f, 0.26f, 0.5f, 0.82f, 0.07f, c);
  p.Line(0.32f, 0.38f, 0.68f, 0.38f, 0.06f, c);
  p.Arc(0.5f, 0.56f, 0.3f, 10, 170, 0.06f, c, 12);
  p.Tri({0.15f, 0.66f}, {0.24f, 0.56f}, {0.28f, 0.7f}, c);
  p.Tri({0.85f, 0.66f}, {0.76f, 0.56f}, {0.72f, 0.7f}, c);
}
void Lighthouse(VectorPen& p, Color) {
  p.Poly({{0.36f, 0.86f}, {0.64f, 0.86f}, {0.58f, 0.34f}, {0.42f, 0.34f}}, kWhite);
  for (float y : {0.44f, 0.62f, 0.78f}) {
    float half = 0.08f + (y - 0.34f) * 0.27f;
    p.Box(0.5f - half, y, 0.5f + half, y + 0.07f, C(0xe8464f));
  }
  p.Box(0.4f, 0.22f, 0.6f, 0.34f, C(0xffe08a));
  p.Box(0.38f, 0.32f, 0.62f, 0.36f, kInk);
  p.Tri({0.38f, 0.22f}, {0.5f, 0.12f}, {0.62f, 0.22f}, C(0xe8464f));
  p.Poly({{0.6f, 0.26f}, {0.9f, 0.18f}, {0.9f, 0.34f}}, C(0xfff3a0, 160));
}
// Drawn from the bottom upwards. The lower scoop reaches down to 0.4 + 0.18 = 0.58 and so hides
// the cone's straight upper edge at 0.5 together with the start of the waffle lines.
void IceCream(VectorPen& p, Color c) {
  p.Poly({{0.32f, 0.5f}, {0.68f, 0.5f}, {0.5f, 0.9f}}, C(0xe0a860));
  p.Line(0.38f, 0.56f, 0.56f, 0.78f, 0.02f, C(0xb88040));
  p.Line(0.62f, 0.56f, 0.44f, 0.78f, 0.02f, C(0xb88040));
  p.Disc(0.5f, 0.4f, 0.36f, c);
  p.Disc(0.5f, 0.24f, 0.24f, Light(c, 0.45f));
  p.Disc(0.5f, 0.1f, 0.08f, C(0xe8464f));
}
void Cake(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.84f, 0.8f, 0.08f, C(0xd8dce8));
  p.Box(0.18f, 0.5f, 0.82f, 0.82f, c, 0.08f);
  p.Box(0.18f, 0.5f, 0.82f, 0.58f, kWhite, 0.3f);
  // The drips are discs centred just under the icing's lower edge. That edge is at 0.58 and each
  // disc spans 0.56 to 0.64, so the upper part merges with the white band and 0.06 hangs below it.
  for (float x : {0.28f, 0.42f, 0.58f, 0.72f}) p.Disc(x, 0.6f, 0.08f, kWhite);
  p.Box(0.18f, 0.68f, 0.82f, 0.72f, Dark(c, 0.15f));
  p.Box(0.47f, 0.3f, 0.53f, 0.5f, C(0x38b6ff));
  p.Oval(0.5f, 0.24f, 0.06f, 0.1f, C(0xffb020));
}
void Donut(VectorPen& p, Color c) {
  p.Disc(0.5f, 0.52f, 0.68f, C(0xd89a50));
  p.Disc(0.5f, 0.5f, 0.6f, c);
  // The hole is a painted disc in a pale tint of the icing, not an opening, so the tile does not
  // show through it.
  p.Disc(0.5f, 0.5f, 0.2f, Light(c, 0.7f));
  p.Ring(0.5f, 0.5f, 0.2f, 0.03f, C(0xd89a50));
  const float sprinkles[][3] = {
      {0.34f, 0.34f, 30}, {0.62f, 0.3f, -20}, {0.72f, 0.52f, 60}, {0.3f, 0.6f, -50}, {0.56f, 0.74f, 10}};
  const Color sc[] = {C(0xffffff), C(0x38b6ff), C(0xffd23d), C(0x35c46a), C(0xffffff)};
  // Each sprinkle takes its place and its turn in degrees from one array and its colour from the
  // other. Both have five elements and the loop counts to a fixed 5, so the three must change
  // together, or the loop reads past an array.
  for (int i = 0; i < 5; ++i) p.Oval(sprinkles[i][0], sprinkles[i][1], 0.08f, 0.025f, sc[i], sprinkles[i][2]);
}
void Lollipop(VectorPen& p, Color c) {
  p.Line(0.5f, 0.5f, 0.5f, 0.9f, 0.04f, kWhite);
  p.Disc(0.5f, 0.38f, 0.52f, c);
  p.Arc(0.5f, 0.38f, 0.17f, 0, 300, 0.05f, Light(c, 0.6f), 14);
  p.Arc(0.5f, 0.38f, 0.08f, 90, 360, 0.04f, Light(c, 0.6f), 10);
}
// The right half mirrors the left about x = 0.5: 0.32 becomes 0.68, and the angle changes sign
// along with it. The dark body comes after the wings and covers the line where they meet.
void Butterfly(VectorPen& p, Color c) {
  p.Oval(0.32f, 0.36f, 0.34f, 0.36f, c, 20);
  p.Oval(0.68f, 0.36f, 0.34f, 0.36f, c, -20);
  p.Oval(0.34f, 0.64f, 0.26f, 0.24f, Dark(c, 0.15f), -20);
  p.Oval(0.66f, 0.64f, 0.26f, 0.24f, Dark(c, 0.15f), 20);
  p.Disc(0.3f, 0.34f, 0.1f, Light(c, 0.6f));
  p.Disc(0.7f, 0.34f, 0.1f, Light(c, 0.6f));
  p.Oval(0.5f, 0.5f, 0.08f, 0.5f, kInk);
  p.Line(0.5f, 0.28f, 0.4f, 0.14f, 0.015f, kInk);
  p.Line(0.5f, 0.28f, 0.6f, 0.14f, 0.015f, kInk);
}
void Drum(VectorPen& p, Color c) {
  p.Line(0.2f, 0.18f, 0.42f, 0.36f, 0.035f, C(0xe0b070));
  p.Line(0.8f, 0.18f, 0.58f, 0.36f, 0.035f, C(0xe0b070));
  p.Box(0.18f, 0.42f, 0.82f, 0.78f, c);
  p.Oval(0.5f, 0.78f, 0.64f, 0.16f, Dark(c, 0.2f));
  p.Box(0.18f, 0.42f, 0.82f, 0.78f, c);
  for (int i = 0; i < 5; ++i) p.Line(0.22f + i * 0.14f, 0.46f, 0.29f + i * 0.14f, 0.76f, 0.02f, kGold);
  // The pale skin goes on last, over the drum's straight upper edge and the tips of the two
  // sticks. Drawn earlier, the coloured box would cover its lower half and the drum would look
  // open.
  p.Oval(0.5f, 0.42f, 0.64f, 0.16f, C(0xf4ead8));
}
void Guitar(VectorPen& p, Color c) {
  p.Line(0.58f, 0.48f, 0.82f, 0.16f, 0.07f, C(0x6b4a2a));
  p.Rect(0.84f, 0.13f, 0.1f, 0.1f, C(0x4a3220), 0.2f);
  p.Disc(0.44f, 0.54f, 0.34f, c);
  p.Disc(0.34f, 0.7f, 0.4f, c);
  p.Disc(0.4f, 0.6f, 0.12f, kInk);
  p.Line(0.28f, 0.78f, 0.34f, 0.72f, 0.04f, kInk);
}
// p.Ring is a member of the pen and has nothing to do with this function of the same name, so this
// is no recursion. The same holds for Star and p.Star.
void Ring(VectorPen& p, Color) {
  p.Ring(0.5f, 0.6f, 0.5f, 0.07f, kGold);
  p.Poly({{0.38f, 0.3f}, {0.44f, 0.18f}, {0.56f, 0.18f}, {0.62f, 0.3f}, {0.5f, 0.42f}}, C(0x9fe6ff));
  p.Tri({0.44f, 0.18f}, {0.5f, 0.3f}, {0.56f, 0.18f}, C(0xe0f8ff));
}
void Clock(VectorPen& p, Color c) {
  p.Disc(0.5f, 0.52f, 0.7f, c);
  p.Disc(0.5f, 0.52f, 0.56f, kWhite);
  // Twelve hour marks at 30 degree steps. They lie at radius 0.22, inside the white face, whose
  // radius is 0.56 / 2 = 0.28. The hands are drawn after them and the red disc last, to cover the
  // point where the hands join.
  for (int i = 0; i < 12; ++i) {
    float a = i * std::numbers::pi_v<float> / 6;
    p.Disc(0.5f + 0.22f * std::cos(a), 0.52f + 0.22f * std::sin(a), 0.03f, kInk);
  }
  p.Line(0.5f, 0.52f, 0.5f, 0.34f, 0.035f, kInk);
  p.Line(0.5f, 0.52f, 0.64f, 0.58f, 0.035f, kInk);
  p.Disc(0.5f, 0.52f, 0.05f, C(0xe8464f));
}
void Ticket(VectorPen& p, Color c) {
  p.Box(0.12f, 0.3f, 0.88f, 0.7f, c, 0.1f);
  p.Disc(0.12f, 0.5f, 0.14f, Light(c, 0.7f));
  p.Disc(0.88f, 0.5f, 0.14f, Light(c, 0.7f));
  // The perforation: dashes 0.04 tall, one every 0.075. The first starts at 0.33 and the fifth
  // ends at 0.63 + 0.04 = 0.67, so the row stays inside the ticket's 0.3 to 0.7.
  for (int i = 0; i < 5; ++i) p.Box(0.64f, 0.33f + i * 0.075f, 0.66f, 0.37f + i * 0.075f, Light(c, 0.5f));
  p.Star(0.4f, 0.5f, 0.13f, 0.06f, kWhite);
}
void Bus(VectorPen& p, Color c) {
  p.Box(0.16f, 0.18f, 0.84f, 0.8f, c, 0.1f);
  p.Box(0.2f, 0.24f, 0.8f, 0.4f, C(0xbfe6ff), 0.1f);
  p.Box(0.2f, 0.5f, 0.8f, 0.64f, C(0xbfe6ff), 0.1f);
  p.Box(0.16f, 0.44f, 0.84f, 0.47f, C(0xffd23d));
  p.Disc(0.3f, 0.8f, 0.14f, kInk);
  p.Disc(0.7f, 0.8f, 0.14f, kInk);
}
void Train(VectorPen& p, Color c) {
  p.Poly({{0.1f, 0.7f}, {0.1f, 0.36f}, {0.6f, 0.36f}, {0.9f, 0.6f}, {0.9f, 0.7f}}, kWhite);
  p.Poly({{0.62f, 0.4f}, {0.84f, 0.58f}, {0.62f, 0.58f}}, C(0x2a3a68));
  p.Box(0.1f, 0.6f, 0.9f, 0.66f, c);
  // Four windows of width 0.08, one every 0.11. The last ends at 0.47 + 0.08 = 0.55, before the
  // roof begins to slope at 0.6; a fifth would run into the dark windscreen.
  for (int i = 0; i < 4; ++i) p.Box(0.14f + i * 0.11f, 0.42f, 0.22f + i * 0.11f, 0.52f, C(0x2a3a68), 0.2f);
  p.Box(0.06f, 0.76f, 0.94f, 0.8f, kInk);
}
// The frame joins five points with six lines: the wheel hubs at (0.26, 0.64) and (0.74, 0.64), the
// pedals at (0.5, 0.64), the saddle tube at (0.44, 0.4) and the front at (0.68, 0.4). Each point
// is written out in several lines, so moving one means changing all of them.
void Bicycle(VectorPen& p, Color c) {
  p.Ring(0.26f, 0.64f, 0.36f, 0.04f, kInk);
  p.Ring(0.74f, 0.64f, 0.36f, 0.04f, kInk);
  p.Line(0.26f, 0.64f, 0.44f, 0.4f, 0.04f, c);
  p.Line(0.44f, 0.4f, 0.5f, 0.64f, 0.04f, c);
  p.Line(0.26f, 0.64f, 0.5f, 0.64f, 0.04f, c);
  p.Line(0.44f, 0.4f, 0.68f, 0.4f, 0.04f, c);
  p.Line(0.68f, 0.4f, 0.74f, 0.64f, 0.04f, c);
  p.Line(0.5f, 0.64f, 0.68f, 0.4f, 0.04f, c);
  p.Line(0.66f, 0.32f, 0.7f, 0.4f, 0.04f, kInk);
  p.Box(0.36f, 0.32f, 0.48f, 0.36f, kInk, 0.4f);
}
void BeachBall(VectorPen& p, Color) {
  p.Disc(0.5f, 0.5f, 0.7f, kWhite);
  // Three coloured sectors of 60 degrees with white gaps of equal size between them. Wedge takes
  // radii while Disc takes a diameter, so 0.35 here matches the 0.7 of the ball.
  p.Wedge(0.5f, 0.5f, 0.35f, 0.35f, 0, 60, C(0xe8464f), 6);
  p.Wedge(0.5f, 0.5f, 0.35f, 0.35f, 120, 180, C(0x38b6ff), 6);
  p.Wedge(0.5f, 0.5f, 0.35f, 0.35f, 240, 300, C(0xffd23d), 6);
  p.Disc(0.5f, 0.5f, 0.1f, kWhite);
  p.Disc(0.38f, 0.36f, 0.08f, C(0xffffff, 160));
}
void Sunglasses(VectorPen& p, Color c) {
  p.Line(0.12f, 0.42f, 0.88f, 0.42f, 0.04f, kInk);
  p.Rect(0.32f, 0.52f, 0.3f, 0.22f, c, 0.4f);
  p.Rect(0.68f, 0.52f, 0.3f, 0.22f, c, 0.4f);
  p.Line(0.26f, 0.5f, 0.34f, 0.44f, 0.03f, C(0xffffff, 160));
  p.Line(0.62f, 0.5f, 0.7f, 0.44f, 0.03f, C(0xffffff, 160));
}
void Surfboard(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.5f, 0.3f, 0.84f, c, -30);
  p.Oval(0.5f, 0.5f, 0.06f, 0.74f, kWhite, -30);
  p.Disc(0.38f, 0.72f, 0.06f, Dark(c, 0.3f));
}
void Starfish(VectorPen& p, Color c) {
  p.Star(0.5f, 0.54f, 0.4f, 0.18f, c, 5, 10);
  for (int i = 0; i < 5; ++i) {
    // The dots lie on the arms. -80 is straight up (-90) plus the turn of 10 passed to Star above,
    // and 72 degrees is the step between five arms; change the turn and this offset has to change
    // by the same amount.
    float a = (-80 + i * 72) * std::numbers::pi_v<float> / 180;
    p.Disc(0.5f + 0.18f * std::cos(a), 0.54f + 0.18f * std::sin(a), 0.04f, Light(c, 0.5f));
  }
}
void Crab(VectorPen& p, Color c) {
  // Three legs a side, mirrored about x = 0.5. The outer ends drop by 0.08 from leg to leg but the
  // inner ends only by 0.06, so the legs spread. Claws, body and eyes follow, so the body covers
  // the places where legs and claws begin.
  for (int i = 0; i < 3; ++i) {
    p.Line(0.32f, 0.6f + i * 0.06f, 0.14f, 0.68f + i * 0.08f, 0.03f, Dark(c, 0.15f));
    p.Line(0.68f, 0.6f + i * 0.06f, 0.86f, 0.68f + i * 0.08f, 0.03f, Dark(c, 0.15f));
  }
  p.Line(0.34f, 0.5f, 0.22f, 0.3f, 0.04f, c);
  p.Line(0.66f, 0.5f, 0.78f, 0.3f, 0.04f, c);
  p.Disc(0.2f, 0.26f, 0.14f, c);
  p.Disc(0.8f, 0.26f, 0.14f, c);
  p.Oval(0.5f, 0.6f, 0.48f, 0.32f, c);
  p.Disc(0.42f, 0.44f, 0.08f, kWhite);
  p.Disc(0.58f, 0.44f, 0.08f, kWhite);
  p.Disc(0.42f, 0.44f, 0.04f, kInk);
  p.Disc(0.58f, 0.44f, 0.04f, kInk);
}
void Turtle(VectorPen& p, Color c) {
  // Only the first element spells out std::pair; the compiler takes the list's element type from
  // it and builds the other braces to match. Without it the type could not be deduced and the loop
  // would not compile.
  for (auto q : {std::pair{0.28f, 0.36f}, {0.72f, 0.36f}, {0.3f, 0.72f}, {0.7f, 0.72f}})
    p.Disc(q.first, q.second, 0.16f, C(0x8ad07a));
  p.Disc(0.5f, 0.2f, 0.18f, C(0x8ad07a));
  p.Disc(0.5f, 0.54f, 0.52f, c);
  // Six points and an inner radius of 0.11 close to the outer 0.14 make a blunt shape, more a
  // shell plate than a star.
  p.Star(0.5f, 0.54f, 0.14f, 0.11f, Light(c, 0.35f), 6);
  p.Disc(0.46f, 0.17f, 0.03f, kInk);
  p.Disc(0.54f, 0.17f, 0.03f, kInk);
}
void Bird(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.56f, 0.5f, 0.38f, c);
  p.Disc(0.7f, 0.38f, 0.26f, c);
  p.Tri({0.8f, 0.36f}, {0.92f, 0.4f}, {0.8f, 0.44f}, C(0xffa020));
  p.Disc(0.72f, 0.35f, 0.05f, kInk);
  p.Oval(0.44f, 0.52f, 0.3f, 0.16f, Dark(c, 0.2f), 20);
  p.Tri({0.28f, 0.56f}, {0.1f, 0.5f}, {0.16f, 0.68f}, Dark(c, 0.2f));
  p.Line(0.46f, 0.72f, 0.44f, 0.84f, 0.02f, C(0xffa020));
  p.Line(0.56f, 0.72f, 0.58f, 0.84f, 0.02f, C(0xffa020));
}
void Leaf(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.46f, 0.36f, 0.7f, c, -35);
  p.Line(0.28f, 0.82f, 0.68f, 0.18f, 0.025f, Dark(c, 0.25f));
  for (int i = 0; i < 4; ++i) {
    // t is the position along the midrib, which runs from (0.28, 0.82) by 0.4 to the right and
    // 0.64 up. The first vein pair starts at t = 0.3, the point (0.40, 0.628), the last at t =
    // 0.75. If the midrib line above moves, these four numbers have to move with it.
    float t = 0.3f + i * 0.15f;
    float x = 0.28f + 0.4f * t, y = 0.82f - 0.64f * t;
    p.Line(x, y, x - 0.12f, y - 0.02f, 0.015f, Dark(c, 0.25f));
    p.Line(x, y, x + 0.04f, y + 0.1f, 0.015f, Dark(c, 0.25f));
  }
}
void Apple(VectorPen& p, Color c) {
  p.Disc(0.38f, 0.56f, 0.44f, c);
  p.Disc(0.62f, 0.56f, 0.44f, c);
  p.Disc(0.5f, 0.66f, 0.4f, c);
  p.Line(0.5f, 0.36f, 0.54f, 0.2f, 0.035f, C(0x6b4a2a));
  p.Oval(0.64f, 0.24f, 0.2f, 0.1f, C(0x3a9a4a), -25);
  p.Disc(0.36f, 0.48f, 0.09f, Light(c, 0.5f));
}
// Two discs of the same size, the darker one 0.04 lower, so just its lower edge stays visible and
// gives the coin some thickness.
void Coin(VectorPen& p, Color) {
  p.Disc(0.5f, 0.54f, 0.7f, Dark(kGold, 0.25f));
  p.Disc(0.5f, 0.5f, 0.7f, kGold);
  p.Ring(0.5f, 0.5f, 0.54f, 0.03f, Dark(kGold, 0.15f));
  p.Star(0.5f, 0.52f, 0.16f, 0.07f, Dark(kGold, 0.15f));
}
// The ribbon halves cross, so each one's lower end lies on the other side of the middle. They end
// between 0.46 and 0.5, and the gold disc, whose top is at 0.64 - 0.22 = 0.42, covers those ends.
void Medal(VectorPen& p, Color c) {
  p.Poly({{0.3f, 0.1f}, {0.46f, 0.1f}, {0.56f, 0.46f}, {0.44f, 0.5f}}, c);
  p.Poly({{0.7f, 0.1f}, {0.54f, 0.1f}, {0.44f, 0.46f}, {0.56f, 0.5f}}, Dark(c, 0.2f));
  p.Disc(0.5f, 0.64f, 0.44f, kGold);
  p.Disc(0.5f, 0.64f, 0.32f, Light(kGold, 0.3f));
  p.Star(0.5f, 0.65f, 0.12f, 0.05f, Dark(kGold, 0.2f));
}
// The middle panel is paler than its neighbours and slopes the other way, which gives the look of
// folded paper. Neighbouring panels use the same corner points, so no seam opens. The pin is a
// disc with a triangle pointing down to (0.72, 0.58).
void Map(VectorPen& p, Color c) {
  p.Poly({{0.12f, 0.24f}, {0.36f, 0.16f}, {0.36f, 0.76f}, {0.12f, 0.84f}}, Light(c, 0.3f));
  p.Poly({{0.36f, 0.16f}, {0.64f, 0.24f}, {0.64f, 0.84f}, {0.36f, 0.76f}}, Light(c, 0.55f));
  p.Poly({{0.64f, 0.24f}, {0.88f, 0.16f}, {0.88f, 0.76f}, {0.64f, 0.84f}}, Light(c, 0.3f));
  p.Line(0.2f, 0.66f, 0.42f, 0.5f, 0.025f, C(0xe8464f));
  p.Line(0.42f, 0.5f, 0.62f, 0.58f, 0.025f, C(0xe8464f));
  p.Disc(0.72f, 0.42f, 0.12f, C(0xe8464f));
  p.Tri({0.66f, 0.44f}, {0.72f, 0.58f}, {0.78f, 0.44f}, C(0xe8464f));
  p.Disc(0.72f, 0.42f, 0.05f, kWhite);
}
void Compass(VectorPen& p, Color c) {
  p.Disc(0.5f, 0.5f, 0.74f, c);
  p.Disc(0.5f, 0.5f, 0.6f, kWhite);
  // The two halves of the needle share the edge from (0.44, 0.5) to (0.56, 0.5). The listed centre
  // point lies on that edge, so each half is a plain triangle, and the gold hub hides the seam in
  // the middle.
  p.Poly({{0.5f, 0.2f}, {0.56f, 0.5f}, {0.5f, 0.5f}, {0.44f, 0.5f}}, C(0xe8464f));
  p.Poly({{0.5f, 0.8f}, {0.44f, 0.5f}, {0.5f, 0.5f}, {0.56f, 0.5f}}, kInk);
  p.Disc(0.5f, 0.5f, 0.06f, kGold);
}
// Spout and handle come first because the belly has to cover their inner ends. The handle is a
// full ring round x = 0.78, which is also the belly's right edge (0.5 + 0.28), so about half of it
// disappears.
void Teapot(VectorPen& p, Color c) {
  p.Line(0.28f, 0.56f, 0.12f, 0.38f, 0.06f, c);
  p.Ring(0.78f, 0.54f, 0.24f, 0.05f, c);
  p.Oval(0.5f, 0.58f, 0.56f, 0.44f, c);
  p.Box(0.34f, 0.74f, 0.66f, 0.8f, Dark(c, 0.2f), 0.4f);
  p.Oval(0.5f, 0.36f, 0.32f, 0.08f, Dark(c, 0.15f));
  p.Disc(0.5f, 0.3f, 0.08f, Dark(c, 0.15f));
  p.Disc(0.5f, 0.58f, 0.14f, Light(c, 0.5f));
}
void Bowl(VectorPen& p, Color c) {
  p.Line(0.6f, 0.1f, 0.36f, 0.5f, 0.025f, C(0xb88040));
  p.Line(0.7f, 0.12f, 0.44f, 0.5f, 0.025f, C(0xb88040));
  p.Oval(0.5f, 0.5f, 0.76f, 0.16f, C(0xf4e0b0));
  for (float x : {0.34f, 0.46f, 0.58f}) p.Arc(x, 0.48f, 0.05f, 180, 360, 0.02f, C(0xe8c070), 6);
  p.Wedge(0.5f, 0.5f, 0.38f, 0.3f, 0, 180, c, 14);
  p.Box(0.4f, 0.78f, 0.6f, 0.84f, Dark(c, 0.2f), 0.3f);
  p.Arc(0.5f, 0.5f, 0.24f, 30, 150, 0.025f, Light(c, 0.5f), 8);
}
void Fan(VectorPen& p, Color c) {
  p.Wedge(0.5f, 0.78f, 0.4f, 0.6f, 200, 340, c, 14);
  for (int i = 0; i <= 6; ++i) {
    // Seven ribs spread evenly from 200 to 340 degrees, with i = 3 at 270, straight up. The float
    // in 140.0f matters: in whole numbers 1 * 140 / 6 would give 23 instead of 23.33 and the
    // spacing would be uneven. The ribs stop at 95 % of the fan's radii and so stay within its
    // edge.
    float a = (200 + i * 140.0f / 6) * std::numbers::pi_v<float> / 180;
    p.Line(0.5f, 0.78f, 0.5f + 0.38f * std::cos(a), 0.78f + 0.57f * std::sin(a), 0.015f, Dark(c, 0.25f));
  }
  p.Arc(0.5f, 0.78f, 0.2f, 200, 340, 0.03f, Light(c, 0.5f), 8);
  p.Disc(0.5f, 0.78f, 0.08f, kInk);
}
void Parasol(VectorPen& p, Color c) {
  p.Line(0.5f, 0.3f, 0.5f, 0.9f, 0.035f, C(0x6b4a2a));
  p.Wedge(0.5f, 0.42f, 0.4f, 0.28f, 180, 360, c, 16);
  for (int i = 1; i < 6; ++i) {
    float a = (180 + i * 30) * std::numbers::pi_v<float> / 180;
    p.Line(0.5f, 0.14f, 0.5f + 0.4f * std::cos(a), 0.42f + 0.28f * std::sin(a) + 0.28f, 0.012f,
           Dark(c, 0.2f));
  }
  p.Box(0.1f, 0.4f, 0.9f, 0.44f, Dark(c, 0.2f), 0.4f);
}
void Mushroom(VectorPen& p, Color c) {
  p.Box(0.4f, 0.5f, 0.6f, 0.84f, C(0xf4ead8), 0.3f);
  p.Wedge(0.5f, 0.54f, 0.38f, 0.38f, 180, 360, c, 16);
  for (auto q : {std::pair{0.36f, 0.38f}, {0.56f, 0.3f}, {0.7f, 0.44f}})
    p.Disc(q.first, q.second, 0.1f, kWhite);
}
void Feather(VectorPen& p, Color c) {
  p.Oval(0.52f, 0.44f, 0.3f, 0.72f, c, -30);
  p.Oval(0.56f, 0.4f, 0.12f, 0.5f, Light(c, 0.4f), -30);
  p.Line(0.3f, 0.86f, 0.66f, 0.16f, 0.025f, Dark(c, 0.3f));
}
// Both stems end at the same point (0.56, 0.2), where the leaf begins. The fruits come after the
// stems and cover their lower ends.
void Cherry(VectorPen& p, Color c) {
  p.Line(0.36f, 0.62f, 0.56f, 0.2f, 0.03f, C(0x3a7a3a));
  p.Line(0.66f, 0.66f, 0.56f, 0.2f, 0.03f, C(0x3a7a3a));
  p.Oval(0.66f, 0.2f, 0.2f, 0.1f, C(0x3a9a4a), -20);
  p.Disc(0.34f, 0.68f, 0.3f, c);
  p.Disc(0.68f, 0.72f, 0.3f, c);
  p.Disc(0.3f, 0.62f, 0.07f, Light(c, 0.6f));
  p.Disc(0.64f, 0.66f, 0.07f, Light(c, 0.6f));
}
void Pineapple(VectorPen& p, Color) {
  // x is the offset of a leaf from the middle. Its tip is moved by 1.6 times as much as its base,
  // so the outer leaves lean outwards by 0.072 and the middle one stands upright. The fruit starts
  // at 0.32 and hides the leaf bases at 0.34.
  for (float x : {-0.12f, 0.0f, 0.12f})
    p.Tri({0.5f + x - 0.06f, 0.34f}, {0.5f + x * 1.6f, 0.08f}, {0.5f + x + 0.06f, 0.34f}, C(0x2a9a4a));
  p.Oval(0.5f, 0.6f, 0.46f, 0.56f, C(0xf0b830));
  for (int i = 0; i < 4; ++i) {
    p.Line(0.3f, 0.42f + i * 0.12f, 0.7f, 0.52f + i * 0.12f, 0.015f, C(0xb07a20));
    p.Line(0.7f, 0.42f + i * 0.12f, 0.3f, 0.52f + i * 0.12f, 0.015f, C(0xb07a20));
  }
}
void Coconut(VectorPen& p, Color) {
  p.Disc(0.5f, 0.55f, 0.66f, C(0x7a5030));
  p.Wedge(0.5f, 0.5f, 0.33f, 0.2f, 180, 360, C(0x7a5030), 10);
  p.Oval(0.5f, 0.4f, 0.54f, 0.2f, kWhite);
  p.Line(0.56f, 0.4f, 0.66f, 0.08f, 0.035f, C(0xff5fa8));
  p.Disc(0.34f, 0.64f, 0.05f, C(0x4a3018));
  p.Disc(0.44f, 0.7f, 0.05f, C(0x4a3018));
}
// The banana is a thick arc across the lower half, its ends pointing up. With radius 0.34 and
// width 0.16 it reaches out to 0.42, so the thin darker arc of radius 0.40 runs just inside the
// outer edge as a shadow.
void Banana(VectorPen& p, Color) {
  p.Arc(0.5f, 0.3f, 0.34f, 30, 150, 0.16f, C(0xffd23d), 12);
  p.Arc(0.5f, 0.3f, 0.4f, 40, 140, 0.03f, C(0xd8a820), 10);
  p.Rect(0.78f, 0.46f, 0.06f, 0.06f, C(0x6b4a2a), 0.3f);
}
void Chili(VectorPen& p, Color c) {
  p.Arc(0.7f, 0.3f, 0.4f, 95, 175, 0.16f, c, 10);
  p.Line(0.72f, 0.3f, 0.76f, 0.16f, 0.04f, C(0x2a9a4a));
  p.Box(0.62f, 0.26f, 0.8f, 0.32f, C(0x2a9a4a), 0.4f);
  p.Arc(0.7f, 0.3f, 0.42f, 110, 160, 0.03f, Light(c, 0.5f), 6);
}

// ---------------------------------------------------------------- Christmas

void XmasTree(VectorPen& p, Color) {
  p.Box(0.44f, 0.76f, 0.56f, 0.88f, C(0x7a4a2a));
  // The three tiers are drawn from the bottom up, each in a lighter green, so a tier's broad base
  // covers the tip of the one below. Star and baubles follow once all tiers are down.
  p.Tri({0.14f, 0.78f}, {0.5f, 0.42f}, {0.86f, 0.78f}, C(0x1f8f4a));
  p.Tri({0.22f, 0.56f}, {0.5f, 0.26f}, {0.78f, 0.56f}, C(0x27a455));
  p.Tri({0.3f, 0.38f}, {0.5f, 0.14f}, {0.7f, 0.38f}, C(0x2fb860));
  p.Star(0.5f, 0.13f, 0.09f, 0.04f, kGold);
  for (auto q : {std::pair{0.36f, 0.7f}, {0.6f, 0.64f}, {0.46f, 0.5f}, {0.58f, 0.36f}, {0.7f, 0.74f}})
    p.Disc(q.first, q.second, 0.07f, C(0xe8464f));
}
void CandyCane(VectorPen& p, Color) {
  // The hook runs over the top from (0.28, 0.34) to (0.60, 0.34), which is the upper end of the
  // shaft and has the same width of 0.1. The stripes are separate lines, so those on the hook have
  // to be placed by hand if its radius changes.
  p.Arc(0.44f, 0.34f, 0.16f, 180, 360, 0.1f, C(0xe8464f), 10);
  p.Line(0.6f, 0.34f, 0.6f, 0.88f, 0.1f, C(0xe8464f));
  for (int i = 0; i < 5; ++i) p.Line(0.55f, 0.44f + i * 0.1f, 0.65f, 0.38f + i * 0.1f, 0.035f, kWhite);
  p.Line(0.26f, 0.3f, 0.32f, 0.24f, 0.035f, kWhite);
  p.Line(0.38f, 0.2f, 0.44f, 0.18f, 0.035f, kWhite);
  p.Line(0.52f, 0.2f, 0.56f, 0.24f, 0.035f, kWhite);
}
void Snowman(VectorPen& p, Color) {
  p.Disc(0.5f, 0.68f, 0.44f, kWhite);
  p.Disc(0.5f, 0.36f, 0.32f, kWhite);
  p.Box(0.36f, 0.12f, 0.64f, 0.2f, kInk);
  p.Box(0.42f, 0.02f, 0.58f, 0.14f, kInk);
  p.Tri({0.5f, 0.36f}, {0.66f, 0.39f}, {0.5f, 0.42f}, C(0xff8a2a));
  p.Disc(0.44f, 0.32f, 0.04f, kInk);
  p.Disc(0.56f, 0.32f, 0.04f, kInk);
  p.Box(0.32f, 0.48f, 0.68f, 0.54f, C(0xe8464f), 0.4f);
  for (float y : {0.62f, 0.72f}) p.Disc(0.5f, y, 0.05f, kInk);
}
void Snowflake(VectorPen& p, Color c) {
  for (int i = 0; i < 6; ++i) {
    float a = i * std::numbers::pi_v<float> / 3;
    float ex = 0.5f + 0.38f * std::cos(a), ey = 0.5f + 0.38f * std::sin(a);
    p.Line(0.5f, 0.5f, ex, ey, 0.05f, c);
    float mx = 0.5f + 0.24f * std::cos(a), my = 0.5f + 0.24f * std::sin(a);
    // Each arm has a pair of side branches that leave it at radius 0.24, turned by 0.6 radians,
    // about 34 degrees, to either side. On the arm that points right they start at (0.74, 0.5) and
    // end near (0.84, 0.57) and (0.84, 0.43).
    for (float s : {-0.6f, 0.6f})
      p.Line(mx, my, mx + 0.12f * std::cos(a + s), my + 0.12f * std::sin(a + s), 0.035f, c);
  }
  p.Disc(0.5f, 0.5f, 0.12f, c);
}
void Stocking(VectorPen& p, Color c) {
  // Leg and foot overlap between y = 0.60 and 0.64 and share one colour, so the join cannot be
  // seen. The white cuff is drawn later and hides the top of the leg.
  p.Box(0.34f, 0.24f, 0.62f, 0.64f, c);
  p.Poly({{0.34f, 0.6f},
          {0.62f, 0.6f},
          {0.62f, 0.7f},
          {0.5f, 0.84f},
          {0.28f, 0.84f},
          {0.2f, 0.76f},
          {0.28f, 0.68f}},
         c);
  p.Disc(0.26f, 0.78f, 0.14f, kWhite);
  p.Box(0.3f, 0.14f, 0.66f, 0.28f, kWhite, 0.3f);
  p.Disc(0.5f, 0.7f, 0.06f, C(0x2fb860));
}
void Wreath(VectorPen& p, Color) {
  p.Ring(0.5f, 0.5f, 0.62f, 0.14f, C(0x1f8f4a));
  // The lighter tufts lie along the middle of the ring: its outer radius is 0.31 and its width
  // 0.14, so the middle is at 0.31 - 0.07 = 0.24. The berries below start at 20 degrees, so that
  // they do not sit squarely on the first tufts.
  for (int i = 0; i < 10; ++i) {
    float a = i * std::numbers::pi_v<float> / 5;
    p.Disc(0.5f + 0.24f * std::cos(a), 0.5f + 0.24f * std::sin(a), 0.12f, C(0x2fb860));
  }
  for (int i = 0; i < 5; ++i) {
    float a = (i * 72 + 20) * std::numbers::pi_v<float> / 180;
    p.Disc(0.5f + 0.25f * std::cos(a), 0.5f + 0.25f * std::sin(a), 0.06f, C(0xe8464f));
  }
  p.Poly({{0.5f, 0.78f}, {0.36f, 0.7f}, {0.36f, 0.86f}}, C(0xe8464f));
  p.Poly({{0.5f, 0.78f}, {0.64f, 0.7f}, {0.64f, 0.86f}}, C(0xe8464f));
}
void Bauble(VectorPen& p, Color c) {
  p.Line(0.5f, 0.08f, 0.5f, 0.2f, 0.02f, kInk);
  p.Box(0.42f, 0.18f, 0.58f, 0.28f, kGold, 0.2f);
  p.Disc(0.5f, 0.56f, 0.62f, c);
  // The band has straight ends, so it has to fit inside the ball. At y = 0.5 the ball, of radius
  // 0.31 round (0.5, 0.56), is about 0.304 wide to each side, just enough for the band's 0.3.
  // Moved further from the centre, the band would stick out.
  p.Box(0.2f, 0.5f, 0.8f, 0.56f, kGold);
  p.Star(0.5f, 0.7f, 0.06f, 0.025f, kGold);
  p.Disc(0.38f, 0.42f, 0.12f, Light(c, 0.55f));
}
// Head, trunk and limbs share one colour and overlap, so they merge into a single figure. The
// mouth is an arc from 20 to 160 degrees, which is a smile because y grows downwards.
void Gingerbread(VectorPen& p, Color) {
  const Color g = C(0xc07838);
  p.Disc(0.5f, 0.24f, 0.3f, g);
  p.Box(0.32f, 0.36f, 0.68f, 0.66f, g, 0.3f);
  p.Line(0.34f, 0.44f, 0.16f, 0.56f, 0.12f, g);
  p.Line(0.66f, 0.44f, 0.84f, 0.56f, 0.12f, g);
  p.Line(0.42f, 0.62f, 0.34f, 0.86f, 0.13f, g);
  p.Line(0.58f, 0.62f, 0.66f, 0.86f, 0.13f, g);
  p.Disc(0.44f, 0.22f, 0.04f, kInk);
  p.Disc(0.56f, 0.22f, 0.04f, kInk);
  p.Arc(0.5f, 0.25f, 0.07f, 20, 160, 0.02f, kWhite, 6);
  for (float y : {0.44f, 0.54f}) p.Disc(0.5f, y, 0.05f, C(0xe8464f));
}
void Mitten(VectorPen& p, Color c) {
  p.Box(0.3f, 0.26f, 0.7f, 0.74f, c, 0.4f);
  p.Oval(0.26f, 0.48f, 0.18f, 0.3f, c, 30);
  p.Box(0.28f, 0.7f, 0.72f, 0.86f, kWhite, 0.3f);
  p.Line(0.38f, 0.44f, 0.62f, 0.44f, 0.03f, Light(c, 0.5f));
  p.Star(0.5f, 0.56f, 0.06f, 0.03f, kWhite, 6);
}
void SantaHat(VectorPen& p, Color) {
  p.Poly({{0.16f, 0.72f}, {0.42f, 0.2f}, {0.74f, 0.3f}, {0.84f, 0.72f}}, C(0xe8464f));
  p.Disc(0.78f, 0.34f, 0.16f, kWhite);
  p.Box(0.12f, 0.66f, 0.88f, 0.84f, kWhite, 0.4f);
}
void Cookie(VectorPen& p, Color) {
  p.Disc(0.5f, 0.52f, 0.72f, C(0xd89a50));
  p.Disc(0.48f, 0.5f, 0.64f, C(0xe8b070));
  for (auto q : {std::pair{0.36f, 0.38f}, {0.6f, 0.34f}, {0.64f, 0.58f}, {0.4f, 0.64f}, {0.52f, 0.5f}})
    p.Disc(q.first, q.second, 0.08f, C(0x5a3018));
}
void Holly(VectorPen& p, Color) {
  p.Oval(0.32f, 0.42f, 0.44f, 0.24f, C(0x1f8f4a), 30);
  p.Oval(0.68f, 0.42f, 0.44f, 0.24f, C(0x27a455), -30);
  p.Line(0.14f, 0.3f, 0.5f, 0.54f, 0.015f, C(0x14602f));
  p.Line(0.86f, 0.3f, 0.5f, 0.54f, 0.015f, C(0x14602f));
  for (auto q : {std::pair{0.44f, 0.6f}, {0.56f, 0.6f}, {0.5f, 0.7f}})
    p.Disc(q.first, q.second, 0.14f, C(0xe8464f));
}
void Sled(VectorPen& p, Color c) {
  p.Box(0.2f, 0.4f, 0.8f, 0.54f, c, 0.2f);
  for (float x : {0.3f, 0.7f}) p.Line(x, 0.54f, x, 0.68f, 0.04f, kInk);
  p.Line(0.14f, 0.7f, 0.82f, 0.7f, 0.05f, kInk);
  // The runner's curled front. From -90 to 90 degrees the arc goes from (0.82, 0.54) round the
  // right side to (0.82, 0.70), where the straight runner ends.
  p.Arc(0.82f, 0.62f, 0.08f, -90, 90, 0.05f, kInk, 6);
  p.Box(0.36f, 0.24f, 0.64f, 0.4f, C(0x2fb860), 0.1f);
  p.Box(0.47f, 0.24f, 0.53f, 0.4f, kGold);
}
void Scarf(VectorPen& p, Color c) {
  p.Arc(0.5f, 0.3f, 0.2f, 0, 180, 0.14f, c, 10);
  p.Poly({{0.56f, 0.36f}, {0.72f, 0.36f}, {0.7f, 0.82f}, {0.56f, 0.84f}}, c);
  for (float y : {0.5f, 0.64f}) p.Box(0.56f, y, 0.71f, y + 0.04f, kWhite);
  for (int i = 0; i < 4; ++i) p.Line(0.58f + i * 0.04f, 0.84f, 0.58f + i * 0.04f, 0.92f, 0.02f, c);
}

// ---------------------------------------------------------------- Halloween

void Pumpkin(VectorPen& p, Color) {
  p.Box(0.46f, 0.12f, 0.56f, 0.28f, C(0x3a7a2a), 0.2f);
  p.Oval(0.34f, 0.56f, 0.4f, 0.6f, C(0xf07010));
  p.Oval(0.66f, 0.56f, 0.4f, 0.6f, C(0xf07010));
  p.Oval(0.5f, 0.56f, 0.4f, 0.62f, C(0xff8a20));
  p.Tri({0.34f, 0.5f}, {0.4f, 0.38f}, {0.46f, 0.5f}, C(0x3a1a00));
  p.Tri({0.54f, 0.5f}, {0.6f, 0.38f}, {0.66f, 0.5f}, C(0x3a1a00));
  p.Poly({{0.3f, 0.62f}, {0.7f, 0.62f}, {0.6f, 0.72f}, {0.4f, 0.72f}}, C(0x3a1a00));
}
void Ghost(VectorPen& p, Color) {
  p.Disc(0.5f, 0.4f, 0.56f, kWhite);
  p.Box(0.22f, 0.4f, 0.78f, 0.78f, kWhite);
  // The wavy hem: four discs 0.14 across with their centres 0.14 apart, so they just touch. They
  // fill 0.22 to 0.78, exactly the width of the sheet, and a different count or size would break
  // that match.
  for (int i = 0; i < 4; ++i) p.Disc(0.29f + i * 0.14f, 0.78f, 0.14f, kWhite);
  p.Oval(0.41f, 0.4f, 0.1f, 0.14f, kInk);
  p.Oval(0.59f, 0.4f, 0.1f, 0.14f, kInk);
  p.Oval(0.5f, 0.58f, 0.1f, 0.12f, kInk);
}
void Bat(VectorPen& p, Color) {
  const Color b = C(0x2a1a3a);
  // The second wing is the first with each x replaced by 1 - x, so 0.08 becomes 0.92. An edit to
  // one has to be mirrored in the other. The body disc covers the seam where they meet at x = 0.5.
  p.Poly({{0.5f, 0.46f},
          {0.08f, 0.3f},
          {0.16f, 0.5f},
          {0.22f, 0.46f},
          {0.3f, 0.62f},
          {0.4f, 0.56f},
          {0.5f, 0.68f}},
         b);
  p.Poly({{0.5f, 0.46f},
          {0.92f, 0.3f},
          {0.84f, 0.5f},
          {0.78f, 0.46f},
          {0.7f, 0.62f},
          {0.6f, 0.56f},
          {0.5f, 0.68f}},
         b);
  p.Disc(0.5f, 0.5f, 0.2f, b);
  p.Tri({0.42f, 0.44f}, {0.44f, 0.32f}, {0.48f, 0.42f}, b);
  p.Tri({0.52f, 0.42f}, {0.56f, 0.32f}, {0.58f, 0.44f}, b);
  p.Disc(0.46f, 0.5f, 0.04f, C(0xffd23d));
  p.Disc(0.54f, 0.5f, 0.04f, C(0xffd23d));
}
// The item's colour reaches only the band; brim and cone are always ink and the buckle is gold.
void WitchHat(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.76f, 0.84f, 0.18f, kInk);
  p.Poly({{0.3f, 0.76f}, {0.7f, 0.76f}, {0.58f, 0.3f}, {0.74f, 0.1f}, {0.48f, 0.26f}}, kInk);
  p.Box(0.31f, 0.62f, 0.69f, 0.7f, c);
  p.Box(0.45f, 0.6f, 0.55f, 0.72f, kGold, 0.1f);
}
void Skull(VectorPen& p, Color) {
  const Color b = C(0xf4f0e4);
  p.Disc(0.5f, 0.42f, 0.6f, b);
  p.Box(0.34f, 0.56f, 0.66f, 0.8f, b, 0.2f);
  p.Disc(0.39f, 0.44f, 0.16f, kInk);
  p.Disc(0.61f, 0.44f, 0.16f, kInk);
  p.Tri({0.46f, 0.6f}, {0.5f, 0.52f}, {0.54f, 0.6f}, kInk);
  for (int i = 0; i < 4; ++i) p.Box(0.39f + i * 0.06f, 0.68f, 0.42f + i * 0.06f, 0.78f, C(0xc8c0b0));
}
// The brew is a full oval drawn first. The lower half ellipse of the pot and the rim then cover
// its front, so that the brew seems to lie inside. The two bubbles are tints of the same colour.
void Cauldron(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.3f, 0.54f, 0.14f, c);
  p.Disc(0.42f, 0.22f, 0.1f, Light(c, 0.3f));
  p.Disc(0.6f, 0.16f, 0.07f, Light(c, 0.3f));
  p.Wedge(0.5f, 0.36f, 0.36f, 0.46f, 0, 180, kInk, 14);
  p.Box(0.14f, 0.32f, 0.86f, 0.4f, C(0x3a3a4a), 0.4f);
  // The feet are pushed outwards in proportion to their distance from the middle: x = 0.3 ends at
  // 0.3 - 0.2 * 0.4 = 0.22 and x = 0.7 at 0.78.
  for (float x : {0.3f, 0.7f}) p.Line(x, 0.72f, x + (x - 0.5f) * 0.4f, 0.86f, 0.05f, kInk);
}
void Candy(VectorPen& p, Color c) {
  p.Tri({0.3f, 0.5f}, {0.1f, 0.32f}, {0.12f, 0.68f}, Dark(c, 0.15f));
  p.Tri({0.7f, 0.5f}, {0.9f, 0.32f}, {0.88f, 0.68f}, Dark(c, 0.15f));
  p.Oval(0.5f, 0.5f, 0.44f, 0.34f, c);
  p.Line(0.4f, 0.36f, 0.34f, 0.64f, 0.04f, Light(c, 0.6f));
  p.Line(0.56f, 0.34f, 0.5f, 0.66f, 0.04f, Light(c, 0.6f));
}
void Spider(VectorPen& p, Color) {
  p.Line(0.5f, 0.04f, 0.5f, 0.36f, 0.012f, C(0xd0d0e0));
  // Each leg has two parts, up and out to a knee at y - 0.06 and then down to a foot at y + 0.1.
  // For i = 0, y is 0.44, which puts the knee at 0.38 and the foot at 0.54. All legs start at the
  // centre, and the body discs drawn afterwards hide that point.
  for (int i = 0; i < 4; ++i) {
    float y = 0.44f + i * 0.08f;
    p.Line(0.5f, 0.5f, 0.18f, y - 0.06f, 0.03f, kInk);
    p.Line(0.18f, y - 0.06f, 0.12f, y + 0.1f, 0.03f, kInk);
    p.Line(0.5f, 0.5f, 0.82f, y - 0.06f, 0.03f, kInk);
    p.Line(0.82f, y - 0.06f, 0.88f, y + 0.1f, 0.03f, kInk);
  }
  p.Disc(0.5f, 0.58f, 0.3f, kInk);
  p.Disc(0.5f, 0.4f, 0.18f, kInk);
  p.Disc(0.46f, 0.4f, 0.05f, C(0xe8464f));
  p.Disc(0.54f, 0.4f, 0.05f, C(0xe8464f));
}
void Broom(VectorPen& p, Color) {
  p.Line(0.2f, 0.16f, 0.62f, 0.62f, 0.05f, C(0x8a5a2a));
  p.Poly({{0.56f, 0.56f}, {0.68f, 0.5f}, {0.92f, 0.84f}, {0.72f, 0.92f}}, C(0xe0b050));
  p.Line(0.57f, 0.56f, 0.68f, 0.51f, 0.04f, C(0xe8464f));
  for (int i = 0; i < 3; ++i) p.Line(0.64f + i * 0.04f, 0.58f, 0.74f + i * 0.05f, 0.88f, 0.012f, C(0xb08030));
}
void Potion(VectorPen& p, Color c) {
  p.Box(0.42f, 0.12f, 0.58f, 0.22f, C(0x8a5a2a), 0.2f);
  p.Box(0.4f, 0.2f, 0.6f, 0.4f, C(0xd8e8f0));
  p.Disc(0.5f, 0.62f, 0.5f, C(0xd8e8f0));
  // The liquid fills the lower half of the flask with a radius of 0.22 against the glass's 0.25,
  // leaving a rim of 0.03. The box after it raises the surface a little above the flat top of the
  // half disc, and the bubbles have to come after both.
  p.Wedge(0.5f, 0.62f, 0.22f, 0.22f, 0, 180, c, 12);
  p.Box(0.28f, 0.58f, 0.72f, 0.63f, c);
  p.Disc(0.44f, 0.7f, 0.05f, Light(c, 0.5f));
  p.Disc(0.56f, 0.64f, 0.04f, Light(c, 0.5f));
}
// The black cat has the same colour as kInk, so its pupils show only because they lie on the
// yellow eyes. Drawn before those they would vanish.
void Cat(VectorPen& p, Color c) {
  p.Arc(0.8f, 0.6f, 0.16f, -90, 90, 0.05f, c, 8);
  p.Oval(0.52f, 0.66f, 0.44f, 0.36f, c);
  p.Disc(0.46f, 0.38f, 0.36f, c);
  p.Tri({0.3f, 0.3f}, {0.32f, 0.12f}, {0.42f, 0.24f}, c);
  p.Tri({0.5f, 0.24f}, {0.6f, 0.12f}, {0.62f, 0.3f}, c);
  p.Oval(0.4f, 0.38f, 0.08f, 0.1f, C(0xffd23d));
  p.Oval(0.53f, 0.38f, 0.08f, 0.1f, C(0xffd23d));
  p.Oval(0.4f, 0.38f, 0.025f, 0.08f, kInk);
  p.Oval(0.53f, 0.38f, 0.025f, 0.08f, kInk);
}
void Tombstone(VectorPen& p, Color) {
  p.Oval(0.5f, 0.84f, 0.8f, 0.1f, C(0x3a8a3a));
  p.Box(0.26f, 0.34f, 0.74f, 0.84f, C(0x8a8a9a));
  // The rounded top is a disc 0.48 across, the exact width of the slab from 0.26 to 0.74, in the
  // same colour. Its upper half stands above the slab and the lower half merges with it.
  p.Disc(0.5f, 0.36f, 0.48f, C(0x8a8a9a));
  p.Box(0.46f, 0.3f, 0.54f, 0.62f, C(0x5a5a6a));
  p.Box(0.36f, 0.4f, 0.64f, 0.47f, C(0x5a5a6a));
}
void Web(VectorPen& p, Color) {
  const Color w = C(0xe8e8f4);
  for (int i = 0; i < 8; ++i) {
    float a = i * std::numbers::pi_v<float> / 4;
    p.Line(0.5f, 0.5f, 0.5f + 0.42f * std::cos(a), 0.5f + 0.42f * std::sin(a), 0.018f, w);
  }
  // r is a radius, but Ring takes a diameter, hence the doubling. The outermost thread at 0.36
  // stays inside the spokes, which end at 0.42.
  for (float r : {0.12f, 0.24f, 0.36f}) p.Ring(0.5f, 0.5f, r * 2, 0.016f, w);
  p.Disc(0.66f, 0.62f, 0.1f, kInk);
}
void Eyeball(VectorPen& p, Color c) {
  p.Disc(0.5f, 0.5f, 0.7f, kWhite);
  p.Line(0.18f, 0.42f, 0.3f, 0.46f, 0.015f, C(0xe8464f));
  p.Line(0.8f, 0.6f, 0.7f, 0.56f, 0.015f, C(0xe8464f));
  p.Disc(0.56f, 0.48f, 0.3f, c);
  p.Disc(0.56f, 0.48f, 0.14f, kInk);
  p.Disc(0.52f, 0.44f, 0.06f, kWhite);
}
void Owl(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.58f, 0.56f, 0.6f, c);
  p.Tri({0.26f, 0.36f}, {0.28f, 0.16f}, {0.4f, 0.3f}, c);
  p.Tri({0.6f, 0.3f}, {0.72f, 0.16f}, {0.74f, 0.36f}, c);
  p.Oval(0.5f, 0.68f, 0.3f, 0.32f, Light(c, 0.4f));
  for (float x : {0.39f, 0.61f}) {
    p.Disc(x, 0.42f, 0.2f, kWhite);
    p.Disc(x, 0.42f, 0.1f, kInk);
  }
  p.Tri({0.46f, 0.5f}, {0.5f, 0.58f}, {0.54f, 0.5f}, C(0xffa020));
}
void Bone(VectorPen& p, Color) {
  const Color b = C(0xf4f0e4);
  p.Line(0.3f, 0.7f, 0.7f, 0.3f, 0.12f, b);
  for (auto q : {std::pair{0.22f, 0.7f}, {0.3f, 0.78f}, {0.7f, 0.22f}, {0.78f, 0.3f}})
    p.Disc(q.first, q.second, 0.16f, b);
}
void CandyApple(VectorPen& p, Color) {
  p.Line(0.5f, 0.08f, 0.5f, 0.4f, 0.04f, C(0xd8b080));
  p.Disc(0.5f, 0.58f, 0.56f, C(0xd8262f));
  p.Oval(0.5f, 0.84f, 0.6f, 0.1f, C(0xa81820));
  p.Disc(0.4f, 0.48f, 0.12f, C(0xff8a8a));
}
void Coffin(VectorPen& p, Color) {
  // The same six-cornered outline twice, the second one smaller and lighter, which leaves a dark
  // border round the lid. A change to the shape has to be made in both lists.
  p.Poly({{0.36f, 0.1f}, {0.64f, 0.1f}, {0.76f, 0.34f}, {0.64f, 0.9f}, {0.36f, 0.9f}, {0.24f, 0.34f}},
         C(0x6a3a2a));
  p.Poly({{0.4f, 0.16f}, {0.6f, 0.16f}, {0.7f, 0.34f}, {0.6f, 0.84f}, {0.4f, 0.84f}, {0.3f, 0.34f}},
         C(0x8a4a32));
  p.Box(0.47f, 0.3f, 0.53f, 0.62f, kGold);
  p.Box(0.4f, 0.38f, 0.6f, 0.44f, kGold);
}

// ---------------------------------------------------------------- Washington DC

void Capitol(VectorPen& p, Color) {
  const Color s = C(0xf6f2e8), d = C(0xcfc6b4);
  p.Box(0.1f, 0.68f, 0.9f, 0.84f, s);
  // Nine columns with a step of 0.085. The last one covers 0.82 to 0.85, inside the wing that ends
  // at 0.9. The upper storey below repeats the pattern with six columns and a tighter step.
  for (int i = 0; i < 9; ++i) p.Box(0.14f + i * 0.085f, 0.7f, 0.17f + i * 0.085f, 0.82f, d);
  p.Box(0.3f, 0.52f, 0.7f, 0.68f, s);
  for (int i = 0; i < 6; ++i) p.Box(0.33f + i * 0.065f, 0.54f, 0.355f + i * 0.065f, 0.66f, d);
  // The dome rises from the upper storey's top edge at 0.52 to 0.52 - 0.24 = 0.28, which is where
  // the box above it begins.
  p.Wedge(0.5f, 0.52f, 0.2f, 0.24f, 180, 360, s, 14);
  p.Arc(0.5f, 0.52f, 0.15f, 200, 340, 0.02f, d, 8);
  p.Box(0.46f, 0.18f, 0.54f, 0.28f, s);
  p.Disc(0.5f, 0.14f, 0.08f, d);
  p.Box(0.06f, 0.84f, 0.94f, 0.88f, d);
}
void Monument(VectorPen& p, Color) {
  p.Poly({{0.4f, 0.86f}, {0.6f, 0.86f}, {0.56f, 0.24f}, {0.44f, 0.24f}}, C(0xf4eee2));
  // The shaded side starts at the centre line and uses the same right-hand corners as the full
  // shaft, so the outline stays the same and only the right half gets darker.
  p.Poly({{0.5f, 0.86f}, {0.6f, 0.86f}, {0.56f, 0.24f}, {0.5f, 0.24f}}, C(0xd6cdbb));
  p.Tri({0.44f, 0.24f}, {0.5f, 0.1f}, {0.56f, 0.24f}, C(0xe8e0d0));
  p.Box(0.24f, 0.84f, 0.76f, 0.9f, C(0x5cae4f), 0.4f);
}
void Flag(VectorPen& p, Color) {
  p.Line(0.16f, 0.1f, 0.16f, 0.9f, 0.04f, C(0x8a8a9a));
  // Stripes start with red and take turns, giving four red and three white. Each is 0.03 tall but
  // they are 0.06 apart, so strips of the tile show between them. The blue field is drawn next and
  // covers the left part of the upper stripes.
  for (int i = 0; i < 7; ++i)
    p.Box(0.18f, 0.16f + i * 0.06f, 0.88f, 0.19f + i * 0.06f, i % 2 ? kWhite : C(0xd8262f));
  p.Box(0.18f, 0.16f, 0.48f, 0.4f, C(0x2a3a88));
  for (int r = 0; r < 3; ++r)
    for (int s = 0; s < 4; ++s) p.Disc(0.22f + s * 0.07f, 0.2f + r * 0.08f, 0.03f, kWhite);
}
void WhiteHouse(VectorPen& p, Color) {
  const Color s = kWhite, d = C(0xd8dce4);
  p.Box(0.08f, 0.46f, 0.92f, 0.82f, s);
  p.Tri({0.3f, 0.46f}, {0.5f, 0.32f}, {0.7f, 0.46f}, s);
  p.Tri({0.34f, 0.45f}, {0.5f, 0.35f}, {0.66f, 0.45f}, d);
  for (int i = 0; i < 5; ++i) p.Box(0.33f + i * 0.08f, 0.48f, 0.355f + i * 0.08f, 0.8f, d);
  for (int i = 0; i < 3; ++i) {
    p.Box(0.12f + i * 0.055f, 0.54f, 0.15f + i * 0.055f, 0.62f, C(0x8ab0d0));
    p.Box(0.73f + i * 0.055f, 0.54f, 0.76f + i * 0.055f, 0.62f, C(0x8ab0d0));
  }
  p.Line(0.5f, 0.32f, 0.5f, 0.16f, 0.015f, C(0x8a8a9a));
  p.Box(0.5f, 0.16f, 0.62f, 0.22f, C(0xd8262f));
  p.Box(0.04f, 0.82f, 0.96f, 0.88f, C(0x5cae4f), 0.4f);
}
void Blossom(VectorPen& p, Color c) {
  p.Line(0.1f, 0.8f, 0.5f, 0.56f, 0.05f, C(0x5a3a2a));
  p.Line(0.5f, 0.56f, 0.86f, 0.3f, 0.035f, C(0x5a3a2a));
  // Each entry is one flower: its centre and a scale s applied to all its measures. With s = 0.8
  // the petals lie 0.08 from the centre and are 0.112 across. The first petal points up, because
  // the angles start at -90.
  for (auto q : {std::tuple{0.56f, 0.36f, 1.0f}, {0.3f, 0.56f, 0.8f}, {0.76f, 0.58f, 0.7f}}) {
    auto [x, y, s] = q;
    for (int i = 0; i < 5; ++i) {
      float a = (i * 72 - 90) * std::numbers::pi_v<float> / 180;
      p.Disc(x + 0.1f * s * std::cos(a), y + 0.1f * s * std::sin(a), 0.14f * s, c);
    }
    p.Disc(x, y, 0.07f * s, C(0xffe08a));
  }
}
void Scroll(VectorPen& p, Color) {
  p.Box(0.24f, 0.2f, 0.76f, 0.8f, C(0xf4e4c0));
  p.Disc(0.24f, 0.2f, 0.14f, C(0xd8c090));
  p.Box(0.2f, 0.14f, 0.8f, 0.26f, C(0xe8d0a0), 0.5f);
  p.Box(0.2f, 0.74f, 0.8f, 0.86f, C(0xe8d0a0), 0.5f);
  // Lines of writing, one every 0.08. The last stops at 0.52 instead of 0.68, like the end of a
  // paragraph.
  for (int i = 0; i < 5; ++i)
    p.Box(0.32f, 0.34f + i * 0.08f, i == 4 ? 0.52f : 0.68f, 0.36f + i * 0.08f, C(0x8a6a4a));
}
void Quill(VectorPen& p, Color c) {
  p.Poly({{0.3f, 0.76f}, {0.84f, 0.12f}, {0.58f, 0.62f}}, Light(c, 0.6f));
  p.Poly({{0.3f, 0.76f}, {0.84f, 0.12f}, {0.44f, 0.5f}}, kWhite);
  p.Line(0.22f, 0.86f, 0.8f, 0.16f, 0.02f, C(0x8a8a9a));
  p.Box(0.1f, 0.76f, 0.34f, 0.9f, kInk, 0.3f);
}
void StreetLamp(VectorPen& p, Color) {
  p.Line(0.5f, 0.3f, 0.5f, 0.86f, 0.05f, kInk);
  p.Box(0.38f, 0.84f, 0.62f, 0.9f, kInk, 0.3f);
  p.Poly({{0.36f, 0.3f}, {0.64f, 0.3f}, {0.58f, 0.12f}, {0.42f, 0.12f}}, C(0xffe08a));
  p.Box(0.34f, 0.28f, 0.66f, 0.32f, kInk);
  p.Tri({0.4f, 0.12f}, {0.5f, 0.04f}, {0.6f, 0.12f}, kInk);
  // The glow is white-yellow with an alpha of only 70 and comes last, because it has to lie over
  // both lamp and frame to tint them.
  p.Disc(0.5f, 0.22f, 0.3f, C(0xfff3a0, 70));
}

// ---------------------------------------------------------------- Los Angeles

void Clapper(VectorPen& p, Color) {
  p.Box(0.16f, 0.4f, 0.84f, 0.84f, kInk, 0.05f);
  p.Poly({{0.16f, 0.38f}, {0.8f, 0.2f}, {0.84f, 0.3f}, {0.18f, 0.46f}}, kInk);
  // White slanted bars on the raised arm. Each is the first one moved by 0.15 to the right and
  // 0.045 up, which roughly follows the arm's own slope, so a change to the arm's angle calls for
  // another step here.
  for (int i = 0; i < 4; ++i)
    p.Poly({{0.24f + i * 0.15f, 0.38f - i * 0.045f},
            {0.3f + i * 0.15f, 0.36f - i * 0.045f},
            {0.34f + i * 0.15f, 0.42f - i * 0.045f},
            {0.28f + i * 0.15f, 0.44f - i * 0.045f}},
           kWhite);
  p.Box(0.22f, 0.56f, 0.78f, 0.58f, kWhite);
  p.Box(0.22f, 0.68f, 0.6f, 0.7f, kWhite);
}
void FilmReel(VectorPen& p, Color) {
  p.Disc(0.5f, 0.5f, 0.76f, C(0x3a3a48));
  // Five holes 72 degrees apart, the first pointing up. They are discs in the colour of the hub
  // rather than openings, so the tile does not show through.
  for (int i = 0; i < 5; ++i) {
    float a = (i * 72 - 90) * std::numbers::pi_v<float> / 180;
    p.Disc(0.5f + 0.2f * std::cos(a), 0.5f + 0.2f * std::sin(a), 0.16f, C(0xc8ccd8));
  }
  p.Disc(0.5f, 0.5f, 0.1f, C(0xc8ccd8));
  p.Poly({{0.7f, 0.8f}, {0.94f, 0.74f}, {0.94f, 0.86f}, {0.7f, 0.88f}}, C(0x3a3a48));
}
void WalkStar(VectorPen& p, Color) {
  p.Box(0.12f, 0.12f, 0.88f, 0.88f, C(0xe8a0b0), 0.1f);
  p.Star(0.5f, 0.52f, 0.34f, 0.15f, C(0xf4c8d0));
  p.Star(0.5f, 0.52f, 0.3f, 0.13f, C(0xff8fa8));
  p.Disc(0.5f, 0.5f, 0.2f, kGold);
  p.Star(0.5f, 0.5f, 0.07f, 0.03f, kWhite);
}
void Popcorn(VectorPen& p, Color) {
  for (auto q : {std::pair{0.34f, 0.3f}, {0.5f, 0.22f}, {0.66f, 0.3f}, {0.42f, 0.36f}, {0.58f, 0.36f}})
    p.Disc(q.first, q.second, 0.2f, C(0xfff4d0));
  p.Poly({{0.22f, 0.38f}, {0.78f, 0.38f}, {0.7f, 0.88f}, {0.3f, 0.88f}}, kWhite);
  // The stripes narrow with the tub. Their step is 0.19 at the top but 0.16 at the bottom, so the
  // third one runs from 0.64-0.74 above to 0.60-0.66 below. They are drawn after the white tub,
  // which itself hides the lower popcorn.
  for (int i = 0; i < 3; ++i)
    p.Poly({{0.26f + i * 0.19f, 0.38f},
            {0.36f + i * 0.19f, 0.38f},
            {0.34f + i * 0.16f, 0.88f},
            {0.28f + i * 0.16f, 0.88f}},
           C(0xe8464f));
}
void Skateboard(VectorPen& p, Color c) {
  p.Box(0.08f, 0.42f, 0.92f, 0.56f, c, 0.5f);
  p.Box(0.14f, 0.44f, 0.86f, 0.48f, Light(c, 0.4f), 0.5f);
  p.Box(0.22f, 0.56f, 0.34f, 0.6f, C(0x8a8a9a));
  p.Box(0.66f, 0.56f, 0.78f, 0.6f, C(0x8a8a9a));
  for (float x : {0.24f, 0.32f, 0.68f, 0.76f}) p.Disc(x, 0.66f, 0.1f, C(0xffd23d));
}
void Microphone(VectorPen& p, Color c) {
  p.Arc(0.5f, 0.44f, 0.2f, 20, 160, 0.03f, C(0x8a8a9a), 8);
  p.Line(0.5f, 0.64f, 0.5f, 0.82f, 0.04f, C(0x8a8a9a));
  p.Box(0.36f, 0.82f, 0.64f, 0.86f, C(0x8a8a9a), 0.4f);
  p.Box(0.4f, 0.3f, 0.6f, 0.58f, c, 0.5f);
  p.Disc(0.5f, 0.26f, 0.3f, C(0xc8ccd8));
  for (int i = 0; i < 3; ++i) p.Line(0.38f, 0.2f + i * 0.06f, 0.62f, 0.2f + i * 0.06f, 0.012f, C(0x8a8a9a));
}
void Megaphone(VectorPen& p, Color c) {
  p.Poly({{0.22f, 0.44f}, {0.78f, 0.18f}, {0.78f, 0.78f}, {0.22f, 0.56f}}, c);
  p.Oval(0.78f, 0.48f, 0.1f, 0.6f, Dark(c, 0.2f));
  p.Box(0.12f, 0.4f, 0.24f, 0.6f, kInk, 0.2f);
  p.Line(0.36f, 0.58f, 0.4f, 0.76f, 0.05f, kInk);
  p.Line(0.44f, 0.36f, 0.64f, 0.28f, 0.03f, Light(c, 0.5f));
}

// ---------------------------------------------------------------- Miami

void Flamingo(VectorPen& p, Color) {
  const Color pink = C(0xff7aa8);
  p.Line(0.52f, 0.58f, 0.5f, 0.9f, 0.025f, C(0xe85a88));
  p.Line(0.5f, 0.74f, 0.42f, 0.66f, 0.02f, C(0xe85a88));
  p.Oval(0.56f, 0.5f, 0.4f, 0.24f, pink, -10);
  p.Oval(0.62f, 0.46f, 0.22f, 0.12f, C(0xffa0c0), -20);
  p.Arc(0.32f, 0.32f, 0.12f, 90, 330, 0.05f, pink, 10);
  p.Disc(0.4f, 0.18f, 0.1f, pink);
  p.Poly({{0.44f, 0.16f}, {0.56f, 0.2f}, {0.5f, 0.26f}}, kInk);
}
void Lifebuoy(VectorPen& p, Color) {
  p.Ring(0.5f, 0.5f, 0.68f, 0.16f, C(0xe8464f));
  // Four white sections, each 40 degrees long and centred on 0, 90, 180 and 270. An arc's radius
  // is the middle of its line, so 0.26 with a width of 0.16 covers 0.18 to 0.34, precisely the
  // band of the red ring, whose outer diameter is 0.68.
  for (int i = 0; i < 4; ++i) p.Arc(0.5f, 0.5f, 0.26f, i * 90 - 20, i * 90 + 20, 0.16f, kWhite, 4);
  p.Ring(0.5f, 0.5f, 0.86f, 0.02f, C(0xe0c080));
}
void Cocktail(VectorPen& p, Color c) {
  p.Poly({{0.18f, 0.26f}, {0.82f, 0.26f}, {0.5f, 0.58f}}, C(0xd8f0ff));
  p.Poly({{0.24f, 0.3f}, {0.76f, 0.3f}, {0.5f, 0.54f}}, c);
  p.Line(0.5f, 0.58f, 0.5f, 0.82f, 0.035f, C(0xd8f0ff));
  p.Oval(0.5f, 0.84f, 0.34f, 0.06f, C(0xd8f0ff));
  p.Wedge(0.76f, 0.26f, 0.12f, 0.12f, 180, 360, C(0xffd23d), 8);
  p.Line(0.58f, 0.3f, 0.72f, 0.08f, 0.025f, C(0xff5fa8));
}
void Sandcastle(VectorPen& p, Color) {
  const Color s = C(0xe8c080), d = C(0xc89a58);
  p.Box(0.14f, 0.56f, 0.86f, 0.86f, s);
  // Both towers come from one loop, so they stay alike. They reach down to 0.6, past the wall's
  // top at 0.56, and share its colour, which hides the join.
  for (float x : {0.18f, 0.62f}) {
    p.Box(x, 0.3f, x + 0.2f, 0.6f, s);
    for (int i = 0; i < 3; ++i) p.Box(x + i * 0.08f, 0.24f, x + i * 0.08f + 0.05f, 0.3f, s);
  }
  p.Wedge(0.5f, 0.86f, 0.1f, 0.16f, 180, 360, d, 8);
  p.Line(0.28f, 0.24f, 0.28f, 0.08f, 0.015f, kInk);
  p.Tri({0.29f, 0.08f}, {0.4f, 0.12f}, {0.29f, 0.16f}, C(0xe8464f));
}
void Bucket(VectorPen& p, Color c) {
  // The handle is the upper half of a circle with radius 0.26, so it ends at x = 0.24 and 0.76,
  // the upper corners of the bucket. The rim drawn later covers the joints.
  p.Arc(0.5f, 0.4f, 0.26f, 180, 360, 0.03f, kInk, 10);
  p.Poly({{0.24f, 0.4f}, {0.76f, 0.4f}, {0.68f, 0.84f}, {0.32f, 0.84f}}, c);
  p.Box(0.22f, 0.38f, 0.78f, 0.46f, Dark(c, 0.15f), 0.4f);
  p.Star(0.5f, 0.62f, 0.1f, 0.045f, kWhite);
}
void FlipFlop(VectorPen& p, Color c) {
  p.Oval(0.38f, 0.54f, 0.26f, 0.64f, c, -10);
  p.Oval(0.66f, 0.5f, 0.26f, 0.64f, Dark(c, 0.15f), 10);
  p.Line(0.38f, 0.36f, 0.3f, 0.52f, 0.03f, kWhite);
  p.Line(0.38f, 0.36f, 0.46f, 0.52f, 0.03f, kWhite);
  p.Line(0.66f, 0.32f, 0.58f, 0.48f, 0.03f, kWhite);
  p.Line(0.66f, 0.32f, 0.74f, 0.48f, 0.03f, kWhite);
}
void Wave(VectorPen& p, Color c) {
  p.Wedge(0.44f, 0.66f, 0.36f, 0.46f, 180, 360, c, 16);
  p.Wedge(0.58f, 0.5f, 0.16f, 0.2f, 180, 360, Light(c, 0.7f), 10);
  p.Box(0.06f, 0.66f, 0.94f, 0.86f, c, 0.2f);
  for (int i = 0; i < 4; ++i) p.Arc(0.16f + i * 0.22f, 0.74f, 0.06f, 180, 360, 0.025f, kWhite, 6);
}

// ---------------------------------------------------------------- London

void BigBen(VectorPen& p, Color) {
  const Color s = C(0xd8b070), d = C(0xb08a4a);
  p.Box(0.38f, 0.3f, 0.62f, 0.9f, s);
  p.Box(0.54f, 0.3f, 0.62f, 0.9f, d);
  // The clock stage is wider than the shaft and is drawn over both its light and its shaded part.
  // The face and hands follow, with the hands starting from the face's centre at (0.5, 0.41).
  p.Box(0.34f, 0.3f, 0.66f, 0.52f, d);
  p.Disc(0.5f, 0.41f, 0.26f, C(0xfff8e0));
  p.Ring(0.5f, 0.41f, 0.26f, 0.02f, kInk);
  p.Line(0.5f, 0.41f, 0.5f, 0.32f, 0.02f, kInk);
  p.Line(0.5f, 0.41f, 0.56f, 0.44f, 0.02f, kInk);
  p.Tri({0.34f, 0.3f}, {0.5f, 0.06f}, {0.66f, 0.3f}, C(0x3d4a5a));
  for (int i = 0; i < 3; ++i) p.Box(0.41f + i * 0.07f, 0.6f, 0.45f + i * 0.07f, 0.86f, d);
}
void PhoneBox(VectorPen& p, Color) {
  const Color r = C(0xd8262f);
  p.Box(0.28f, 0.2f, 0.72f, 0.88f, r, 0.05f);
  p.Wedge(0.5f, 0.22f, 0.22f, 0.1f, 180, 360, r, 10);
  p.Box(0.32f, 0.26f, 0.68f, 0.32f, kInk);
  // Nine panes in three rows and columns, 0.08 wide and 0.09 tall, with steps of 0.11 and 0.12.
  // The 0.03 left between them shows the red of the box as the bars, so no bars are drawn.
  for (int rr = 0; rr < 3; ++rr)
    for (int cc = 0; cc < 3; ++cc)
      p.Box(0.34f + cc * 0.11f, 0.38f + rr * 0.12f, 0.42f + cc * 0.11f, 0.47f + rr * 0.12f, C(0xbfe6ff));
  p.Box(0.26f, 0.84f, 0.74f, 0.9f, C(0xa81820));
}
void GuardHat(VectorPen& p, Color) {
  p.Oval(0.5f, 0.44f, 0.56f, 0.76f, kInk);
  p.Disc(0.4f, 0.28f, 0.1f, C(0x3a3a48));
  p.Box(0.26f, 0.68f, 0.74f, 0.76f, C(0xd8262f));
  p.Line(0.3f, 0.76f, 0.5f, 0.9f, 0.03f, kGold);
  p.Line(0.7f, 0.76f, 0.5f, 0.9f, 0.03f, kGold);
}
void Wheel(VectorPen& p, Color c) {
  p.Line(0.5f, 0.5f, 0.32f, 0.9f, 0.035f, C(0xa8b0c0));
  p.Line(0.5f, 0.5f, 0.68f, 0.9f, 0.035f, C(0xa8b0c0));
  for (int i = 0; i < 8; ++i) {
    float a = i * std::numbers::pi_v<float> / 4;
    p.Line(0.5f, 0.5f, 0.5f + 0.32f * std::cos(a), 0.5f + 0.32f * std::sin(a), 0.012f, C(0xc8ccd8));
  }
  p.Ring(0.5f, 0.5f, 0.66f, 0.035f, C(0xe8ecf4));
  for (int i = 0; i < 8; ++i) {
    // The cabins are turned by 22.5 degrees, half the angle between two spokes, and so sit between
    // the spokes. Their radius of 0.33 equals that of the rim, whose diameter is 0.66.
    float a = (i * 45 + 22.5f) * std::numbers::pi_v<float> / 180;
    p.Disc(0.5f + 0.33f * std::cos(a), 0.5f + 0.33f * std::sin(a), 0.08f, c);
  }
  p.Disc(0.5f, 0.5f, 0.08f, C(0xa8b0c0));
}
void PostBox(VectorPen& p, Color) {
  const Color r = C(0xd8262f);
  p.Box(0.32f, 0.3f, 0.68f, 0.84f, r);
  p.Wedge(0.5f, 0.3f, 0.18f, 0.12f, 180, 360, r, 10);
  p.Box(0.28f, 0.26f, 0.72f, 0.32f, C(0xa81820), 0.3f);
  p.Box(0.38f, 0.4f, 0.62f, 0.44f, kInk, 0.3f);
  p.Box(0.4f, 0.52f, 0.6f, 0.62f, C(0xffd23d), 0.1f);
  p.Box(0.28f, 0.82f, 0.72f, 0.88f, kInk, 0.3f);
}
void TowerBridge(VectorPen& p, Color) {
  const Color s = C(0xd8c8a8), b = C(0x5aa0d8);
  p.Box(0.04f, 0.6f, 0.96f, 0.66f, b);
  // Each tower is built from its centre x, with half widths of 0.08 for the wall and 0.09 for the
  // roof. The road is drawn first and passes behind the towers, the upper walkway after them.
  for (float x : {0.28f, 0.72f}) {
    p.Box(x - 0.08f, 0.24f, x + 0.08f, 0.84f, s);
    p.Tri({x - 0.09f, 0.24f}, {x, 0.1f}, {x + 0.09f, 0.24f}, C(0x3d4a5a));
    p.Box(x - 0.03f, 0.34f, x + 0.03f, 0.46f, C(0x8ab0d0), 0.3f);
  }
  p.Box(0.36f, 0.3f, 0.64f, 0.34f, b);
  p.Box(0.04f, 0.84f, 0.96f, 0.9f, C(0x46698c), 0.3f);
}
void ArchBridge(VectorPen& p, Color) {
  const Color steel = C(0x6a7480);
  p.Box(0.04f, 0.78f, 0.96f, 0.9f, C(0x1470b4), 0.3f);
  p.Arc(0.5f, 0.86f, 0.4f, 200, 340, 0.07f, steel, 14);
  p.Box(0.06f, 0.6f, 0.94f, 0.65f, steel);
  for (int i = 0; i < 7; ++i) {
    float x = 0.26f + i * 0.08f;
    float dx = (x - 0.5f) / 0.4f;
    // Height of the arch above x, from the circle of radius 0.4 round (0.5, 0.86) used for the arc
    // above. For x = 0.26, dx is -0.6, the root 0.8 and top 0.86 - 0.32 = 0.54. The max keeps the
    // root's argument from going negative, which would give NaN for an x outside 0.1 to 0.9.
    float top = 0.86f - 0.4f * std::sqrt(std::max(0.0f, 1 - dx * dx));
    // A hanger makes sense only where the arch is above the road at 0.6. The line runs down from
    // the arch to the road, so without this test a lower arch point would give a line below the
    // road.
    if (top < 0.6f) p.Line(x, top, x, 0.6f, 0.015f, steel);
  }
  for (float x : {0.1f, 0.9f}) p.Box(x - 0.06f, 0.46f, x + 0.06f, 0.8f, C(0xd8c8a8), 0.1f);
}
void SuspensionBridge(VectorPen& p, Color) {
  const Color stone = C(0xc8a880), cable = C(0x5a5a6a);
  p.Box(0.02f, 0.8f, 0.98f, 0.9f, C(0x3a6a9a), 0.3f);
  p.Box(0.02f, 0.62f, 0.98f, 0.67f, cable);
  for (float x : {0.3f, 0.7f}) {
    p.Box(x - 0.06f, 0.18f, x + 0.06f, 0.84f, stone);
    // Each tower has two gateways, made of a half ellipse on a box of the same width, 0.04. They
    // are painted in the colour of the water instead of being cut out, so both colours have to
    // change together.
    p.Wedge(x - 0.025f, 0.44f, 0.02f, 0.06f, 180, 360, C(0x3a6a9a), 6);
    p.Box(x - 0.045f, 0.44f, x - 0.005f, 0.6f, C(0x3a6a9a));
    p.Wedge(x + 0.025f, 0.44f, 0.02f, 0.06f, 180, 360, C(0x3a6a9a), 6);
    p.Box(x + 0.005f, 0.44f, x + 0.045f, 0.6f, C(0x3a6a9a));
  }
  p.Arc(0.5f, 0.1f, 0.52f, 50, 130, 0.015f, cable, 10);
  p.Line(0.02f, 0.6f, 0.25f, 0.22f, 0.015f, cable);
  p.Line(0.98f, 0.6f, 0.75f, 0.22f, 0.015f, cable);
  for (int i = 1; i < 6; ++i) {
    float x = 0.36f + i * 0.047f;
    p.Line(x, 0.6f - 0.2f * (1 - std::abs(x - 0.5f) / 0.2f) - 0.02f, x, 0.62f, 0.008f, cable);
  }
}
void Glasses(VectorPen& p, Color c) {
  p.Ring(0.3f, 0.52f, 0.3f, 0.04f, c);
  p.Ring(0.7f, 0.52f, 0.3f, 0.04f, c);
  p.Arc(0.5f, 0.52f, 0.06f, 180, 360, 0.03f, c, 6);
  p.Line(0.16f, 0.48f, 0.08f, 0.4f, 0.03f, c);
  p.Line(0.84f, 0.48f, 0.92f, 0.4f, 0.03f, c);
  // The lenses are translucent, so they would tint the rims if they overlapped them. They do not:
  // 0.22 is the ring's diameter of 0.3 less its width of 0.04 on both sides.
  p.Disc(0.3f, 0.52f, 0.22f, C(0xd8f0ff, 160));
  p.Disc(0.7f, 0.52f, 0.22f, C(0xd8f0ff, 160));
}

// ---------------------------------------------------------------- Paris

void Eiffel(VectorPen& p, Color) {
  // i is a colour in this function, not a loop counter. The tower is a stack of tapering pieces in
  // this one colour, which overlap or touch so that no gaps appear between the stages.
  const Color i = C(0x6a4a3c);
  p.Poly({{0.2f, 0.9f}, {0.32f, 0.9f}, {0.46f, 0.56f}, {0.4f, 0.56f}}, i);
  p.Poly({{0.8f, 0.9f}, {0.68f, 0.9f}, {0.54f, 0.56f}, {0.6f, 0.56f}}, i);
  p.Arc(0.5f, 0.9f, 0.2f, 200, 340, 0.04f, i, 8);
  p.Box(0.34f, 0.54f, 0.66f, 0.6f, i);
  p.Poly({{0.4f, 0.54f}, {0.6f, 0.54f}, {0.54f, 0.3f}, {0.46f, 0.3f}}, i);
  p.Box(0.43f, 0.28f, 0.57f, 0.32f, i);
  p.Poly({{0.46f, 0.28f}, {0.54f, 0.28f}, {0.51f, 0.1f}, {0.49f, 0.1f}}, i);
  p.Line(0.5f, 0.1f, 0.5f, 0.04f, 0.015f, i);
}
void Croissant(VectorPen& p, Color) {
  // Rolled segments along a crescent, fattest in the middle.
  const Color light = C(0xf0b860), dark = C(0xc88a3a);
  for (int i = 0; i < 5; ++i) {
    float a = (200 + i * 35) * std::numbers::pi_v<float> / 180;
    float size = i == 2 ? 0.3f : (i == 1 || i == 3 ? 0.24f : 0.16f);
    // The angle turns each segment's long side away from the crescent's centre. The middle one
    // lies at 270 degrees and gets -360, so it stays upright, while the outer two get -290 and
    // -430, which are 70 degrees to either side. A size of 0.3 gives an oval of 0.24 by 0.375.
    p.Oval(0.5f + 0.28f * std::cos(a), 0.72f + 0.3f * std::sin(a), size * 0.8f, size * 1.25f,
           i % 2 ? dark : light, -(a * 180 / std::numbers::pi_v<float> + 90));
  }
}
void Beret(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.52f, 0.78f, 0.4f, c, -8);
  p.Oval(0.46f, 0.46f, 0.4f, 0.14f, Light(c, 0.2f), -8);
  p.Line(0.5f, 0.34f, 0.54f, 0.24f, 0.035f, c);
  p.Box(0.24f, 0.66f, 0.76f, 0.72f, Dark(c, 0.3f), 0.5f);
}
void Baguette(VectorPen& p, Color) {
  p.Oval(0.5f, 0.5f, 0.24f, 0.9f, C(0xe0a050), -40);
  for (int i = 0; i < 4; ++i) {
    float t = -0.24f + i * 0.16f;
    // The cuts lie along the loaf: (0.64, -0.77) is a step of length 1 in the direction of its 40
    // degree lean (sine and cosine of 40). t runs from -0.24 to 0.24, so they are spread evenly on
    // both sides of the middle.
    p.Oval(0.5f + t * 0.64f, 0.5f - t * 0.77f, 0.06f, 0.14f, C(0xf4d090), -60);
  }
}
void Palette(VectorPen& p, Color) {
  p.Oval(0.5f, 0.52f, 0.78f, 0.62f, C(0xe8c890));
  p.Disc(0.62f, 0.68f, 0.14f, C(0xf4ead0));
  const Color paints[] = {C(0xe8464f), C(0xffd23d), C(0x35c46a), C(0x38b6ff), C(0x9b5cff)};
  const float at[][2] = {{0.3f, 0.44f}, {0.42f, 0.32f}, {0.58f, 0.3f}, {0.72f, 0.4f}, {0.34f, 0.62f}};
  // Dabs and places are matched by index and the count of 5 is fixed, so a new colour needs a new
  // place and a higher bound. The thumb hole above is again a painted disc.
  for (int i = 0; i < 5; ++i) p.Disc(at[i][0], at[i][1], 0.12f, paints[i]);
  p.Line(0.66f, 0.84f, 0.94f, 0.2f, 0.03f, C(0x8a5a2a));
}
void Perfume(VectorPen& p, Color c) {
  p.Box(0.44f, 0.18f, 0.56f, 0.3f, kGold, 0.2f);
  p.Disc(0.5f, 0.14f, 0.1f, kGold);
  p.Box(0.26f, 0.3f, 0.74f, 0.84f, C(0xd8f0ff), 0.2f);
  p.Box(0.3f, 0.46f, 0.7f, 0.8f, c, 0.2f);
  p.Box(0.36f, 0.5f, 0.46f, 0.76f, Light(c, 0.5f), 0.3f);
  p.Line(0.56f, 0.18f, 0.84f, 0.1f, 0.02f, C(0xe8464f));
  p.Disc(0.86f, 0.1f, 0.08f, C(0xe8464f));
}
void Macaron(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.36f, 0.64f, 0.28f, c);
  p.Box(0.2f, 0.46f, 0.8f, 0.54f, kWhite, 0.5f);
  p.Oval(0.5f, 0.64f, 0.64f, 0.28f, Dark(c, 0.1f));
  p.Oval(0.4f, 0.3f, 0.16f, 0.06f, Light(c, 0.5f));
}
void Glass(VectorPen& p, Color c) {
  p.Wedge(0.5f, 0.26f, 0.2f, 0.3f, 0, 180, C(0xe0f0ff), 12);
  p.Wedge(0.5f, 0.32f, 0.17f, 0.22f, 0, 180, c, 10);
  p.Box(0.3f, 0.24f, 0.7f, 0.28f, C(0xe0f0ff), 0.4f);
  p.Line(0.5f, 0.54f, 0.5f, 0.82f, 0.03f, C(0xe0f0ff));
  p.Oval(0.5f, 0.84f, 0.32f, 0.06f, C(0xe0f0ff));
}
void Arch(VectorPen& p, Color) {
  const Color s = C(0xf0e6d0), d = C(0xcabda0);
  p.Box(0.16f, 0.2f, 0.84f, 0.86f, s);
  p.Box(0.16f, 0.2f, 0.84f, 0.28f, d);
  // The passage is a box with a half ellipse on top, both 0.24 wide and in the same blue. It is
  // paint standing for sky and does not show the tile.
  p.Box(0.38f, 0.56f, 0.62f, 0.86f, C(0x8ab8e0));
  p.Wedge(0.5f, 0.56f, 0.12f, 0.16f, 180, 360, C(0x8ab8e0), 10);
  p.Box(0.2f, 0.36f, 0.32f, 0.5f, d, 0.2f);
  p.Box(0.68f, 0.36f, 0.8f, 0.5f, d, 0.2f);
}
void Lock(VectorPen& p, Color c) {
  // The shackle is a whole ring spanning 0.20 to 0.56. The body starts at 0.42 and is drawn after
  // it, so just the upper loop stays visible.
  p.Ring(0.5f, 0.38f, 0.36f, 0.07f, C(0xa8b0c0));
  p.Box(0.26f, 0.42f, 0.74f, 0.84f, c, 0.2f);
  p.Disc(0.5f, 0.58f, 0.1f, kInk);
  p.Box(0.48f, 0.6f, 0.52f, 0.72f, kInk);
  p.Disc(0.38f, 0.5f, 0.06f, Light(c, 0.5f));
}
void Cheese(VectorPen& p, Color) {
  const Color y = C(0xffd23d);
  p.Poly({{0.12f, 0.72f}, {0.12f, 0.5f}, {0.82f, 0.3f}, {0.88f, 0.5f}, {0.88f, 0.72f}}, y);
  p.Poly({{0.12f, 0.5f}, {0.82f, 0.3f}, {0.88f, 0.5f}}, Light(y, 0.4f));
  for (auto q : {std::tuple{0.3f, 0.62f, 0.1f}, {0.56f, 0.6f, 0.14f}, {0.76f, 0.64f, 0.08f}})
    p.Disc(std::get<0>(q), std::get<1>(q), std::get<2>(q), C(0xe0a820));
}
void Brush(VectorPen& p, Color c) {
  p.Line(0.24f, 0.84f, 0.6f, 0.36f, 0.06f, C(0x8a5a2a));
  p.Poly({{0.56f, 0.34f}, {0.66f, 0.42f}, {0.62f, 0.46f}, {0.54f, 0.38f}}, C(0xa8b0c0));
  p.Poly({{0.6f, 0.36f}, {0.66f, 0.4f}, {0.88f, 0.1f}, {0.76f, 0.12f}}, c);
}

// ---------------------------------------------------------------- Bangkok

void Temple(VectorPen& p, Color) {
  p.Box(0.18f, 0.62f, 0.82f, 0.86f, C(0xf7f0e4));
  for (int i = 0; i < 5; ++i) p.Box(0.22f + i * 0.13f, 0.64f, 0.26f + i * 0.13f, 0.86f, kGold);
  p.Poly({{0.1f, 0.64f}, {0.22f, 0.5f}, {0.5f, 0.3f}, {0.78f, 0.5f}, {0.9f, 0.64f}}, C(0xc8322a));
  p.Poly({{0.22f, 0.5f}, {0.34f, 0.38f}, {0.5f, 0.18f}, {0.66f, 0.38f}, {0.78f, 0.5f}, {0.5f, 0.44f}},
         C(0x2a7a4a));
  p.Line(0.5f, 0.18f, 0.5f, 0.06f, 0.03f, kGold);
  p.Line(0.1f, 0.64f, 0.06f, 0.54f, 0.03f, kGold);
  p.Line(0.9f, 0.64f, 0.94f, 0.54f, 0.03f, kGold);
}
void Elephant(VectorPen& p, Color) {
  const Color g = C(0x9aa0b0);
  // The four legs come first and the body covers their tops. The ear goes over both body and head,
  // and the trunk after it in the skin colour, so that it merges with the head.
  for (float x : {0.3f, 0.42f, 0.58f, 0.7f}) p.Box(x - 0.05f, 0.56f, x + 0.05f, 0.84f, g, 0.3f);
  p.Oval(0.5f, 0.5f, 0.56f, 0.4f, g);
  p.Disc(0.76f, 0.4f, 0.3f, g);
  p.Oval(0.66f, 0.42f, 0.2f, 0.28f, C(0xb8bcc8));
  p.Poly({{0.86f, 0.42f}, {0.92f, 0.56f}, {0.9f, 0.82f}, {0.84f, 0.82f}, {0.84f, 0.56f}, {0.8f, 0.46f}}, g);
  p.Disc(0.8f, 0.36f, 0.04f, kInk);
  p.Box(0.36f, 0.3f, 0.6f, 0.42f, C(0xe8464f), 0.3f);
  p.Box(0.36f, 0.34f, 0.6f, 0.36f, kGold);
}
void Lotus(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.8f, 0.8f, 0.14f, C(0x3a9a5a));
  // Petals from back to front: the outer pair leans by 40 degrees, the inner pair by 20, and the
  // upright one comes last. Each layer is lighter than the one before, which is what separates
  // them.
  p.Oval(0.3f, 0.6f, 0.22f, 0.4f, Dark(c, 0.1f), 40);
  p.Oval(0.7f, 0.6f, 0.22f, 0.4f, Dark(c, 0.1f), -40);
  p.Oval(0.38f, 0.52f, 0.22f, 0.46f, c, 20);
  p.Oval(0.62f, 0.52f, 0.22f, 0.46f, c, -20);
  p.Oval(0.5f, 0.48f, 0.22f, 0.5f, Light(c, 0.3f));
}
void TukTuk(VectorPen& p, Color c) {
  p.Box(0.16f, 0.22f, 0.84f, 0.3f, C(0x2a7ad8), 0.4f);
  p.Line(0.3f, 0.3f, 0.26f, 0.56f, 0.03f, kInk);
  p.Line(0.78f, 0.3f, 0.8f, 0.56f, 0.03f, kInk);
  p.Poly({{0.12f, 0.74f}, {0.14f, 0.56f}, {0.84f, 0.56f}, {0.88f, 0.74f}}, c);
  p.Box(0.5f, 0.34f, 0.76f, 0.56f, C(0xbfe6ff, 200));
  p.Disc(0.24f, 0.76f, 0.16f, kInk);
  p.Disc(0.76f, 0.76f, 0.16f, kInk);
  p.Disc(0.24f, 0.76f, 0.06f, C(0xc0c0c8));
  p.Disc(0.76f, 0.76f, 0.06f, C(0xc0c0c8));
}
void Mango(VectorPen& p, Color) {
  p.Oval(0.5f, 0.56f, 0.56f, 0.66f, C(0xffb020), -30);
  p.Oval(0.44f, 0.62f, 0.3f, 0.4f, C(0xff8a20), -30);
  p.Oval(0.62f, 0.2f, 0.24f, 0.1f, C(0x3a9a4a), -20);
  p.Disc(0.42f, 0.44f, 0.1f, C(0xffe08a));
}

// ---------------------------------------------------------------- Tokyo

void Fuji(VectorPen& p, Color) {
  p.Disc(0.72f, 0.3f, 0.24f, C(0xe8464f));
  p.Poly({{0.06f, 0.86f}, {0.38f, 0.34f}, {0.62f, 0.34f}, {0.94f, 0.86f}}, C(0x5a70b0));
  // The snow cap's outer corners lie on the slopes: at y = 0.47 the left slope is at 0.38 - 0.13 *
  // 0.32 / 0.52 = 0.30. If the mountain gets steeper, these points have to move, or the snow
  // leaves the outline. The lower points form the jagged edge.
  p.Poly({{0.3f, 0.47f},
          {0.38f, 0.34f},
          {0.62f, 0.34f},
          {0.7f, 0.47f},
          {0.62f, 0.52f},
          {0.56f, 0.46f},
          {0.5f, 0.54f},
          {0.44f, 0.46f},
          {0.38f, 0.52f}},
         kWhite);
}
void TokyoTower(VectorPen& p, Color) {
  const Color r = C(0xf2542d), w = kWhite;
  p.Poly({{0.26f, 0.9f}, {0.74f, 0.9f}, {0.53f, 0.2f}, {0.47f, 0.2f}}, r);
  for (float y : {0.78f, 0.62f, 0.4f}) {
    // Half the tower's width at height y. It grows from 0.03 at y = 0.2 to 0.24 at y = 0.9, like
    // the red polygon above; at y = 0.62 that is 0.03 + 0.6 * 0.21 = 0.156. The white bands
    // therefore fit the tower at their upper edge.
    float half = 0.03f + (y - 0.2f) / 0.7f * 0.21f;
    p.Box(0.5f - half, y, 0.5f + half, y + 0.04f, w);
  }
  p.Wedge(0.5f, 0.9f, 0.1f, 0.16f, 180, 360, C(0xffe0e0), 8);
  p.Box(0.38f, 0.5f, 0.62f, 0.56f, w);
  p.Line(0.5f, 0.2f, 0.5f, 0.06f, 0.02f, r);
}
void Torii(VectorPen& p, Color) {
  const Color r = C(0xe8402a);
  p.Box(0.26f, 0.3f, 0.34f, 0.88f, r);
  p.Box(0.66f, 0.3f, 0.74f, 0.88f, r);
  p.Poly({{0.08f, 0.2f}, {0.92f, 0.2f}, {0.86f, 0.3f}, {0.14f, 0.3f}}, r);
  p.Box(0.04f, 0.14f, 0.96f, 0.2f, kInk, 0.3f);
  p.Box(0.2f, 0.4f, 0.8f, 0.46f, r);
  p.Box(0.46f, 0.3f, 0.54f, 0.4f, r);
}
void Sushi(VectorPen& p, Color) {
  p.Box(0.14f, 0.46f, 0.86f, 0.76f, C(0xf8f4ea), 0.3f);
  p.Poly({{0.1f, 0.5f}, {0.3f, 0.3f}, {0.8f, 0.28f}, {0.92f, 0.46f}, {0.5f, 0.56f}}, C(0xff8a5a));
  for (int i = 0; i < 4; ++i) p.Line(0.3f + i * 0.14f, 0.32f, 0.24f + i * 0.14f, 0.52f, 0.02f, C(0xffc0a0));
  p.Box(0.44f, 0.44f, 0.56f, 0.78f, C(0x1d2a20));
}
void Crane(VectorPen& p, Color c) {
  p.Poly({{0.5f, 0.3f}, {0.1f, 0.5f}, {0.5f, 0.66f}}, Light(c, 0.3f));
  p.Poly({{0.5f, 0.3f}, {0.9f, 0.5f}, {0.5f, 0.66f}}, c);
  p.Poly({{0.3f, 0.6f}, {0.5f, 0.66f}, {0.7f, 0.6f}, {0.5f, 0.82f}}, Dark(c, 0.15f));
  p.Line(0.36f, 0.62f, 0.16f, 0.26f, 0.04f, Dark(c, 0.15f));
  p.Tri({0.16f, 0.26f}, {0.08f, 0.3f}, {0.18f, 0.32f}, Dark(c, 0.15f));
  p.Line(0.64f, 0.62f, 0.86f, 0.36f, 0.04f, Dark(c, 0.15f));
}
void Onigiri(VectorPen& p, Color) {
  p.Poly({{0.5f, 0.14f}, {0.86f, 0.76f}, {0.8f, 0.84f}, {0.2f, 0.84f}, {0.14f, 0.76f}}, C(0xf8f4ea));
  p.Box(0.32f, 0.6f, 0.68f, 0.86f, C(0x1d2a20), 0.1f);
  p.Disc(0.42f, 0.4f, 0.05f, C(0xe0dccc));
}
void Bonsai(VectorPen& p, Color c) {
  p.Poly({{0.24f, 0.72f}, {0.76f, 0.72f}, {0.68f, 0.88f}, {0.32f, 0.88f}}, c);
  p.Line(0.5f, 0.72f, 0.44f, 0.5f, 0.06f, C(0x6b4a2a));
  p.Line(0.44f, 0.5f, 0.6f, 0.34f, 0.04f, C(0x6b4a2a));
  // The third number is the width of a cushion of leaves, and its height is always 0.6 of that, so
  // one number sets the size without changing the shape.
  for (auto q : {std::tuple{0.3f, 0.42f, 0.26f}, {0.62f, 0.3f, 0.3f}, {0.72f, 0.5f, 0.2f}})
    p.Oval(std::get<0>(q), std::get<1>(q), std::get<2>(q), std::get<2>(q) * 0.6f, C(0x2a8a4a));
}
void Robot(VectorPen& p, Color c) {
  p.Line(0.5f, 0.12f, 0.5f, 0.24f, 0.03f, kInk);
  p.Disc(0.5f, 0.1f, 0.08f, C(0xe8464f));
  p.Box(0.28f, 0.22f, 0.72f, 0.5f, c, 0.2f);
  p.Disc(0.4f, 0.36f, 0.1f, C(0xfff3a0));
  p.Disc(0.6f, 0.36f, 0.1f, C(0xfff3a0));
  p.Box(0.4f, 0.43f, 0.6f, 0.46f, kInk);
  p.Box(0.32f, 0.54f, 0.68f, 0.82f, Dark(c, 0.15f), 0.15f);
  p.Box(0.42f, 0.6f, 0.58f, 0.7f, C(0x38b6ff), 0.2f);
  p.Line(0.32f, 0.6f, 0.18f, 0.72f, 0.05f, c);
  p.Line(0.68f, 0.6f, 0.82f, 0.72f, 0.05f, c);
}
void Dango(VectorPen& p, Color) {
  p.Line(0.24f, 0.86f, 0.78f, 0.14f, 0.03f, C(0xd8b080));
  p.Disc(0.62f, 0.34f, 0.22f, C(0xff9fc0));
  p.Disc(0.5f, 0.5f, 0.22f, kWhite);
  p.Disc(0.38f, 0.66f, 0.22f, C(0x8ad07a));
}

// ---------------------------------------------------------------- Rio

void Christ(VectorPen& p, Color) {
  p.Poly({{0.06f, 0.9f}, {0.36f, 0.62f}, {0.64f, 0.62f}, {0.94f, 0.9f}}, C(0x2f7d4a));
  const Color s = C(0xf2efe6);
  p.Box(0.44f, 0.52f, 0.56f, 0.64f, C(0xd0c8b8));
  p.Poly({{0.43f, 0.52f}, {0.57f, 0.52f}, {0.54f, 0.3f}, {0.46f, 0.3f}}, s);
  p.Box(0.14f, 0.3f, 0.86f, 0.36f, s, 0.4f);
  p.Disc(0.5f, 0.24f, 0.12f, s);
}
void Sugarloaf(VectorPen& p, Color) {
  p.Box(0.04f, 0.74f, 0.96f, 0.9f, C(0x1b8cc4), 0.2f);
  p.Oval(0.66f, 0.58f, 0.4f, 0.74f, C(0x2f7d4a));
  p.Oval(0.3f, 0.7f, 0.34f, 0.36f, C(0x3a9a5a));
  // The cable runs from just below the top of the small hill (0.52) to just below that of the
  // large one (0.21). Its midpoint is (0.48, 0.38), and the red cabin is centred almost there, at
  // (0.48, 0.39).
  p.Line(0.32f, 0.54f, 0.64f, 0.22f, 0.012f, kInk);
  p.Box(0.45f, 0.36f, 0.51f, 0.42f, C(0xe8464f), 0.2f);
}
void Football(VectorPen& p, Color) {
  p.Disc(0.5f, 0.5f, 0.72f, kWhite);
  // An inner radius of 0.11 close to the outer 0.13 fills the star out to something near a
  // pentagon. The seams in the loop start at radius 0.13 and at the same angles, -90 plus steps of
  // 72, so they leave from its corners.
  p.Star(0.5f, 0.5f, 0.13f, 0.11f, kInk, 5);
  for (int i = 0; i < 5; ++i) {
    float a = (i * 72 - 90) * std::numbers::pi_v<float> / 180;
    p.Line(0.5f + 0.13f * std::cos(a), 0.5f + 0.13f * std::sin(a), 0.5f + 0.3f * std::cos(a),
           0.5f + 0.3f * std::sin(a), 0.02f, kInk);
    p.Wedge(0.5f + 0.36f * std::cos(a), 0.5f + 0.36f * std::sin(a), 0.06f, 0.06f, 0, 360, kInk, 6);
  }
  p.Ring(0.5f, 0.5f, 0.72f, 0.02f, kInk);
}
void Maracas(VectorPen& p, Color c) {
  p.Line(0.36f, 0.52f, 0.2f, 0.88f, 0.05f, C(0xd8b080));
  p.Line(0.64f, 0.52f, 0.8f, 0.88f, 0.05f, C(0xd8b080));
  p.Oval(0.38f, 0.36f, 0.3f, 0.4f, c, 20);
  p.Oval(0.62f, 0.36f, 0.3f, 0.4f, Dark(c, 0.1f), -20);
  for (float y : {0.3f, 0.4f}) {
    p.Box(0.3f, y, 0.46f, y + 0.03f, kGold);
    p.Box(0.54f, y, 0.7f, y + 0.03f, kGold);
  }
}
void Parrot(VectorPen& p, Color) {
  p.Poly({{0.44f, 0.6f}, {0.56f, 0.6f}, {0.6f, 0.92f}, {0.4f, 0.92f}}, C(0x2a7ad8));
  p.Oval(0.5f, 0.5f, 0.36f, 0.46f, C(0xe8262f));
  p.Oval(0.58f, 0.54f, 0.2f, 0.32f, C(0xffd23d), -10);
  p.Disc(0.5f, 0.26f, 0.3f, C(0xe8262f));
  p.Disc(0.46f, 0.24f, 0.1f, kWhite);
  p.Disc(0.46f, 0.24f, 0.04f, kInk);
  p.Poly({{0.6f, 0.2f}, {0.74f, 0.26f}, {0.66f, 0.38f}, {0.6f, 0.32f}}, C(0xf4ead8));
}
void Mask(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.5f, 0.84f, 0.42f, c);
  p.Oval(0.34f, 0.5f, 0.2f, 0.14f, kInk);
  p.Oval(0.66f, 0.5f, 0.2f, 0.14f, kInk);
  p.Line(0.8f, 0.36f, 0.9f, 0.1f, 0.04f, C(0x35c46a));
  p.Oval(0.86f, 0.14f, 0.1f, 0.24f, C(0xffd23d), 20);
  p.Line(0.5f, 0.72f, 0.5f, 0.92f, 0.02f, kGold);
  for (auto q : {std::pair{0.22f, 0.4f}, {0.78f, 0.4f}}) p.Disc(q.first, q.second, 0.05f, kGold);
}

// ---------------------------------------------------------------- New York

void Liberty(VectorPen& p, Color) {
  const Color g = C(0x5cbfa0), d = C(0x3f9a80);
  p.Box(0.32f, 0.7f, 0.68f, 0.9f, C(0x9a9aaa));
  p.Poly({{0.36f, 0.7f}, {0.64f, 0.7f}, {0.58f, 0.36f}, {0.42f, 0.36f}}, g);
  p.Poly({{0.5f, 0.7f}, {0.64f, 0.7f}, {0.58f, 0.36f}, {0.5f, 0.36f}}, d);
  p.Disc(0.5f, 0.3f, 0.14f, g);
  p.Star(0.5f, 0.28f, 0.13f, 0.06f, g, 7);
  p.Line(0.56f, 0.4f, 0.66f, 0.14f, 0.05f, g);
  p.Oval(0.67f, 0.08f, 0.06f, 0.1f, C(0xffb020));
}
void Skyscraper(VectorPen& p, Color c) {
  p.Box(0.34f, 0.3f, 0.66f, 0.9f, c);
  p.Box(0.4f, 0.2f, 0.6f, 0.3f, c);
  p.Box(0.45f, 0.12f, 0.55f, 0.2f, c);
  p.Line(0.5f, 0.12f, 0.5f, 0.02f, 0.02f, C(0xa8b0c0));
  // Eight rows of three windows. The columns run from 0.38 to 0.62 and so keep 0.04 to both walls,
  // and the last row ends at 0.83 + 0.04 = 0.87, above the ground at 0.9.
  for (int r = 0; r < 8; ++r)
    for (int cc = 0; cc < 3; ++cc)
      p.Box(0.38f + cc * 0.095f, 0.34f + r * 0.07f, 0.43f + cc * 0.095f, 0.38f + r * 0.07f, C(0xffe08a));
}
void HotDog(VectorPen& p, Color) {
  p.Oval(0.5f, 0.56f, 0.84f, 0.36f, C(0xe8b060));
  p.Oval(0.5f, 0.5f, 0.88f, 0.16f, C(0xc8402a));
  for (int i = 0; i < 5; ++i)
    p.Arc(0.22f + i * 0.14f, 0.5f, 0.05f, i % 2 ? 0 : 180, i % 2 ? 180 : 360, 0.025f, C(0xffd23d), 6);
  p.Oval(0.5f, 0.64f, 0.76f, 0.16f, C(0xf0c070));
}
void Pretzel(VectorPen& p, Color) {
  const Color b = C(0xb06a30);
  p.Ring(0.36f, 0.44f, 0.36f, 0.09f, b);
  p.Ring(0.64f, 0.44f, 0.36f, 0.09f, b);
  p.Line(0.3f, 0.58f, 0.62f, 0.82f, 0.09f, b);
  p.Line(0.7f, 0.58f, 0.38f, 0.82f, 0.09f, b);
  for (auto q : {std::pair{0.3f, 0.3f}, {0.66f, 0.28f}, {0.5f, 0.7f}, {0.76f, 0.48f}})
    p.Disc(q.first, q.second, 0.03f, kWhite);
}
void Pizza(VectorPen& p, Color) {
  p.Poly({{0.16f, 0.2f}, {0.84f, 0.2f}, {0.5f, 0.9f}}, C(0xffd23d));
  p.Box(0.12f, 0.14f, 0.88f, 0.26f, C(0xd89a50), 0.5f);
  for (auto q : {std::pair{0.38f, 0.36f}, {0.6f, 0.38f}, {0.5f, 0.58f}})
    p.Disc(q.first, q.second, 0.12f, C(0xd8262f));
  p.Disc(0.46f, 0.72f, 0.05f, C(0x3a9a4a));
}
void Baseball(VectorPen& p, Color) {
  p.Disc(0.5f, 0.5f, 0.72f, kWhite);
  // The seams are parts of two circles centred outside the ball's middle, at x = 0.1 and 0.9, each
  // bulging towards the centre. The 50 degree limit puts their ends about 0.31 from the ball's
  // centre, inside its radius of 0.36.
  p.Arc(0.1f, 0.5f, 0.3f, -50, 50, 0.025f, C(0xe8464f), 8);
  p.Arc(0.9f, 0.5f, 0.3f, 130, 230, 0.025f, C(0xe8464f), 8);
  p.Ring(0.5f, 0.5f, 0.72f, 0.015f, C(0xc8ccd8));
}

// ---------------------------------------------------------------- Sydney

void Opera(VectorPen& p, Color) {
  p.Box(0.04f, 0.76f, 0.96f, 0.9f, C(0x1470b4), 0.2f);
  p.Box(0.08f, 0.68f, 0.92f, 0.78f, C(0xe6d4b6));
  // One row for each sail: left foot x, foot y, width and height factor. The rows are drawn from
  // left to right, so where sails touch, the right-hand one lies on top.
  const float shells[][4] = {{0.1f, 0.68f, 0.22f, 0.44f},
                             {0.32f, 0.68f, 0.24f, 0.56f},
                             {0.56f, 0.68f, 0.2f, 0.42f},
                             {0.74f, 0.68f, 0.14f, 0.3f}};
  for (auto& s : shells) {
    std::vector<engine::Vector2> pts{{s[0], s[1]}};
    for (int i = 0; i <= 8; ++i) {
      float t = i / 8.0f * std::numbers::pi_v<float> / 2;
      // Traces the curved back of a sail in eight steps, with t going from 0 to a quarter turn. x
      // moves from the left foot to the full width. The factor 1 - 0.2 * t flattens the end, so
      // the sail reaches about 0.69 of its height factor there: for the first, y = 0.68 - 0.44 *
      // 0.686, about 0.38.
      pts.push_back({s[0] + s[2] * (1 - std::cos(t)), s[1] - s[3] * std::sin(t) * (1 - 0.2f * t)});
    }
    // Drops straight from the sail's tip to the base line, which gives it the upright front edge.
    // Without this point the polygon would close along a slanted line from the tip back to the
    // left foot.
    pts.push_back({s[0] + s[2], s[1]});
    p.Poly(pts, kWhite);
    p.Line(s[0] + s[2] * 0.25f, s[1], s[0] + s[2] * 0.9f, s[1] - s[3] * 0.75f, 0.015f, C(0xc8d0e0));
  }
}
void Kangaroo(VectorPen& p, Color) {
  const Color k = C(0xc07838);
  p.Line(0.36f, 0.72f, 0.08f, 0.84f, 0.06f, k);
  p.Oval(0.46f, 0.56f, 0.3f, 0.42f, k, -20);
  p.Oval(0.5f, 0.78f, 0.34f, 0.12f, k);
  p.Disc(0.6f, 0.3f, 0.2f, k);
  p.Tri({0.56f, 0.22f}, {0.54f, 0.08f}, {0.62f, 0.2f}, k);
  p.Poly({{0.66f, 0.26f}, {0.82f, 0.32f}, {0.68f, 0.38f}}, k);
  p.Line(0.56f, 0.46f, 0.66f, 0.54f, 0.04f, k);
  p.Disc(0.6f, 0.28f, 0.04f, kInk);
  p.Oval(0.52f, 0.6f, 0.14f, 0.16f, C(0xe8a060));
}
void Koala(VectorPen& p, Color) {
  const Color g = C(0x9aa0b0);
  p.Disc(0.24f, 0.32f, 0.28f, g);
  p.Disc(0.76f, 0.32f, 0.28f, g);
  p.Disc(0.24f, 0.32f, 0.14f, C(0xf0d0d8));
  p.Disc(0.76f, 0.32f, 0.14f, C(0xf0d0d8));
  p.Disc(0.5f, 0.52f, 0.56f, g);
  p.Oval(0.5f, 0.58f, 0.14f, 0.2f, kInk);
  p.Disc(0.4f, 0.46f, 0.06f, kInk);
  p.Disc(0.6f, 0.46f, 0.06f, kInk);
}
void Boomerang(VectorPen& p, Color c) {
  p.Line(0.2f, 0.3f, 0.52f, 0.7f, 0.14f, c);
  p.Line(0.48f, 0.7f, 0.84f, 0.36f, 0.14f, c);
  // The two arms are thick lines, and this disc of the same width of 0.14 rounds off the elbow
  // where they meet.
  p.Disc(0.5f, 0.7f, 0.14f, c);
  for (auto q : {std::pair{0.32f, 0.45f}, {0.42f, 0.58f}, {0.62f, 0.6f}, {0.74f, 0.48f}})
    p.Disc(q.first, q.second, 0.04f, kWhite);
}
void SunHat(VectorPen& p, Color c) {
  p.Oval(0.5f, 0.62f, 0.9f, 0.3f, c);
  p.Wedge(0.5f, 0.6f, 0.24f, 0.28f, 180, 360, Light(c, 0.2f), 12);
  p.Box(0.26f, 0.52f, 0.74f, 0.6f, C(0xe8464f));
}

// ---------------------------------------------------------------- the cities' sets

struct Entry {
  // The display name handed out by ItemNames. It points to a string literal, which lives as long
  // as the program, so the table never has to free it.
  const char* name;
  Glyph glyph;
  // 0xRRGGBB for the glyph, or 0 for none. Item then passes the tile colour instead. The items
  // that carry 0 here all use glyphs that ignore their colour, so the substitute does not show.
  unsigned colour;
};

// What one city needs: its main colour and its items. The position in items is what ties an entry
// to a letter, so inserting or reordering entries gives other pictures to the letters behind that
// point. New items belong at the end.
struct CitySet {
  // The city's main colour as 0xRRGGBB. Tile makes both the border and the pale face from it, and
  // Emblem uses it for its disc and name band.
  unsigned tile;
  std::vector<Entry> items;  // one per collectable letter, in letter order
};

// The table is a local static, so it is built once, on the first call, and later calls return the
// same object. Callers depend on this: they compare an iterator from one call with end() from
// another and keep using it afterwards. City names are the keys and have to match exactly,
// capitals and spaces included.
const std::map<std::string, CitySet>& Sets() {
  static const std::map<std::string, CitySet> sets = {
      {"Christmas",
       {0xd8323c,
        {{"Tree", XmasTree, 0},
         {"Star", Star, 0xffc83d},
         {"Gift", Gift, 0xe8464f},
         {"Bell", Bell, 0xffc83d},
         {"Candy Cane", CandyCane, 0},
         {"Snowman", Snowman, 0},
         {"Snowflake", Snowflake, 0x7ac8ff},
         {"Stocking", Stocking, 0xe8464f},
         {"Wreath", Wreath, 0},
         {"Bauble", Bauble, 0x38b6ff},
         {"Gingerbread", Gingerbread, 0},
         {"Mitten", Mitten, 0x35c46a},
         {"Candle", Candle, 0xe8464f},
         {"Santa Hat", SantaHat, 0},
         {"Cookie", Cookie, 0},
         {"Cocoa", Cup, 0xb0603a},
         {"Holly", Holly, 0},
         {"Sled", Sled, 0xe8464f},
         {"Bow", Bow, 0xe8464f},
         {"Lantern", Lantern, 0xffb020},
         {"Moon", Moon, 0xf7d2d4},
         {"Drum", Drum, 0xe8464f},
         {"Scarf", Scarf, 0x35a4e8},
         {"Present", Gift, 0x35c46a}}}},
      {"Halloween",
       {0x7a3ab8,
        {{"Pumpkin", Pumpkin, 0},
         {"Ghost", Ghost, 0},
         {"Bat", Bat, 0},
         {"Witch Hat", WitchHat, 0x9b5cff},
         {"Skull", Skull, 0},
         {"Cauldron", Cauldron, 0x5ae85a},
         {"Candy", Candy, 0xff8a2a},
         {"Spider", Spider, 0},
         {"Broom", Broom, 0},
         {"Potion", Potion, 0x9b5cff},
         {"Black Cat", Cat, 0x2a2438},
         {"Tombstone", Tombstone, 0},
         {"Moon", Moon, 0xd9c4ec},
         {"Web", Web, 0},
         {"Eyeball", Eyeball, 0x35c46a},
         {"Owl", Owl, 0x8a6a4a},
         {"Candle", Candle, 0xf4ead8},
         {"Bone", Bone, 0},
         {"Mushroom", Mushroom, 0x9b5cff},
         {"Candy Apple", CandyApple, 0},
         {"Coffin", Coffin, 0},
         {"Lollipop", Lollipop, 0xff8a2a},
         {"Old Key", Key, 0x8a8a9a},
         {"Lantern", Lantern, 0xff8a2a}}}},
      {"Washington DC",
       {0x2f5fb8,
        {{"Capitol", Capitol, 0},
         {"Monument", Monument, 0},
         {"Flag", Flag, 0},
         {"White House", WhiteHouse, 0},
         {"Blossom", Blossom, 0xffb8d0},
         {"Coin", Coin, 0},
         {"Medal", Medal, 0x2a3a88},
         {"Book", Book, 0x2a3a88},
         {"Scroll", Scroll, 0},
         {"Quill", Quill, 0x38b6ff},
         {"Liberty Bell", Bell, 0xc8a060},
         {"Street Lamp", StreetLamp, 0},
         {"Top Hat", TopHat, 0x2a2438},
         {"Camera", Camera, 0},
         {"Map", Map, 0x38b6ff},
         {"Trophy", Trophy, 0},
         {"Star", Star, 0xe8464f},
         {"Balloon", Balloon, 0xe8464f},
         {"Kite", Kite, 0x38b6ff},
         {"Bus", Bus, 0xe8464f},
         {"Tulip", Flower, 0xe8464f},
         {"Heart", Heart, 0xe8464f},
         {"Cherries", Cherry, 0xd8262f},
         {"Compass", Compass, 0x2a3a88}}}},
      {"Los Angeles",
       {0xff6f91,
        {{"Clapper", Clapper, 0},
         {"Film Reel", FilmReel, 0},
         {"Walk Star", WalkStar, 0},
         {"Sunglasses", Sunglasses, 0x2a2438},
         {"Camera", Camera, 0},
         {"Surfboard", Surfboard, 0xff8a2a},
         {"Palm", Palm, 0},
         {"Popcorn", Popcorn, 0},
         {"Trophy", Trophy, 0},
         {"Convertible", Car, 0xe8464f},
         {"Sun", Sun, 0},
         {"Microphone", Microphone, 0x2a2438},
         {"Guitar", Guitar, 0xff8a2a},
         {"Skateboard", Skateboard, 0x9b5cff},
         {"Ticket", Ticket, 0xe8464f},
         {"Megaphone", Megaphone, 0xffc83d},
         {"Ice Cream", IceCream, 0x8ad8ff},
         {"Music", MusicNote, 0x9b5cff},
         {"Donut", Donut, 0xff8fc8},
         {"Smoothie", Cup, 0xff8a2a},
         {"Star", Star, 0xffc83d},
         {"Heart", Heart, 0xff5fa8},
         {"Diamond", Diamond, 0x7ad8ff},
         {"Crown", Crown, 0xffc83d}}}},
      {"Miami",
       {0x19c3c9,
        {{"Flamingo", Flamingo, 0},
         {"Parasol", Umbrella, 0xff5f6a},
         {"Shell", Shell, 0xffb08a},
         {"Fish", Fish, 0xff8a2a},
         {"Sun", Sun, 0},
         {"Cocktail", Cocktail, 0xff5fa8},
         {"Surfboard", Surfboard, 0x38b6ff},
         {"Sailboat", Boat, 0x2a7ad8},
         {"Crab", Crab, 0xe8464f},
         {"Starfish", Starfish, 0xff8a2a},
         {"Lifebuoy", Lifebuoy, 0},
         {"Sandcastle", Sandcastle, 0},
         {"Palm", Palm, 0},
         {"Sunglasses", Sunglasses, 0xff5fa8},
         {"Ice Cream", IceCream, 0xff9fc0},
         {"Beach Ball", BeachBall, 0},
         {"Bucket", Bucket, 0x35c46a},
         {"Anchor", Anchor, 0x2a3a68},
         {"Wave", Wave, 0x2a9ad8},
         {"Coconut", Coconut, 0},
         {"Turtle", Turtle, 0x3a9a5a},
         {"Seagull", Bird, 0xf4f4f8},
         {"Flip-flops", FlipFlop, 0xff5fa8},
         {"Lighthouse", Lighthouse, 0}}}},
      {"London",
       {0xc8283a,
        {{"Clock Tower", BigBen, 0},
         {"Double-decker", Bus, 0xd8262f},
         {"Crown", Crown, 0xffc83d},
         {"Teacup", Cup, 0x7ab8e8},
         {"Umbrella", Umbrella, 0x2a2438},
         {"Phone Box", PhoneBox, 0},
         {"Guard Hat", GuardHat, 0},
         {"Big Wheel", Wheel, 0x7ac8ff},
         {"Black Cab", Car, 0x2a2438},
         {"Teapot", Teapot, 0xe8f0ff},
         {"Key", Key, 0xffc83d},
         {"Top Hat", TopHat, 0x2a2438},
         {"Book", Book, 0x2a7a4a},
         {"Clock", Clock, 0x8a5a2a},
         {"Rose", Flower, 0xe8464f},
         {"Post Box", PostBox, 0},
         {"Bridge", TowerBridge, 0},
         {"Bell", Bell, 0xc8a060},
         {"Jewel", Diamond, 0x9b5cff},
         {"Guitar", Guitar, 0xe8464f},
         {"Cake", Cake, 0xff9fc0},
         {"Glasses", Glasses, 0x2a2438},
         {"Ring", Ring, 0},
         {"Trophy", Trophy, 0}}}},
      {"Paris",
       {0xff8fb8,
        {{"Tower", Eiffel, 0},
         {"Croissant", Croissant, 0},
         {"Beret", Beret, 0xe8464f},
         {"Baguette", Baguette, 0},
         {"Palette", Palette, 0},
         {"Perfume", Perfume, 0xff8fc8},
         {"Macaron", Macaron, 0x9fe0c0},
         {"Glass", Glass, 0xa8204a},
         {"Rose", Flower, 0xff5fa8},
         {"Arch", Arch, 0},
         {"Coffee", Cup, 0xf4f4f8},
         {"Bicycle", Bicycle, 0x38b6ff},
         {"Heart", Heart, 0xe8464f},
         {"Love Lock", Lock, 0xff5fa8},
         {"Cheese", Cheese, 0},
         {"Balloon", Balloon, 0xff5fa8},
         {"Brush", Brush, 0x9b5cff},
         {"Bow", Bow, 0xff8fc8},
         {"Ring", Ring, 0},
         {"Umbrella", Umbrella, 0x9b5cff},
         {"Book", Book, 0xe8464f},
         {"Cake", Cake, 0xffc0d8},
         {"Camera", Camera, 0},
         {"Music", MusicNote, 0x2a2438}}}},
      {"Bangkok",
       {0xf0a020,
        {{"Temple", Temple, 0},
         {"Elephant", Elephant, 0},
         {"Lotus", Lotus, 0xff8fc8},
         {"Tuk-tuk", TukTuk, 0x35c46a},
         {"Longboat", Boat, 0x2a7ad8},
         {"Fan", Fan, 0xe8464f},
         {"Mango", Mango, 0},
         {"Parasol", Parasol, 0xff8a2a},
         {"Drum", Drum, 0xc8322a},
         {"Orchid", Flower, 0x9b5cff},
         {"Noodles", Bowl, 0xe8464f},
         {"Lantern", Lantern, 0xe8464f},
         {"Coconut", Coconut, 0},
         {"Pineapple", Pineapple, 0},
         {"Chili", Chili, 0xe8262f},
         {"Fish", Fish, 0x38b6ff},
         {"Kite", Kite, 0xe8464f},
         {"Bell", Bell, 0xffc83d},
         {"Gem", Diamond, 0x35c46a},
         {"Crown", Crown, 0xffc83d},
         {"Sun", Sun, 0},
         {"Palm", Palm, 0},
         {"Tea", Cup, 0xff8a2a},
         {"Butterfly", Butterfly, 0x38b6ff}}}},
      {"Tokyo",
       {0xe8466a,
        {{"Mountain", Fuji, 0},
         {"Tower", TokyoTower, 0},
         {"Gate", Torii, 0},
         {"Sushi", Sushi, 0},
         {"Lantern", Lantern, 0xe8402a},
         {"Fan", Fan, 0x9b5cff},
         {"Blossom", Blossom, 0xffb8d0},
         {"Koi", Fish, 0xff8a2a},
         {"Ramen", Bowl, 0x2a2438},
         {"Kite", Kite, 0xe8464f},
         {"Paper Crane", Crane, 0xff8fc8},
         {"Bonsai", Bonsai, 0x3a5a8a},
         {"Lucky Cat", Cat, 0xf4f0e4},
         {"Rice Ball", Onigiri, 0},
         {"Teapot", Teapot, 0x3a7a4a},
         {"Drum", Drum, 0xe8402a},
         {"Bullet Train", Train, 0x2a7ad8},
         {"Robot", Robot, 0x9aa0b0},
         {"Parasol", Parasol, 0xe8402a},
         {"Moon", Moon, 0xf7c4d4},
         {"Green Tea", Cup, 0x6ab04a},
         {"Camera", Camera, 0},
         {"Bell", Bell, 0xffc83d},
         {"Dango", Dango, 0}}}},
      {"Rio",
       {0x2ab04a,
        {{"Statue", Christ, 0},
         {"Sugarloaf", Sugarloaf, 0},
         {"Football", Football, 0},
         {"Maracas", Maracas, 0xff8a2a},
         {"Parrot", Parrot, 0},
         {"Drum", Drum, 0x2a9a4a},
         {"Carnival Mask", Mask, 0x9b5cff},
         {"Guitar", Guitar, 0xc07838},
         {"Sun", Sun, 0},
         {"Palm", Palm, 0},
         {"Coconut", Coconut, 0},
         {"Feather", Feather, 0xff5fa8},
         {"Butterfly", Butterfly, 0xffc83d},
         {"Hibiscus", Flower, 0xe8262f},
         {"Shell", Shell, 0xffd0a0},
         {"Sunglasses", Sunglasses, 0x2a9a4a},
         {"Parasol", Umbrella, 0xffd23d},
         {"Juice", Cocktail, 0xffb020},
         {"Pineapple", Pineapple, 0},
         {"Banana", Banana, 0},
         {"Boat", Boat, 0x2ab04a},
         {"Fish", Fish, 0xffd23d},
         {"Samba", MusicNote, 0xe8262f},
         {"Cup", Trophy, 0}}}},
      {"New York",
       {0x3a4aa8,
        {{"Statue", Liberty, 0},
         {"Taxi", Car, 0xffc020},
         {"Big Apple", Apple, 0xe8262f},
         {"Skyscraper", Skyscraper, 0x4a5a8a},
         {"Hot Dog", HotDog, 0},
         {"Pretzel", Pretzel, 0},
         {"Bridge", SuspensionBridge, 0},
         {"Subway", Train, 0x35c46a},
         {"Pizza", Pizza, 0},
         {"Coffee", Cup, 0xf4f4f8},
         {"Baseball", Baseball, 0},
         {"Bagel", Donut, 0xe8c080},
         {"Balloon", Balloon, 0xff5fa8},
         {"Show Ticket", Ticket, 0xffc020},
         {"Microphone", Microphone, 0xe8464f},
         {"Camera", Camera, 0},
         {"Jazz", MusicNote, 0x2a2438},
         {"Heart", Heart, 0xe8262f},
         {"Star", Star, 0xffc83d},
         {"Diamond", Diamond, 0x7ad8ff},
         {"Top Hat", TopHat, 0x2a2438},
         {"Book", Book, 0x9b5cff},
         {"Ice Cream", IceCream, 0xfff0c0},
         {"Key", Key, 0xffc83d}}}},
      {"Sydney",
       {0x1a8ad8,
        {{"Opera House", Opera, 0},
         {"Kangaroo", Kangaroo, 0},
         {"Koala", Koala, 0},
         {"Boomerang", Boomerang, 0xc07838},
         {"Surfboard", Surfboard, 0xffd23d},
         {"Bridge", ArchBridge, 0},
         {"Sun", Sun, 0},
         {"Shell", Shell, 0xffc0d0},
         {"Fish", Fish, 0x38b6ff},
         {"Lighthouse", Lighthouse, 0},
         {"Wave", Wave, 0x1a8ad8},
         {"Gum Leaf", Leaf, 0x4a9a6a},
         {"Sunglasses", Sunglasses, 0xff8a2a},
         {"Parasol", Umbrella, 0x35c46a},
         {"Starfish", Starfish, 0xff5f6a},
         {"Turtle", Turtle, 0x3a8a6a},
         {"Crab", Crab, 0xff8a2a},
         {"Ferry", Boat, 0x2f8a4a},
         {"Anchor", Anchor, 0x2a3a68},
         {"Palm", Palm, 0},
         {"Sun Hat", SunHat, 0xffd890},
         {"Ice Cream", IceCream, 0xb0f0c0},
         {"Beach Ball", BeachBall, 0},
         {"Cockatoo", Bird, 0xf8f8f8}}}},
  };
  return sets;
}

void Tile(VectorPen& p, unsigned colour) {
  Color c = C(colour);
  p.Rect(0.5f, 0.5f, 1, 1, Dark(c, 0.15f), 0.2f);
  p.Rect(0.5f, 0.48f, 0.94f, 0.92f, Light(c, 0.72f), 0.18f);
  p.Rect(0.5f, 0.32f, 0.84f, 0.4f, C(0xffffff, 70), 0.3f);
}

}  // namespace

// The names come in table order, so the name at position i belongs to the letter at position i of
// RoomCollection::kAlphabet, the same rule that Item uses. A city that is not in the table gives
// an empty list, not an error.
std::vector<std::string> CollectionArt::ItemNames(const std::string& city) {
  std::vector<std::string> names;
  auto it = Sets().find(city);
  if (it == Sets().end()) return names;
  for (const Entry& e : it->second.items) names.push_back(e.name);
  return names;
}

// Returns nullptr for an unknown city, for a character outside the alphabet and for a letter that
// has no entry, so callers have to check. Nothing is cached here: each successful call draws the
// picture again and returns a sprite of its own.
std::shared_ptr<engine::Sprite> CollectionArt::Item(const std::string& city, char letter) {
  auto it = Sets().find(city);
  if (it == Sets().end()) return nullptr;
  // The letter's place in the alphabet is its place in the item list. The third letter gives index
  // 2, which for Christmas is Gift in 0xe8464f. The comparison is exact, so upper and lower case
  // are different characters.
  const char* at = std::strchr(RoomCollection::kAlphabet, letter);
  // strchr also finds the terminating zero, so a letter of '\0' would come back as a valid pointer
  // just past the last letter. The second test turns that into nullptr.
  if (!at || letter == '\0') return nullptr;
  std::size_t index = static_cast<std::size_t>(at - RoomCollection::kAlphabet);
  // The alphabet and a city's list are kept in different places and could differ in length. A
  // letter beyond the end of the list has no picture, and without this test the next line would
  // read outside the vector.
  if (index >= it->second.items.size()) return nullptr;
  const Entry& e = it->second.items[index];
  auto sprite = VectorPen::NewSprite();
  VectorPen pen(*sprite);
  Tile(pen, it->second.tile);
  // The glyphs are drawn for the whole box; inset them a little inside the tile.
  auto before = sprite->shapes.size();
  // The glyph paints with the same pen, so its shapes are appended after those of the tile and lie
  // on top of them. That order is also what lets the loop below find them by index.
  e.glyph(pen, C(e.colour ? e.colour : it->second.tile));
  // Starts at the count taken after Tile, so only the glyph's shapes are changed and the tile
  // keeps its full size.
  for (std::size_t i = before; i < sprite->shapes.size(); ++i) {
    auto& s = sprite->shapes[i];
    // Scales a point towards the centre (0.5, 0.5). An x of 0.1 becomes 0.5 - 0.4 * 0.84 = 0.164
    // and 0.9 becomes 0.836, so the whole box ends up between 0.08 and 0.92.
    auto inset = [](engine::Vector2 v) {
      return engine::Vector2{0.5f + (v.x - 0.5f) * 0.84f, 0.5f + (v.y - 0.5f) * 0.84f};
    };
    s.center = inset(s.center);
    // Lengths are only multiplied, while positions go through inset. A disc 0.7 across becomes
    // 0.588. Line widths, corner radii and font sizes need the same factor, or outlines would look
    // heavier than the glyph was drawn with. Angles stay as they are, since scaling both axes
    // alike does not turn anything.
    s.size = s.size * 0.84f;
    s.outline *= 0.84f;
    s.radius *= 0.84f;
    s.fontSize *= 0.84f;
    for (auto& q : s.points) q = inset(q);
  }
  return sprite;
}

// The city's own badge: a gold tile with a star on a disc in the city's colour and the name on a
// band. It uses the table only for the colour, and the text is the key itself. An unknown city
// gives nullptr, as in Item.
std::shared_ptr<engine::Sprite> CollectionArt::Emblem(const std::string& city) {
  auto it = Sets().find(city);
  if (it == Sets().end()) return nullptr;
  auto sprite = VectorPen::NewSprite();
  VectorPen pen(*sprite);
  Color c = C(it->second.tile);
  // The same border and face measures as in Tile, but in gold, so that an emblem has the size and
  // shape of the items and still stands out among them.
  pen.Rect(0.5f, 0.5f, 1, 1, Dark(kGold, 0.25f), 0.2f);
  pen.Rect(0.5f, 0.48f, 0.94f, 0.92f, kGold, 0.18f);
  pen.Disc(0.5f, 0.46f, 0.7f, Dark(c, 0.1f));
  // Has the same centre and diameter as the disc before it, so the light ring lies on the disc's
  // outermost 0.04 and forms its edge.
  pen.Ring(0.5f, 0.46f, 0.7f, 0.04f, Light(kGold, 0.4f));
  pen.Star(0.5f, 0.47f, 0.24f, 0.1f, kWhite);
  pen.Rect(0.5f, 0.84f, 0.8f, 0.16f, Dark(c, 0.2f), 0.4f);
  // The text box is 0.74 wide on a band of 0.8, which leaves 0.03 free at each end. The band is a
  // darkened city colour so that the white letters stand out, and the label has to come after it.
  pen.Label(city, 0.5f, 0.84f, 0.74f, 0.14f, 0.11f, kWhite);
  return sprite;
}

// The same picture for all cities, with no look-up in the table, so unlike Item and Emblem it has
// no path that returns nullptr.
std::shared_ptr<engine::Sprite> CollectionArt::Placeholder() {
  auto sprite = VectorPen::NewSprite();
  VectorPen pen(*sprite);
  pen.Rect(0.5f, 0.5f, 1, 1, C(0x1a1d4a), 0.2f);
  // Unlike the item tiles, the face is centred and leaves an even border of 0.05, so the
  // placeholder looks flat beside the raised items.
  pen.Rect(0.5f, 0.5f, 0.9f, 0.9f, C(0x2a2f70), 0.18f);
  pen.Disc(0.5f, 0.48f, 0.52f, C(0x3a4090));
  pen.Label("?", 0.5f, 0.48f, 0.5f, 0.5f, 0.42f, C(0xb4b9ee));
  return sprite;
}

}  // namespace game
