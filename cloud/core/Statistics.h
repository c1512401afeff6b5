#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cloud/core/CloudSettings.h"
#include "cloud/core/StatisticUpdate.h"
#include "cloud/core/StatisticValue.h"
#include "cloud/rank/RankBoard.h"
#include "cloud/rank/RankEntry.h"
#include "cloud/storage/StatisticPost.h"
#include "cloud/storage/StoredStatistic.h"

namespace cloud {

class RankIndex;
class Storage;

// The game's statistics and their boards. "BingoPoints" sums what is posted and starts again
// every day at 00:00 UTC; its version is the day's number, worked out from the clock on every
// request, so no timer has to fire for a reset to happen. "OnlinePlayers" and "AppVersion" keep
// the last value. "Referrals" is counted by the cloud itself.
//
// The boards' order is kept by a RankIndex (in memory, or shared by several nodes), built from
// the stored rows when it does not hold a board and told of every write made here once the write
// has committed, so the index never shows a value that the storage does not hold.
class Statistics {
 public:
  struct Definition {
    const char* name;
    bool summing;         // a post adds to the value; otherwise it replaces it
    bool dailyReset;      // a new version (and an empty board) every day at 00:00 UTC
    bool playerWritable;  // players may post it
    int64_t minPost;      // a player's post outside [minPost, maxPost] is refused
    int64_t maxPost;
  };
  // The definition of a known statistic; nullptr for any other name.
  const Definition* Find(const std::string& name) const;
  const std::vector<Definition>& Definitions() const { return definitions_; }
  // Days since 1970-01-01, UTC: the version of a daily statistic at that moment.
  static int DayNumber(int64_t unixSeconds);

  Statistics(Storage& storage, RankIndex& rank, const CloudSettings& settings);

  int CurrentVersion(const Definition& definition, int64_t nowUnixSeconds) const;
  // What is wrong with a player's post, by statistic name; empty when it may be posted.
  std::map<std::string, std::vector<std::string>> CheckPlayerPost(
      const std::vector<StatisticUpdate>& updates) const;

  // What a player's summing daily boards would hold in the current window with these posts added,
  // beyond what rounds can earn in it; empty when the posts fit. The window is a fixed stretch of
  // the day (settings' bingoPointsWindowSeconds), kept as a row of its own beside the board's so
  // that a restart or another node sees the same count.
  std::map<std::string, std::vector<std::string>> CheckPlayerWindow(
      int64_t accountRowId, const std::vector<StatisticUpdate>& updates, int64_t nowUnixSeconds) const;
  // Counts accepted posts against their window; inside the caller's transaction.
  void CountInWindow(int64_t accountRowId, const std::vector<StatisticUpdate>& updates,
                     int64_t nowUnixSeconds);

  // A player's post, already checked by CheckPlayerPost, as one step of a storage that can do it
  // (Storage::PostsStatisticsInOneStep), outside any transaction: the window's cap, the writes,
  // the window's count and the idempotency key given in `keyed` at once; then the boards are
  // told. A refusal writes nothing (the checked path says why).
  StatisticPost::Result PostInOneStep(int64_t accountRowId, const std::vector<StatisticUpdate>& updates,
                                      int64_t nowUnixSeconds, StatisticPost keyed);

  // The writes below run inside the caller's transaction. A sum that would leave the range of a
  // statistic value throws CloudFailure.
  // Adds to a summing statistic, replaces any other.
  void Post(int64_t accountRowId, const Definition& definition, int64_t value, int64_t nowUnixSeconds);
  // Replaces the value whatever the kind (the operator's writes).
  void Set(int64_t accountRowId, const Definition& definition, int64_t value, int64_t nowUnixSeconds);
  // Adds `delta` whatever the kind (the cloud's own counters).
  void Add(int64_t accountRowId, const Definition& definition, int64_t delta, int64_t nowUnixSeconds);

  // The player's statistics now; a daily one posted on an earlier day reads 0 in today's version.
  std::vector<StatisticValue> Read(int64_t accountRowId, int64_t nowUnixSeconds);
  std::vector<RankEntry> Top(const Definition& definition, int start, int count, int64_t nowUnixSeconds);
  // Up to `count` entries with the player in the middle; empty when the player is not on the board.
  std::vector<RankEntry> Around(const Definition& definition, int64_t accountRowId, int count,
                                int64_t nowUnixSeconds);
  size_t BoardSize(const Definition& definition, int64_t nowUnixSeconds);

  // Drops the boards held in this process when another process wrote to the storage; call before
  // every operation. ForgetBoards drops them unconditionally (after a failed write).
  void NoticeOutsideChanges();
  void ForgetBoards();

 private:
  RankBoard BoardOf(const Definition& definition, int64_t nowUnixSeconds) const;
  void Store(int64_t accountRowId, const Definition& definition, int64_t newValue, int64_t nowUnixSeconds,
             const std::optional<StoredStatistic>& old);
  void Rank(const RankBoard& board, const RankKey& key);

  // Points of one summing daily statistic posted in the window now.
  int64_t UsedInWindow(int64_t accountRowId, const Definition& definition, int64_t nowUnixSeconds) const;
  int WindowNumber(int64_t nowUnixSeconds) const;

  Storage& storage_;
  RankIndex& rank_;
  int64_t windowSeconds_ = 3600;
  int64_t maxPerWindow_ = 0;
  std::vector<Definition> definitions_;
  std::optional<int64_t> outsideChangeCounter_;
};

}  // namespace cloud
