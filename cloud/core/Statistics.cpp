#include "cloud/core/Statistics.h"

#include <algorithm>
#include <limits>

#include "cloud/core/CloudFailure.h"
#include "cloud/storage/Storage.h"

namespace cloud {
namespace {
constexpr int64_t kMaxValue = std::numeric_limits<int32_t>::max();
constexpr int kMaxUpdatesPerPost = 16;
}  // namespace

Statistics::Statistics(Storage& storage, const CloudSettings& settings)
    : storage_(storage),
      windowSeconds_(std::max(1, settings.bingoPointsWindowSeconds)),
      maxPerWindow_(settings.maxBingoPointsPerWindow) {
  definitions_ = {
      {"BingoPoints", true, true, true, 0, settings.maxBingoPointsPerPost},
      // Minutes since 00:00 UTC.
      {"OnlinePlayers", false, false, true, 0, 24 * 60},
      // 100 minus the build's version number.
      {"AppVersion", false, false, true, 0, 100},
      {"Referrals", true, false, false, 0, 0},
  };
}

const Statistics::Definition* Statistics::Find(const std::string& name) const {
  for (const auto& definition : definitions_) {
    if (name == definition.name) return &definition;
  }
  return nullptr;
}

int Statistics::DayNumber(int64_t unixSeconds) {
  int64_t day = unixSeconds / 86400;
  if (unixSeconds % 86400 < 0) --day;  // floor, for times before 1970
  return static_cast<int>(day);
}

int Statistics::CurrentVersion(const Definition& definition, int64_t nowUnixSeconds) const {
  return definition.dailyReset ? DayNumber(nowUnixSeconds) : 0;
}

std::map<std::string, std::vector<std::string>> Statistics::CheckPlayerPost(
    const std::vector<StatisticUpdate>& updates) const {
  std::map<std::string, std::vector<std::string>> problems;
  if (updates.empty()) problems["Statistics"].push_back("no statistic given");
  if (updates.size() > static_cast<size_t>(kMaxUpdatesPerPost)) {
    problems["Statistics"].push_back("at most " + std::to_string(kMaxUpdatesPerPost) + " statistics at once");
  }
  for (const auto& update : updates) {
    const Definition* definition = Find(update.name);
    // The name goes into the answer only when it is one of ours, so a hostile name is not echoed.
    if (!definition) {
      problems["Statistics"].push_back("unknown statistic");
    } else if (!definition->playerWritable) {
      problems[update.name].push_back("kept by the cloud; players cannot post it");
    } else if (update.value < definition->minPost) {
      problems[update.name].push_back("must be at least " + std::to_string(definition->minPost));
    } else if (update.value > definition->maxPost) {
      problems[update.name].push_back("must be at most " + std::to_string(definition->maxPost));
    }
  }
  return problems;
}

namespace {
// The window's count sits in a row of this name, which no board and no player's list shows.
std::string WindowRowName(const Statistics::Definition& definition) {
  return std::string(definition.name) + ".window";
}
bool IsWindowed(const Statistics::Definition& definition) {
  return definition.summing && definition.dailyReset && definition.playerWritable;
}
}  // namespace

int Statistics::WindowNumber(int64_t nowUnixSeconds) const {
  int64_t n = nowUnixSeconds / windowSeconds_;
  if (nowUnixSeconds % windowSeconds_ < 0) --n;
  return static_cast<int>(n);
}

int64_t Statistics::UsedInWindow(int64_t accountRowId, const Definition& definition, int64_t nowUnixSeconds) const {
  auto row = storage_.GetStatistic(accountRowId, WindowRowName(definition));
  return row && row->version == WindowNumber(nowUnixSeconds) ? row->value : 0;
}

std::map<std::string, std::vector<std::string>> Statistics::CheckPlayerWindow(
    int64_t accountRowId, const std::vector<StatisticUpdate>& updates, int64_t nowUnixSeconds) const {
  std::map<std::string, int64_t> posted;
  for (const auto& update : updates) {
    const Definition* definition = Find(update.name);
    if (definition && IsWindowed(*definition)) posted[definition->name] += update.value;
  }
  std::map<std::string, std::vector<std::string>> problems;
  for (const auto& [name, points] : posted) {
    if (points <= 0) continue;
    const int64_t used = UsedInWindow(accountRowId, *Find(name), nowUnixSeconds);
    if (used + points > maxPerWindow_) {
      problems[name].push_back("more than rounds can earn: at most " + std::to_string(maxPerWindow_) + " in " +
                               std::to_string(windowSeconds_ / 60) + " minutes");
    }
  }
  return problems;
}

void Statistics::CountInWindow(int64_t accountRowId, const std::vector<StatisticUpdate>& updates,
                               int64_t nowUnixSeconds) {
  for (const auto& update : updates) {
    const Definition* definition = Find(update.name);
    if (!definition || !IsWindowed(*definition) || update.value <= 0) continue;
    const int64_t used = UsedInWindow(accountRowId, *definition, nowUnixSeconds);
    storage_.PutStatistic({accountRowId, WindowRowName(*definition), used + update.value,
                           WindowNumber(nowUnixSeconds), storage_.NextSequence()});
  }
}

Statistics::Board& Statistics::Loaded(const Definition& definition, int version) {
  Board& board = boards_[definition.name];
  if (!board.loaded || board.version != version) {
    board.index.Clear();
    storage_.ScanBoard(definition.name, version, [&](int64_t rowId, int64_t value, int64_t seq) {
      board.index.Insert({value, seq, rowId});
    });
    board.version = version;
    board.loaded = true;
  }
  return board;
}

void Statistics::Store(int64_t accountRowId, const Definition& definition, int64_t newValue, int version,
                       const std::optional<StoredStatistic>& old) {
  if (newValue > kMaxValue || newValue < -kMaxValue) {
    throw CloudFailure(400, "StatisticOverflow",
                       std::string(definition.name) + " would leave the range of a statistic value");
  }
  bool sameVersion = old && old->version == version;
  // An unchanged value keeps its sequence, so the player keeps their place among equals.
  if (sameVersion && old->value == newValue) return;
  Board& board = Loaded(definition, version);
  StoredStatistic row{accountRowId, definition.name, newValue, version, storage_.NextSequence()};
  storage_.PutStatistic(row);
  if (sameVersion) board.index.Erase({old->value, old->reachedSeq, accountRowId});
  board.index.Insert({newValue, row.reachedSeq, accountRowId});
}

void Statistics::Post(int64_t accountRowId, const Definition& definition, int64_t value,
                      int64_t nowUnixSeconds) {
  if (definition.summing) {
    Add(accountRowId, definition, value, nowUnixSeconds);
  } else {
    Set(accountRowId, definition, value, nowUnixSeconds);
  }
}

void Statistics::Set(int64_t accountRowId, const Definition& definition, int64_t value,
                     int64_t nowUnixSeconds) {
  int version = CurrentVersion(definition, nowUnixSeconds);
  Store(accountRowId, definition, value, version, storage_.GetStatistic(accountRowId, definition.name));
}

void Statistics::Add(int64_t accountRowId, const Definition& definition, int64_t delta,
                     int64_t nowUnixSeconds) {
  int version = CurrentVersion(definition, nowUnixSeconds);
  auto old = storage_.GetStatistic(accountRowId, definition.name);
  int64_t base = old && old->version == version ? old->value : 0;
  Store(accountRowId, definition, base + delta, version, old);
}

std::vector<StatisticValue> Statistics::Read(int64_t accountRowId, int64_t nowUnixSeconds) {
  std::vector<StatisticValue> values;
  for (const auto& row : storage_.GetStatistics(accountRowId)) {
    const Definition* definition = Find(row.name);
    if (!definition) continue;
    int version = CurrentVersion(*definition, nowUnixSeconds);
    int value = row.version == version ? static_cast<int>(row.value) : 0;
    values.push_back({row.name, value, version});
  }
  return values;
}

std::vector<RankIndex::Entry> Statistics::Top(const Definition& definition, int start, int count,
                                              int64_t nowUnixSeconds) {
  return Loaded(definition, CurrentVersion(definition, nowUnixSeconds)).index.Range(start, count);
}

std::vector<RankIndex::Entry> Statistics::Around(const Definition& definition, int64_t accountRowId,
                                                 int count, int64_t nowUnixSeconds) {
  int version = CurrentVersion(definition, nowUnixSeconds);
  Board& board = Loaded(definition, version);
  auto row = storage_.GetStatistic(accountRowId, definition.name);
  if (!row || row->version != version || count <= 0) return {};
  auto position = board.index.PositionOf({row->value, row->reachedSeq, accountRowId});
  if (!position) return {};
  int size = static_cast<int>(board.index.Size());
  int start = std::clamp(*position - count / 2, 0, std::max(0, size - count));
  return board.index.Range(start, count);
}

size_t Statistics::BoardSize(const Definition& definition, int64_t nowUnixSeconds) {
  return Loaded(definition, CurrentVersion(definition, nowUnixSeconds)).index.Size();
}

void Statistics::NoticeOutsideChanges() {
  int64_t counter = storage_.ExternalChangeCounter();
  if (outsideChangeCounter_ && *outsideChangeCounter_ != counter) ForgetBoards();
  outsideChangeCounter_ = counter;
}

void Statistics::ForgetBoards() {
  for (auto& [name, board] : boards_) {
    board.index.Clear();
    board.loaded = false;
  }
}

}  // namespace cloud
