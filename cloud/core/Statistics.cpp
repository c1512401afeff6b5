/*
 * Checks posted statistics, stores them as rows and passes the stored values on to the rank index.
 * A player's post is checked for name and range, then written either by Post and CountInWindow
 * inside the caller's transaction, with CheckPlayerWindow testing the cap, or by PostInOneStep as
 * a single storage call. Each row carries a version, the day number for daily statistics and 0 for
 * others, so an outdated row counts as 0 without being cleared. Board queries go to the index,
 * which reads the rows through the source set in the constructor.
 */
#include "cloud/core/Statistics.h"

#include <algorithm>
#include <limits>

#include "cloud/core/CloudFailure.h"
#include "cloud/core/CloudLog.h"
#include "cloud/rank/RankIndex.h"
#include "cloud/storage/Storage.h"
#include "cloud/storage/StorageError.h"

namespace cloud {
namespace {
// Store allows this much on either side of zero, so the values it writes fit the int that Read
// returns.
constexpr int64_t kMaxValue = std::numeric_limits<int32_t>::max();
constexpr int kMaxUpdatesPerPost = 16;
// A daily board is kept this long past the end of its day (clocks of several nodes differ a little).
constexpr int64_t kDailyBoardGraceSeconds = 60 * 60;
}  // namespace

// A window setting of zero or less becomes 1 second, because WindowNumber divides by it.
Statistics::Statistics(Storage& storage, RankIndex& rank, const CloudSettings& settings)
    : storage_(storage),
      rank_(rank),
      windowSeconds_(std::max(1, settings.bingoPointsWindowSeconds)),
      maxPerWindow_(settings.maxBingoPointsPerWindow) {
  // The source captures `this`, so this object must stay alive and in place for as long as the
  // index may call it.
  rank_.SetSource([this](const RankBoard& board, const std::function<void(const RankKey&)>& visit) {
    storage_.ScanBoard(board.name, board.version, [&](int64_t rowId, int64_t value, int64_t seq) {
      visit(RankKey{value, seq, rowId});
    });
  });
  // Find hands out pointers into this vector, so it is filled once here and must not change
  // afterwards.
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
  // Integer division rounds towards zero: second -1 gives 0 with remainder -1 and is lowered to
  // day -1, while -86400 leaves no remainder and is day -1 already.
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
  // Entries are counted, not names, so one statistic given twice uses two of the places.
  if (updates.size() > static_cast<size_t>(kMaxUpdatesPerPost)) {
    problems["Statistics"].push_back("at most " + std::to_string(kMaxUpdatesPerPost) + " statistics at once");
  }
  // Each update is judged alone and adds at most one problem; repeated posts of one statistic are
  // added up only in CheckPlayerWindow.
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
  // "BingoPoints" gives "BingoPoints.window", a name Find does not know, which is why Read leaves
  // the row out.
  return std::string(definition.name) + ".window";
}
// Of the definitions above only "BingoPoints" passes: the last-value statistics do not sum, and
// "Referrals" neither resets daily nor takes players' posts.
bool IsWindowed(const Statistics::Definition& definition) {
  return definition.summing && definition.dailyReset && definition.playerWritable;
}
}  // namespace

int Statistics::WindowNumber(int64_t nowUnixSeconds) const {
  // Windows are fixed stretches counted from 1970, not sliding ones: at 3600 seconds each, second
  // 7199 lies in window 1 and second 7200 in window 2.
  int64_t n = nowUnixSeconds / windowSeconds_;
  if (nowUnixSeconds % windowSeconds_ < 0) --n;
  return static_cast<int>(n);
}

int64_t Statistics::UsedInWindow(int64_t accountRowId, const Definition& definition,
                                 int64_t nowUnixSeconds) const {
  auto row = storage_.GetStatistic(accountRowId, WindowRowName(definition));
  // A row left from another window counts as 0, so nothing has to reset it when a window ends.
  return row && row->version == WindowNumber(nowUnixSeconds) ? row->value : 0;
}

std::map<std::string, std::vector<std::string>> Statistics::CheckPlayerWindow(
    int64_t accountRowId, const std::vector<StatisticUpdate>& updates, int64_t nowUnixSeconds) const {
  // Points are summed per statistic before the cap is tested. With a cap of 100 and 60 used, posts
  // of 30 and 20 would each fit alone but make 110 together and are refused.
  std::map<std::string, int64_t> posted;
  for (const auto& update : updates) {
    const Definition* definition = Find(update.name);
    if (definition && IsWindowed(*definition)) posted[definition->name] += update.value;
  }
  std::map<std::string, std::vector<std::string>> problems;
  for (const auto& [name, points] : posted) {
    // A post of zero points passes even if the stored count is above the cap, as it can be after
    // the setting was lowered.
    if (points <= 0) continue;
    // Find cannot return null here, since the name was taken from a definition in the loop above.
    const int64_t used = UsedInWindow(accountRowId, *Find(name), nowUnixSeconds);
    if (used + points > maxPerWindow_) {
      problems[name].push_back("more than rounds can earn: at most " + std::to_string(maxPerWindow_) +
                               " in " + std::to_string(windowSeconds_ / 60) + " minutes");
    }
  }
  return problems;
}

// The cap is not tested here; the caller relies on CheckPlayerWindow having accepted the same
// updates.
void Statistics::CountInWindow(int64_t accountRowId, const std::vector<StatisticUpdate>& updates,
                               int64_t nowUnixSeconds) {
  for (const auto& update : updates) {
    const Definition* definition = Find(update.name);
    if (!definition || !IsWindowed(*definition) || update.value <= 0) continue;
    // Read again for every update so that repeated posts add up: with 60 used, posts of 30 and 5
    // store 90 and then 95.
    const int64_t used = UsedInWindow(accountRowId, *definition, nowUnixSeconds);
    storage_.PutStatistic({accountRowId, WindowRowName(*definition), used + update.value,
                           WindowNumber(nowUnixSeconds), storage_.NextSequence()});
  }
}

StatisticPost::Result Statistics::PostInOneStep(int64_t accountRowId,
                                                const std::vector<StatisticUpdate>& updates,
                                                int64_t nowUnixSeconds, StatisticPost post) {
  post.accountRowId = accountRowId;
  post.maxValue = kMaxValue;
  for (const auto& update : updates) {
    // The result is used without a null test, so every name must have passed CheckPlayerPost
    // first.
    const Definition* definition = Find(update.name);
    post.changes.push_back(
        {definition->name, update.value, definition->summing, CurrentVersion(*definition, nowUnixSeconds)});
    // One statistic is windowed ("BingoPoints"); the step counts one window.
    if (IsWindowed(*definition) && update.value > 0) {
      post.windowName = WindowRowName(*definition);
      post.windowPoints += update.value;
    }
  }
  post.window = WindowNumber(nowUnixSeconds);
  post.windowCap = maxPerWindow_;
  StatisticPost::Result result = storage_.PostStatistics(post);
  if (result.outcome == StatisticPost::Result::Outcome::Applied) {
    // The boards take value and sequence from the rows the storage reports, because the sums are
    // worked out there. Rank is called directly, as no transaction of the caller is open to wait
    // for.
    for (const auto& row : result.written) {
      Rank(BoardOf(*Find(row.name), nowUnixSeconds), RankKey{row.value, row.reachedSeq, accountRowId});
    }
  }
  return result;
}

RankBoard Statistics::BoardOf(const Definition& definition, int64_t nowUnixSeconds) const {
  int version = CurrentVersion(definition, nowUnixSeconds);
  int64_t ttl = 0;
  if (definition.dailyReset) {
    // Time left in the day plus the grace: on day 0 at second 86000 that is 86400 - 86000 + 3600 =
    // 4000 seconds.
    ttl = std::max<int64_t>(
        1, (static_cast<int64_t>(version) + 1) * 86400 - nowUnixSeconds + kDailyBoardGraceSeconds);
  }
  return RankBoard{definition.name, version, ttl};
}

void Statistics::Store(int64_t accountRowId, const Definition& definition, int64_t newValue,
                       int64_t nowUnixSeconds, const std::optional<StoredStatistic>& old) {
  // Tested before anything is written. The sum is made in 64 bits, so 2147483647 + 1 arrives as
  // 2147483648 and is refused instead of wrapping round.
  if (newValue > kMaxValue || newValue < -kMaxValue) {
    throw CloudFailure(400, "StatisticOverflow",
                       std::string(definition.name) + " would leave the range of a statistic value");
  }
  RankBoard board = BoardOf(definition, nowUnixSeconds);
  // An equal value under an older version must still be written, or a player who reaches
  // yesterday's figure again would be missing from today's board.
  bool sameVersion = old && old->version == board.version;
  // An unchanged value keeps its sequence, so the player keeps their place among equals.
  if (sameVersion && old->value == newValue) return;
  // The key takes the sequence the storage returns, not the 0 passed in, so row and board order
  // equal values alike.
  int64_t reachedSeq =
      storage_.PutStatisticReachedNow({accountRowId, definition.name, newValue, board.version, 0});
  RankKey key{newValue, reachedSeq, accountRowId};
  // Board and key are captured by copy because they are locals and the commit can come after this
  // method has returned.
  storage_.AfterCommit([this, board, key] { Rank(board, key); });
}

// The row has committed: the answer is a success whatever happens here. An index that cannot be
// told is marked stale, so the board is rebuilt from the rows before it is shown again.
void Statistics::Rank(const RankBoard& board, const RankKey& key) {
  try {
    rank_.Put(board, key);
  } catch (const std::exception& error) {
    CloudLog::Error("cloud: the rank index missed a change of " + board.name + ": " + error.what());
    rank_.MarkStale(board);
  }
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
  // The old row goes along so that Store can recognise an unchanged value and skip the write.
  Store(accountRowId, definition, value, nowUnixSeconds,
        storage_.GetStatistic(accountRowId, definition.name));
}

void Statistics::Add(int64_t accountRowId, const Definition& definition, int64_t delta,
                     int64_t nowUnixSeconds) {
  int version = CurrentVersion(definition, nowUnixSeconds);
  auto old = storage_.GetStatistic(accountRowId, definition.name);
  // A sum starts from 0 when the row is of another day: 40 stored on day 100 plus 5 on day 101
  // gives 5, not 45.
  int64_t base = old && old->version == version ? old->value : 0;
  Store(accountRowId, definition, base + delta, nowUnixSeconds, old);
}

// A statistic the player has no row for is absent from the result, not listed as 0.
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

std::vector<RankEntry> Statistics::Top(const Definition& definition, int start, int count,
                                       int64_t nowUnixSeconds) {
  return rank_.Top(BoardOf(definition, nowUnixSeconds), start, count);
}

std::vector<RankEntry> Statistics::Around(const Definition& definition, int64_t accountRowId, int count,
                                          int64_t nowUnixSeconds) {
  // Answered here, so the index is never asked for a span of no entries.
  if (count <= 0) return {};
  return rank_.Around(BoardOf(definition, nowUnixSeconds), accountRowId, count);
}

size_t Statistics::BoardSize(const Definition& definition, int64_t nowUnixSeconds) {
  return rank_.Size(BoardOf(definition, nowUnixSeconds));
}

void Statistics::NoticeOutsideChanges() {
  int64_t counter = storage_.ExternalChangeCounter();
  // The first call has nothing to compare with and only records the counter; after that any
  // difference, up or down, drops the boards.
  if (outsideChangeCounter_ && *outsideChangeCounter_ != counter) ForgetBoards();
  outsideChangeCounter_ = counter;
}

void Statistics::ForgetBoards() { rank_.Forget(); }

}  // namespace cloud
