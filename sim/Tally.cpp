/*
 * Counts values in an ordered map, so that percentiles and counts above a value come from walking
 * it in rising order, and writes and reads the map as value and count pairs.
 */
#include "sim/Tally.h"

#include <cmath>
#include <stdexcept>

namespace sim {

void Tally::Add(int value, int64_t count) {
  // Keeps zero counts out of the map, so count_ stays the sum of its entries.
  if (count <= 0) return;
  counts_[value] += count;
  count_ += count;
}

void Tally::Merge(const Tally& other) {
  for (const auto& [value, count] : other.counts_) Add(value, count);
}

// For 1, 2, 2, 9 and share 0.5 the rank is 2; the running count goes 1, 3, so the answer is 2.
int Tally::Percentile(double share) const {
  if (count_ == 0) return 0;
  // Rank r of 1..count: the value at that place when all are sorted.
  const int64_t rank =
      std::max<int64_t>(1, static_cast<int64_t>(std::ceil(share * static_cast<double>(count_))));
  int64_t seen = 0;
  for (const auto& [value, count] : counts_) {
    seen += count;
    if (seen >= rank) return value;
  }
  // Reached when `share` is above 1.
  return counts_.rbegin()->first;
}

int64_t Tally::CountAbove(int value) const {
  int64_t n = 0;
  for (auto it = counts_.upper_bound(value); it != counts_.end(); ++it) n += it->second;
  return n;
}

void Tally::AppendTo(std::vector<int64_t>& flat) const {
  flat.push_back(static_cast<int64_t>(counts_.size()));
  for (const auto& [value, count] : counts_) {
    flat.push_back(value);
    flat.push_back(count);
  }
}

Tally Tally::Read(const std::vector<int64_t>& flat, size_t& at) {
  if (at >= flat.size()) throw std::runtime_error("bingo-sim: a worker's answers are cut short");
  const int64_t n = flat[at++];
  // Every pair takes two numbers, so this check covers the reads below.
  if (n < 0 || static_cast<uint64_t>(n) > (flat.size() - at) / 2)
    throw std::runtime_error("bingo-sim: a worker's answers are cut short");
  Tally t;
  for (int64_t i = 0; i < n; ++i, at += 2) t.Add(static_cast<int>(flat[at]), flat[at + 1]);
  return t;
}

}  // namespace sim
