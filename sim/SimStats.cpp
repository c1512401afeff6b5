/*
 * Keeps every sum in flat vectors, row after row, and turns them into one list of whole numbers
 * and back. Add merges two objects of the same days and segments cell by cell, growing the level
 * rows as needed. Flatten writes the three sizes first and then the tables in a fixed order;
 * FromFlat rebuilds the tables from those sizes and fills them in the same order. A change to one
 * of the two needs the same change to the other.
 */
#include "sim/SimStats.h"

#include <algorithm>
#include <stdexcept>

namespace sim {

namespace {

[[noreturn]] void CutShort() { throw std::runtime_error("bingo-sim: a worker's answers are cut short"); }

// Fills `into` at the size it already has, so the caller must size it first. The room left is
// checked before copying, and `at` then stands on the next table.
void Take(const std::vector<int64_t>& flat, size_t& at, std::vector<int64_t>& into) {
  if (flat.size() - at < into.size()) CutShort();
  std::copy_n(flat.begin() + static_cast<long>(at), into.size(), into.begin());
  at += into.size();
}

int64_t Next(const std::vector<int64_t>& flat, size_t& at) {
  if (at >= flat.size()) CutShort();
  return flat[at++];
}

}  // namespace

const char* SimStats::CurrencyName(int currency) {
  static const char* const kNames[kCurrencies] = {"tickets", "gems", "keys", "powerups", "xp"};
  return currency >= 0 && currency < kCurrencies ? kNames[currency] : "?";
}

// The names stand in the order of Flow. A flow added without a name here would leave a null
// pointer in the last slot.
const char* SimStats::FlowName(int flow) {
  static const char* const kNames[kFlows] = {"round_cost",    "auto_daub",     "wins",        "chests",
                                             "chests_opened", "level_up",      "daily_bonus", "hourly_bonus",
                                             "hourly_gems",   "period_reward", "shop",        "gem_packs",
                                             "extra_balls",   "powerups_used"};
  return flow >= 0 && flow < kFlows ? kNames[flow] : "?";
}

const char* SimStats::MeasureName(int measure) {
  static const char* const kNames[kMeasures] = {"level",    "tickets", "gems",  "keys",
                                                "powerups", "rounds",  "points"};
  return measure >= 0 && measure < kMeasures ? kNames[measure] : "?";
}

// Negative sizes count as 0. The vectors are sized from the members, not the arguments, which
// works because days_, levels_ and segments_ are declared before them.
SimStats::SimStats(int days, int levels, int segments)
    : days_(std::max(days, 0)),
      levels_(std::max(levels, 0)),
      segments_(std::max(segments, 0)),
      day_(static_cast<size_t>(days_) * kFields, 0),
      level_(static_cast<size_t>(levels_) * kFields, 0),
      spread_(static_cast<size_t>(segments_) * days_ * kMeasures),
      segmentDays_(static_cast<size_t>(segments_) * days_ * 2, 0),
      toLevel10_(static_cast<size_t>(segments_)) {}

// Grows the table to reach `level`: with no rows yet, level 5 makes six. Rows lie one after
// another, 42 fields each, so level 2, field 1 is cell 85 and old cells keep their place. Growing
// may move the storage, so a reference from an earlier call must not be kept.
int64_t& SimStats::Level(int level, int field) {
  if (level >= levels_) {
    levels_ = level + 1;
    level_.resize(static_cast<size_t>(levels_) * kFields, 0);
  }
  return level_[static_cast<size_t>(level) * kFields + static_cast<size_t>(field)];
}

void SimStats::Add(const SimStats& other) {
  // A default-made object has no shape yet and takes that of the first answers added to it.
  if (days_ == 0 && levels_ == 0 && segments_ == 0)
    *this = SimStats(other.days_, other.levels_, other.segments_);
  if (other.days_ != days_ || other.segments_ != segments_)
    throw std::runtime_error("bingo-sim: answers of different runs do not add up");
  // Called only for its growth; the returned cell is not used. If this object has more levels than
  // `other`, its extra rows stay as they are.
  if (other.levels_ > levels_) Level(other.levels_ - 1, 0);
  for (size_t i = 0; i < day_.size(); ++i) day_[i] += other.day_[i];
  for (size_t i = 0; i < other.level_.size(); ++i) level_[i] += other.level_[i];
  for (size_t i = 0; i < flows_.size(); ++i) flows_[i] += other.flows_[i];
  for (size_t i = 0; i < held_.size(); ++i) held_[i] += other.held_[i];
  for (size_t i = 0; i < spread_.size(); ++i) spread_[i].Merge(other.spread_[i]);
  for (size_t i = 0; i < segmentDays_.size(); ++i) segmentDays_[i] += other.segmentDays_[i];
  for (size_t i = 0; i < toLevel10_.size(); ++i) toLevel10_[i].Merge(other.toLevel10_[i]);
  const size_t mine = players_.size();
  players_.insert(players_.end(), other.players_.begin(), other.players_.end());
  // Both halves must already be in player order; the merge then keeps the whole list so.
  std::inplace_merge(players_.begin(), players_.begin() + static_cast<long>(mine), players_.end(),
                     [](const PlayerRow& a, const PlayerRow& b) { return a.player < b.player; });
}

// The plain tables carry no length, since the three sizes at the front give it. Tallies and player
// rows vary in number and so write their own counts.
std::vector<int64_t> SimStats::Flatten() const {
  std::vector<int64_t> flat{days_, levels_, segments_};
  flat.insert(flat.end(), day_.begin(), day_.end());
  flat.insert(flat.end(), level_.begin(), level_.end());
  flat.insert(flat.end(), flows_.begin(), flows_.end());
  flat.insert(flat.end(), held_.begin(), held_.end());
  for (const Tally& t : spread_) t.AppendTo(flat);
  flat.insert(flat.end(), segmentDays_.begin(), segmentDays_.end());
  for (const Tally& t : toLevel10_) t.AppendTo(flat);
  flat.push_back(static_cast<int64_t>(players_.size()));
  for (const PlayerRow& p : players_)
    flat.insert(flat.end(),
                {p.player, p.segment, p.seed, p.rounds, p.cards, p.cardsWon, p.level, p.xp, p.tickets, p.gems,
                 p.keys, p.powerups, p.points, p.daysToLevel10, p.outOfTicketDays});
  return flat;
}

SimStats SimStats::FromFlat(const std::vector<int64_t>& flat) {
  size_t at = 0;
  const int64_t days = Next(flat, at), levels = Next(flat, at), segments = Next(flat, at);
  // The limits come before the casts to int and keep the products below small.
  if (days < 0 || levels < 0 || segments < 0 || days > 100000 || levels > 10000000 || segments > 1000)
    CutShort();
  // The rows must be there before room is made for them.
  if (static_cast<uint64_t>(days + levels) * kFields > flat.size()) CutShort();
  SimStats s(static_cast<int>(days), static_cast<int>(levels), static_cast<int>(segments));
  Take(flat, at, s.day_);
  Take(flat, at, s.level_);
  Take(flat, at, s.flows_);
  Take(flat, at, s.held_);
  for (Tally& t : s.spread_) t = Tally::Read(flat, at);
  Take(flat, at, s.segmentDays_);
  for (Tally& t : s.toLevel10_) t = Tally::Read(flat, at);
  const int64_t players = Next(flat, at);
  // Dividing the numbers left, rather than multiplying `players`, cannot overflow. This check also
  // covers the unchecked reads in the loop below.
  if (players < 0 || static_cast<uint64_t>(players) > (flat.size() - at) / PlayerRow::kFields) CutShort();
  s.players_.resize(static_cast<size_t>(players));
  for (PlayerRow& p : s.players_) {
    int64_t v[PlayerRow::kFields];
    for (int64_t& x : v) x = flat[at++];
    auto i = [&](int k) { return static_cast<int>(v[k]); };
    p = PlayerRow{i(0), i(1), v[2],  i(3),  i(4),  i(5),  i(6), i(7),
                  i(8), i(9), i(10), i(11), i(12), i(13), i(14)};
  }
  // Numbers left over mean that the sizes and the tables disagree.
  if (at != flat.size()) CutShort();
  return s;
}

}  // namespace sim
