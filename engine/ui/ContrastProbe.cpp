/*
 * Measures how well each text stands out from what is drawn beneath it, working from the draw list
 * instead of rendered pixels. Read first runs the commands through Flattener, which turns them
 * into a flat list of shapes in window pixels, each with its clip. For each text it then samples
 * points along the lines, blends the shapes listed before the text into a background and looks for
 * shapes listed after it that hide it. The lowest ratio at a visible point becomes the reading.
 * The flat list must keep the paint order, since an entry's place in it is what tells under from
 * over.
 */
#include "engine/ui/ContrastProbe.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "engine/assets/Sprite.h"
#include "engine/platform/PictureSpace.h"

namespace engine {

namespace {

// Pictures can hold pictures, and one that held itself would otherwise recurse without end. Those
// at depths 0 to 7 are opened and deeper ones are dropped.
constexpr int kMaxPictureDepth = 8;
// Sample points over a line of text: across, and at three heights through the glyphs.
constexpr int kAcross = 7;
constexpr float kHeights[] = {0.35f, 0.5f, 0.65f};
// Something drawn over a text with at least this opacity hides it.
constexpr unsigned char kCoveringAlpha = 100;

// Rectangles that do not meet give a zero size instead of a negative one: spans 0 to 10 and 20 to
// 30 give max(0, 10 - 20) = 0. Add drops such empty results.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// One drawing instruction in window pixels with the clip it is drawn under; pictures are opened
// up into their shapes, except pictures of pixels.
struct Flat {
  DrawCommand c;
  Rect clip;
  bool inPicture = false;
  Rect bounds;  // a box around everything it can cover
};

Rect BoundsOf(const DrawCommand& c) {
  if (c.kind == DrawCommand::Kind::Polygon) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector2& p : c.points) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  // A turned box stays inside the circle through its corners.
  const float r = c.rotation == 0 ? 0 : std::hypot(c.size.x, c.size.y) / 2;
  // A 30 x 40 box turned by any angle gets r = 25 and so a 50 x 50 box. That may be larger than
  // needed but misses nothing, and ColourAt does the exact test.
  const float hw = c.rotation == 0 ? std::fabs(c.size.x) / 2 : r,
              hh = c.rotation == 0 ? std::fabs(c.size.y) / 2 : r;
  return {c.center.x - hw, c.center.y - hh, 2 * hw, 2 * hh};
}

// Walks the commands in paint order with a stack of clips. Each pushed clip is cut to the one
// below it, so the top entry alone is the clip in force. The bottom entry is the screen and stays
// for the whole walk.
class Flattener {
 public:
  Flattener(std::vector<Flat>& out, Rect screen) : out_(out) { clips_.push_back(screen); }

  void Add(const DrawCommand& c, bool inPicture, int depth) {
    switch (c.kind) {
      case DrawCommand::Kind::PushClip:
        clips_.push_back(Intersect(clips_.back(), c.clip));
        return;
      case DrawCommand::Kind::PopClip:
        // The entry at floor_ cannot be popped. At the top level that is the screen; inside a
        // picture it is the clip the picture itself was drawn under.
        if (clips_.size() > floor_ + 1) clips_.pop_back();
        return;
      case DrawCommand::Kind::Sprite:
        if (c.sprite && c.sprite->IsVector()) return OpenPicture(c, depth);
        break;
      default:
        break;
    }
    if (c.kind == DrawCommand::Kind::Sprite && !c.sprite) return;
    if (c.kind == DrawCommand::Kind::Polygon && c.points.size() < 3) return;
    Flat f{c, clips_.back(), inPicture, {}};
    // The bounds already include the clip, and ColourAt relies on that: it tests a point against
    // the bounds and does not look at the clip.
    f.bounds = Intersect(BoundsOf(c), f.clip);
    if (f.bounds.w <= 0 || f.bounds.h <= 0) return;
    out_.push_back(std::move(f));
  }

 private:
  // The renderer's rule: shapes live in a unit box (y down) stretched over the picture's box and
  // turned with it; their colours are tinted by the picture's.
  void OpenPicture(const DrawCommand& c, int depth) {
    if (depth >= kMaxPictureDepth) return;
    const PictureSpace space(c);
    const std::size_t outerFloor = floor_;
    // Raises the floor to the current top so that pops inside the picture cannot remove outer
    // clips. With 3 clips on entry floor_ becomes 2, and the resize after the loop returns to 3
    // even if the picture left pushes open. The outer floor has to be restored last, because the
    // resize still needs this one.
    floor_ = clips_.size() - 1;
    DrawCommand t;
    for (const DrawCommand& s : c.sprite->shapes) {
      space.Place(s, t);
      Add(t, true, depth + 1);
    }
    clips_.resize(floor_ + 1);
    floor_ = outerFloor;
  }

  std::vector<Flat>& out_;
  std::vector<Rect> clips_;
  std::size_t floor_ = 0;
};

// Takes an offset from the centre and folds it into one quadrant. With half sizes 50 and 20 and
// radius 10, (45, 15) lies (5, 5) into the corner and 50 <= 100 puts it inside; (49, 19) lies (9,
// 9) in and 162 puts it outside.
bool InRoundedBox(Vector2 d, float hw, float hh, float r) {
  d = {std::fabs(d.x), std::fabs(d.y)};
  if (hw <= 0 || hh <= 0 || d.x > hw || d.y > hh) return false;
  // An outline wider than the radius passes a negative one for the inner box, which becomes a
  // square corner here.
  r = std::clamp(r, 0.0f, std::min(hw, hh));
  if (d.x <= hw - r || d.y <= hh - r) return true;
  const float cx = d.x - (hw - r), cy = d.y - (hh - r);
  return cx * cx + cy * cy <= r * r;
}

bool InEllipse(Vector2 d, float hw, float hh) {
  // Also covers an outline thicker than the shape: the inner ellipse is then empty, so no hole is
  // cut.
  if (hw <= 0 || hh <= 0) return false;
  const float u = d.x / hw, v = d.y / hh;
  return u * u + v * v <= 1;
}

// Even-odd rule: each edge crossed to the right of the point flips the answer, so an area the
// outline covers twice counts as outside.
bool InPolygon(const std::vector<Vector2>& pts, Vector2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vector2 a = pts[i], b = pts[j];
    // The two strict comparisons count a vertex shared by two edges once, and they skip level
    // edges, so the division by b.y - a.y cannot be by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// The colour `f` puts at `p`, with alpha 0 where it puts nothing.
Color ColourAt(const Flat& f, Vector2 p) {
  const DrawCommand& c = f.c;
  if (!f.bounds.Contains(p)) return {0, 0, 0, 0};
  // Turns the point back by the shape's rotation so that the box tests can work along the axes.
  // Polygons use p itself, as their points are already in window pixels.
  const Vector2 local = PictureSpace::RotateAbout(p, c.center, -c.rotation) - c.center;
  const float hw = std::fabs(c.size.x) / 2, hh = std::fabs(c.size.y) / 2;
  bool hit = false;
  switch (c.kind) {
    case DrawCommand::Kind::Rect:
      // An outlined box is a ring: inside the outer box but not inside one inset by the outline on
      // each side. Radius 10 with outline 3 leaves an inner radius of 7.
      hit = InRoundedBox(local, hw, hh, c.radius) &&
            !(c.outline > 0 && InRoundedBox(local, hw - c.outline, hh - c.outline, c.radius - c.outline));
      break;
    case DrawCommand::Kind::Circle:
      hit = InEllipse(local, hw, hh) && !(c.outline > 0 && InEllipse(local, hw - c.outline, hh - c.outline));
      break;
    case DrawCommand::Kind::Polygon:
      hit = InPolygon(c.points, p);
      break;
    case DrawCommand::Kind::Sprite: {
      const Sprite& s = *c.sprite;
      if (s.pixelWidth <= 0 || s.pixelHeight <= 0 || hw <= 0 || hh <= 0) return {0, 0, 0, 0};
      const int x =
          std::clamp(static_cast<int>((local.x + hw) / (2 * hw) * s.pixelWidth), 0, s.pixelWidth - 1);
      const int y =
          std::clamp(static_cast<int>((local.y + hh) / (2 * hh) * s.pixelHeight), 0, s.pixelHeight - 1);
      // A turned box has bounds that reach beyond the box itself, and the clamping above would
      // give such points the colour of an edge pixel.
      if (std::fabs(local.x) > hw || std::fabs(local.y) > hh) return {0, 0, 0, 0};
      const uint32_t px = s.pixels[static_cast<std::size_t>(y) * s.pixelWidth + x];
      // Red sits in the highest byte and alpha in the lowest, so 0xFF000080 is red at alpha 128.
      const Color texel{static_cast<unsigned char>(px >> 24), static_cast<unsigned char>(px >> 16),
                        static_cast<unsigned char>(px >> 8), static_cast<unsigned char>(px)};
      return PictureSpace::Tint(texel, c.color);
    }
    default:
      return {0, 0, 0, 0};
  }
  return hit ? c.color : Color{0, 0, 0, 0};
}

// Where the renderer puts a text's lines: fitted to its box's width, aligned in the box.
struct Ink {
  Rect block;
  std::vector<Rect> lines;
};

// Splits the text at its newlines, measures each line, then shrinks and places the block as a
// whole. An empty line has no width but is as tall as the font size, so it still pushes the
// following lines down.
Ink InkOf(const DrawCommand& c, const ContrastProbe::Measure& measure) {
  std::vector<std::string> lines;
  std::string_view text = c.text;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.emplace_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::vector<Vector2> sizes;
  Vector2 block{0, 0};
  for (const auto& line : lines) {
    const Vector2 s = line.empty() ? Vector2{0, c.fontSize} : measure(line, c.fontSize, c.bold);
    sizes.push_back(s);
    block.x = std::max(block.x, s.x);
    block.y += s.y;
  }
  // Only shrinks: a block 300 wide in a box of 200 is scaled by 2/3, heights included, while a
  // narrower one keeps its size.
  const float scale = c.size.x > 0 && block.x > c.size.x ? c.size.x / block.x : 1.0f;
  // The alignment counts through a 3 x 3 grid row by row, so 5 gives column 2 and row 1: right,
  // middle.
  const int column = static_cast<int>(c.align) % 3, row = static_cast<int>(c.align) / 3;
  const float left = c.center.x - c.size.x / 2, top = c.center.y - c.size.y / 2;
  const float blockH = block.y * scale;
  float y = row == 0 ? top : row == 1 ? top + (c.size.y - blockH) / 2 : top + c.size.y - blockH;
  Ink ink;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float w = sizes[i].x * scale, h = sizes[i].y * scale;
    const float x = column == 0 ? left : column == 1 ? left + (c.size.x - w) / 2 : left + c.size.x - w;
    // Lines of spaces alone have nothing to read and are left out, but y still moves past them.
    if (w > 0 && lines[i].find_first_not_of(' ') != std::string::npos) ink.lines.push_back({x, y, w, h});
    y += h;
  }
  if (!ink.lines.empty()) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Rect& r : ink.lines) {
      x0 = std::min(x0, r.x);
      y0 = std::min(y0, r.y);
      x1 = std::max(x1, r.x + r.w);
      y1 = std::max(y1, r.y + r.h);
    }
    ink.block = {x0, y0, x1 - x0, y1 - y0};
  }
  return ink;
}

// A text drawn again just after itself, a little offset, is the shadow of the one on top; only
// the top one is read.
bool IsShadow(const std::vector<Flat>& flat, std::size_t i) {
  const DrawCommand& shadow = flat[i].c;
  // Looks at most four entries ahead, so the same words drawn much later are not taken for the
  // text on top. At font size 20 the centres may lie up to 5 pixels apart.
  for (std::size_t j = i + 1; j < flat.size() && j <= i + 4; ++j) {
    const DrawCommand& c = flat[j].c;
    if (c.kind == DrawCommand::Kind::Text && c.text == shadow.text &&
        (c.center - shadow.center).Magnitude() <= 0.25f * std::max(c.fontSize, shadow.fontSize))
      return true;
  }
  return false;
}

}  // namespace

// The WCAG relative luminance, from 0 for black to 1 for white. Alpha plays no part, so a
// translucent colour has to be blended first.
double ContrastProbe::RelativeLuminance(Color c) {
  auto channel = [](unsigned char v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double ContrastProbe::Ratio(Color a, Color b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Treats the lower colour as opaque whatever its alpha, so the result is opaque too. White at
// alpha 128 over black gives 128 in each channel.
Color ContrastProbe::Blend(Color over, Color under) {
  const float a = over.a / 255.0f;
  auto mix = [a](unsigned char o, unsigned char u) {
    return static_cast<unsigned char>(std::lround(o * a + u * (1 - a)));
  };
  return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
}

std::vector<ContrastReading> ContrastProbe::Read(const DrawList& list, const Measure& measure,
                                                 const Options& o) {
  std::vector<Flat> flat;
  Flattener flattener(flat, {0, 0, static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight)});
  for (const DrawCommand& c : list.Commands()) flattener.Add(c, false, 0);

  std::vector<ContrastReading> out;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    const Flat& t = flat[i];
    if (t.c.kind != DrawCommand::Kind::Text || t.c.color.a == 0 || t.c.fontSize <= 0) continue;
    if (IsShadow(flat, i)) continue;
    const Ink ink = InkOf(t.c, measure);
    if (ink.lines.empty()) continue;
    ContrastReading r;
    r.text = t.c.text;
    r.ink = ink.block;
    r.fontSize = t.c.fontSize;
    r.bold = t.c.bold;
    // A font size of 36 at 1.5 pixels per CSS pixel is 24 and counts as large. The lower limit
    // keeps a zero ratio from dividing by zero.
    const float css = t.c.fontSize / std::max(0.01f, o.pixelsPerCssPixel);
    r.large = css >= 24 || (t.c.bold && css >= 18.66f);
    r.inPicture = t.inPicture;
    int read = 0, hidden = 0;
    for (const Rect& line : ink.lines)
      for (float fy : kHeights)
        for (int k = 0; k < kAcross; ++k) {
          const Vector2 p{line.x + line.w * (k + 0.5f) / kAcross, line.y + line.h * fy};
          // A point outside the clip counts as neither read nor hidden, so a half-scrolled text is
          // judged by the part that shows.
          if (!t.clip.Contains(p)) continue;
          Color under = o.clear;
          under.a = 255;
          // Starts from the clear colour and blends in paint order, so a later shape lies over an
          // earlier one. Other texts are left out of the background.
          for (std::size_t j = 0; j < i; ++j)
            if (flat[j].c.kind != DrawCommand::Kind::Text && flat[j].bounds.Contains(p)) {
              const Color c = ColourAt(flat[j], p);
              if (c.a) under = Blend(c, under);
            }
          bool covered = false;
          for (std::size_t j = i + 1; j < flat.size() && !covered; ++j)
            if (flat[j].c.kind != DrawCommand::Kind::Text && flat[j].bounds.Contains(p))
              covered = ColourAt(flat[j], p).a >= kCoveringAlpha;
          if (covered) {
            ++hidden;
            continue;
          }
          // The ratio uses the text colour as it appears after blending, so a faded text scores
          // lower than its own colour would suggest.
          const Color shown = Blend(t.c.color, under);
          const double ratio = Ratio(shown, under);
          // The first visible point is taken whatever its ratio, and after that only a worse one
          // replaces it. The two colours are stored along with it so that they belong to the same
          // point.
          if (read == 0 || ratio < r.ratio) {
            r.ratio = ratio;
            r.colour = shown;
            r.background = under;
          }
          ++read;
        }
    if (read == 0 && hidden == 0) continue;  // clipped away: not on screen
    // Some points were on screen but shapes drawn later hid every one. The ratio and colours then
    // keep their initial values and are not measurements.
    r.covered = read == 0;
    const Vector2 centre = r.ink.Center();
    for (const Rect& d : o.disabledControls) r.onDisabledControl = r.onDisabledControl || d.Contains(centre);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace engine
