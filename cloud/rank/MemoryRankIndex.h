#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "cloud/rank/RankIndex.h"
#include "cloud/rank/RankTree.h"

namespace cloud {

// The boards of one process, in memory: one order-statistic tree per statistic, built from the
// storage the first time it is needed and again when the version (the day) changes.
class MemoryRankIndex : public RankIndex {
 public:
  void Put(const RankBoard& board, const RankKey& key) override;
  std::vector<RankEntry> Top(const RankBoard& board, int start, int count) override;
  std::vector<RankEntry> Around(const RankBoard& board, int64_t accountRowId, int count) override;
  size_t Size(const RankBoard& board) override;
  void Forget() override;
  void MarkStale(const RankBoard& board) override;

 private:
  struct Held {
    RankTree tree;
    std::unordered_map<int64_t, RankKey> byAccount;
    int version = 0;
    bool loaded = false;
  };
  Held& Loaded(const RankBoard& board);
  static void Place(Held& held, const RankKey& key);

  std::map<std::string, Held> boards_;
};

}  // namespace cloud
