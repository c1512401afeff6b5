/*
 * Keeps the sums in two flat tables, one row of fields per day and one per level, merges them cell
 * by cell, and packs them into one list of whole numbers and back.
 */
#include "sim/SimStats.h"

#include <algorithm>

namespace sim {

SimStats::SimStats(int days, int levels)
    : days_(std::max(days, 0)),
      levels_(std::max(levels, 0)),
      day_(static_cast<size_t>(days_) * kFields, 0),
      level_(static_cast<size_t>(levels_) * kFields, 0) {}

void SimStats::Add(const SimStats& other) {
  // A default-made total has no rows, so it first takes the other's shape; without this the loops
  // below would add nothing.
  if (days_ == 0 && levels_ == 0) *this = SimStats(other.days_, other.levels_);
  for (size_t i = 0; i < day_.size() && i < other.day_.size(); ++i) day_[i] += other.day_[i];
  for (size_t i = 0; i < level_.size() && i < other.level_.size(); ++i) level_[i] += other.level_[i];
}

std::vector<int64_t> SimStats::Flatten() const {
  std::vector<int64_t> flat{days_, levels_};
  flat.insert(flat.end(), day_.begin(), day_.end());
  flat.insert(flat.end(), level_.begin(), level_.end());
  return flat;
}

SimStats SimStats::FromFlat(const std::vector<int64_t>& flat) {
  if (flat.size() < 2) return {};
  SimStats s(static_cast<int>(flat[0]), static_cast<int>(flat[1]));
  // The length must match both counts: 2 days and 1 level need 2 + 3 * kFields numbers.
  if (flat.size() != 2 + s.day_.size() + s.level_.size()) return {};
  std::copy(flat.begin() + 2, flat.begin() + 2 + static_cast<long>(s.day_.size()), s.day_.begin());
  std::copy(flat.begin() + 2 + static_cast<long>(s.day_.size()), flat.end(), s.level_.begin());
  return s;
}

}  // namespace sim
