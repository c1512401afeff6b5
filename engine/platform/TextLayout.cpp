/*
 * Turns a text command into placed lines, with every width and height coming from the FontMeasure
 * it is given. Lay drives the work: it splits the text, measures the block, then cuts the wide
 * lines or looks for a smaller size, and last aligns what it has. The lines it leaves are views
 * into the command's text or into the layout's own cut strings, so the next Lay on the same layout
 * ends their use.
 */
#include "engine/platform/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/FontMeasure.h"

namespace engine {
namespace {

constexpr int kLargestPixelSize = 512;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // …

}  // namespace

int TextLayout::PixelSize(float fontSize) {
  // Written so that NaN gives 0 as well as zero and negative sizes. A positive size gives at least
  // 1: 0.3 rounds to 0 and is raised to 1.
  if (!(fontSize > 0)) return 0;
  return std::clamp(static_cast<int>(std::lround(fontSize)), 1, kLargestPixelSize);
}

Vector2 TextLayout::Measure(std::string_view text, int pixelSize, bool bold, FontMeasure& font) {
  if (pixelSize <= 0) return {};
  float width = 0;
  int lines = 0;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
    width = std::max(width, font.LineWidth(line, pixelSize, bold));
    ++lines;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {width, font.LineHeight(pixelSize, bold) + (lines - 1) * font.LineSkip(pixelSize, bold)};
}

void TextLayout::Split(std::string_view text) {
  parts_.clear();
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    parts_.push_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

void TextLayout::Cut(std::string_view line, float width, int px, bool bold, FontMeasure& font,
                     std::string& out) {
  const float room = width - font.LineWidth(kEllipsis, px, bold);
  // Where each character ends; the longest start that fits is found by halving over them.
  std::vector<std::size_t> ends;
  for (std::size_t i = 1; i < line.size(); ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ends.push_back(i);
  ends.push_back(line.size());
  // Index -1 stands for no character fitting, which leaves the ellipsis alone. mid rounds up so
  // that lo = mid moves forward; rounded down, lo 0 and hi 1 could repeat for ever.
  int lo = -1, hi = static_cast<int>(ends.size()) - 1;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (room > 0 && font.LineWidth(line.substr(0, ends[static_cast<std::size_t>(mid)]), px, bold) <= room)
      lo = mid;
    else
      hi = mid - 1;
  }
  out.assign(lo >= 0 ? line.substr(0, ends[static_cast<std::size_t>(lo)]) : std::string_view());
  // A cut ends on the last visible character, not on a blank.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += kEllipsis;
}

bool TextLayout::Lay(const DrawCommand& c, FontMeasure& font) {
  lines.clear();
  if (c.text.empty()) return false;
  int px = PixelSize(c.fontSize);
  if (px == 0) return false;
  const float boxW = c.size.x;
  Split(c.text);
  Vector2 block = Measure(c.text, px, c.bold, font);
  cut_.clear();
  if (c.ellipsis && boxW > 0 && block.x > boxW) {
    cut_.reserve(parts_.size());  // the views below point into these strings: no reallocation
    for (std::string_view& line : parts_) {
      if (font.LineWidth(line, px, c.bold) <= boxW) continue;
      cut_.emplace_back();
      Cut(line, boxW, px, c.bold, font, cut_.back());
      line = cut_.back();
    }
    block.x = 0;
    for (std::string_view line : parts_) block.x = std::max(block.x, font.LineWidth(line, px, c.bold));
  } else if (boxW > 0 && block.x > boxW) {
    // Too wide for its box: the largest whole pixel size that fits, so it stays sharp.
    int fitted = std::max(1, static_cast<int>(std::floor(px * boxW / block.x)));
    // Glyph widths need not follow the size exactly, so the estimate is measured and lowered while
    // too wide. Text of 20 pixels and width 300 in a box of 200 starts at 13.
    for (int tries = 0; tries < 4; ++tries) {
      block = Measure(c.text, fitted, c.bold, font);
      if (block.x <= boxW || fitted == 1) break;
      --fitted;
    }
    px = fitted;
  }
  pixelSize = px;
  // Whatever is still too wide (tiny boxes) is squeezed rather than cut off.
  scale = boxW > 0 && block.x > boxW ? boxW / block.x : 1.0f;
  lineSkip = font.LineSkip(px, c.bold) * scale;
  // Relies on the order of TextAlign, three columns to a row: MiddleRight is 5, so column 2 and
  // row 1.
  const int column = static_cast<int>(c.align) % 3, row = static_cast<int>(c.align) / 3;
  const float left = c.center.x - c.size.x / 2, top = c.center.y - c.size.y / 2;
  const float blockH = block.y * scale;
  float y = row == 0 ? top : row == 1 ? top + (c.size.y - blockH) / 2 : top + c.size.y - blockH;
  for (std::string_view line : parts_) {
    const float w = font.LineWidth(line, px, c.bold) * scale;
    const float x = column == 0 ? left : column == 1 ? left + (c.size.x - w) / 2 : left + c.size.x - w;
    lines.push_back({line, x, y, w});
    y += lineSkip;
  }
  return true;
}

}  // namespace engine
