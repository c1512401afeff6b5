#include "platform/web/FrameDiff.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// How far ahead an operation of the old frame is looked for: further, and the ones skipped over
// are taken as changed (a frame whose order was shuffled is mostly drawn again anyway).
constexpr std::size_t kLookAhead = 64;

Rect Union(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Out to whole pixels: a clip on a pixel's edge leaves no half-drawn seam.
Rect Whole(const Rect& r) {
  const float x0 = std::floor(r.x), y0 = std::floor(r.y);
  return {x0, y0, std::ceil(r.x + r.w) - x0, std::ceil(r.y + r.h) - y0};
}

}  // namespace

bool FrameDiff::Meets(const Rect& box, const std::vector<Rect>& rects) {
  return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return Overlap(box, r); });
}

float FrameDiff::Area(const std::vector<Rect>& rects) {
  float a = 0;
  for (const Rect& r : rects) a += r.w * r.h;
  return a;
}

const std::vector<Rect>& FrameDiff::Changed(const std::vector<Item>& before, const std::vector<Item>& after) {
  // Where each hash occurs in the old frame, in order: runs of one hash in a sorted list.
  places_.clear();
  for (std::size_t i = 0; i < before.size(); ++i)
    places_.emplace_back(before[i].hash, static_cast<uint32_t>(i));
  std::sort(places_.begin(), places_.end());
  skipped_.assign(places_.size(), 0);

  changed_.clear();
  const auto add = [&](const Rect& r) {
    if (r.w > 0 && r.h > 0) changed_.push_back(r);
  };
  std::size_t i = 0;  // the next unpaired operation of the old frame
  for (const Item& item : after) {
    std::size_t p = before.size();
    auto run = std::lower_bound(places_.begin(), places_.end(), std::make_pair(item.hash, uint32_t{0}));
    if (run != places_.end() && run->first == item.hash) {
      const std::size_t first = static_cast<std::size_t>(run - places_.begin());
      std::size_t k = first + skipped_[first];
      while (k < places_.size() && places_[k].first == item.hash && places_[k].second < i) ++k;
      skipped_[first] = static_cast<uint32_t>(k - first);
      if (k < places_.size() && places_[k].first == item.hash && places_[k].second - i <= kLookAhead)
        p = places_[k].second;
    }
    if (p == before.size()) {
      add(item.box);  // new, or moved, or changed
      continue;
    }
    for (; i < p; ++i) add(before[i].box);  // gone from the new frame
    ++i;                                    // paired
  }
  for (; i < before.size(); ++i) add(before[i].box);
  Merge();
  return changed_;
}

void FrameDiff::Merge() {
  std::vector<Rect>& changed = changed_;
  // Many small changes (a row of balls rolling on, a new screen coming in): those whose centres
  // share a cell of a coarse grid over them become one first.
  constexpr std::size_t kManyChanges = 48;
  constexpr int kGridColumns = 8, kGridRows = 6;
  if (changed.size() > kManyChanges) {
    Rect all = changed.front();
    for (const Rect& r : changed) all = Union(all, r);
    cells_.clear();
    cellOf_.assign(kGridColumns * kGridRows, -1);
    for (const Rect& r : changed) {
      const Vector2 c = r.Center();
      const int gx = std::clamp(static_cast<int>((c.x - all.x) / all.w * kGridColumns), 0, kGridColumns - 1);
      const int gy = std::clamp(static_cast<int>((c.y - all.y) / all.h * kGridRows), 0, kGridRows - 1);
      int& at = cellOf_[gy * kGridColumns + gx];
      if (at < 0) {
        at = static_cast<int>(cells_.size());
        cells_.push_back(r);
      } else {
        cells_[at] = Union(cells_[at], r);
      }
    }
    changed.swap(cells_);
  }
  // Overlapping or touching rectangles become one where that adds little (the four sides of a
  // ring stay four); then, while too many, the two whose union grows least.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t a = 0; a < changed.size() && !merged; ++a)
      for (std::size_t b = a + 1; b < changed.size() && !merged; ++b) {
        const Rect& ra = changed[a];
        const Rect grown{ra.x - 1, ra.y - 1, ra.w + 2, ra.h + 2};
        const Rect& rb = changed[b];
        const Rect u = Union(ra, rb);
        if (Overlap(grown, rb) && u.w * u.h <= 1.25f * (ra.w * ra.h + rb.w * rb.h)) {
          changed[a] = u;
          changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(b));
          merged = true;
        }
      }
  }
  while (changed.size() > kMaxRects) {
    std::size_t bestA = 0, bestB = 1;
    float best = 1e30f;
    for (std::size_t a = 0; a < changed.size(); ++a)
      for (std::size_t b = a + 1; b < changed.size(); ++b) {
        const Rect u = Union(changed[a], changed[b]);
        const float grow = u.w * u.h - changed[a].w * changed[a].h - changed[b].w * changed[b].h;
        if (grow < best) best = grow, bestA = a, bestB = b;
      }
    changed[bestA] = Union(changed[bestA], changed[bestB]);
    changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(bestB));
  }
  for (Rect& r : changed) r = Whole(r);
}

}  // namespace engine
