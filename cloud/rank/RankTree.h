#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "cloud/rank/RankEntry.h"

namespace cloud {

// One board's order in memory: every entry by value (highest first), equal values by the
// sequence number at which they were reached (earliest first). An order-statistic tree (each
// node knows the size of its subtree), so a player's position and the entries from any position
// are found in O(log n) without walking the board.
class RankTree {
 public:
  using Key = RankKey;
  using Entry = RankEntry;

  RankTree();
  ~RankTree();
  RankTree(RankTree&&) noexcept;
  RankTree& operator=(RankTree&&) noexcept;

  void Clear();
  void Insert(const Key& key);
  void Erase(const Key& key);
  size_t Size() const;
  // The 0-based position of exactly this key; nullopt when it is not on the board.
  std::optional<int> PositionOf(const Key& key) const;
  // Up to `count` entries starting at position `start`.
  std::vector<Entry> Range(int start, int count) const;

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

}  // namespace cloud
