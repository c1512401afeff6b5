#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

// Where two frames differ, from their drawing operations in drawing order: each operation is
// known by a hash of everything that decides its pixels (the clip it is drawn in included) and
// the box it may paint. Operations of both frames are paired up in order (a common subsequence);
// the boxes of those left over, the old frame's and the new one's, are what has to be drawn
// again. A pixel outside them is painted by the paired operations alone, the same ones in the
// same order in both frames, so it stays as it is.
class FrameDiff {
 public:
  struct Item {
    uint64_t hash;
    Rect box;  // canvas pixels, already grown for anti-aliasing and cut to its clip
  };
  // At most this many rectangles come back; more are merged.
  static constexpr std::size_t kMaxRects = 12;

  // The changed areas as whole-pixel rectangles (none when the frames draw the same). Keeps its
  // working space from one frame to the next: a frame asks for no memory.
  const std::vector<Rect>& Changed(const std::vector<Item>& before, const std::vector<Item>& after);
  // Whether a box meets any of the rectangles.
  static bool Meets(const Rect& box, const std::vector<Rect>& rects);
  static float Area(const std::vector<Rect>& rects);

 private:
  void Merge();

  std::vector<std::pair<uint64_t, uint32_t>> places_;  // the old frame's hashes with their places, sorted
  std::vector<uint32_t> skipped_;                      // per run of one hash: places already behind
  std::vector<Rect> changed_, cells_;
  std::vector<int> cellOf_;
};

}  // namespace engine
