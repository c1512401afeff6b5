#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace sim {

// How many times each whole value was seen: exact percentiles of a quantity over many players,
// in memory that grows with the number of distinct values only. Tallies merge by adding counts,
// so several workers' tallies give the same percentiles in any order.
class Tally {
 public:
  void Add(int value, int64_t count = 1);
  void Merge(const Tally& other);
  int64_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // The nearest-rank percentile: the smallest value seen at least `share` of the count times
  // at or below it (share 0.5: the median). 0 for an empty tally.
  int Percentile(double share) const;
  // How many were above `value`.
  int64_t CountAbove(int value) const;

  // As whole numbers (distinct values, then value and count pairs), and back from `at`.
  void AppendTo(std::vector<int64_t>& flat) const;
  static Tally Read(const std::vector<int64_t>& flat, size_t& at);

  bool operator==(const Tally&) const = default;

 private:
  std::map<int, int64_t> counts_;
  int64_t count_ = 0;
};

}  // namespace sim
