#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "cloud/rank/RankBoard.h"
#include "cloud/rank/RankEntry.h"

namespace cloud {

// The order of every board, kept apart from the durable rows: in memory for one process, or in
// Redis sorted sets shared by every node. The storage stays the durable copy: a board the index
// does not hold (never built, forgotten, or lost with its server) is rebuilt from the storage
// through the source, so losing the index never loses a score.
//
// One index is used by one thread at a time. Failures throw StorageError.
class RankIndex {
 public:
  // Visits every stored row of a board.
  using Source = std::function<void(const RankBoard& board, const std::function<void(const RankKey&)>& visit)>;

  virtual ~RankIndex() = default;

  void SetSource(Source source) { source_ = std::move(source); }

  // The player's entry on the board is now `key`. An entry reached at an earlier sequence than
  // the one already held is ignored, so late or repeated updates from several nodes never move a
  // player back.
  virtual void Put(const RankBoard& board, const RankKey& key) = 0;
  // Up to `count` entries from position `start`.
  virtual std::vector<RankEntry> Top(const RankBoard& board, int start, int count) = 0;
  // Up to `count` entries with the player in the middle; empty when the player is not on the board.
  virtual std::vector<RankEntry> Around(const RankBoard& board, int64_t accountRowId, int count) = 0;
  virtual size_t Size(const RankBoard& board) = 0;
  // Drops what this process holds of the boards (after another process changed the rows, or a
  // write failed); they are rebuilt on next use. An index shared between nodes holds nothing here.
  virtual void Forget() = 0;
  // A change to the board reached the storage but not this index (its server was away): the
  // board must be rebuilt before it is trusted again.
  virtual void MarkStale(const RankBoard& board) = 0;

  // Where a window of `count` entries around `position` starts on a board of `size` entries: the
  // player in the middle, moved inwards at either end.
  static int AroundStart(int position, int size, int count);

 protected:
  Source source_;
};

}  // namespace cloud
