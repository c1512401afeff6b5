/*
 * Answers board questions from a tree in memory, paired with a map from account to the key the
 * tree holds. Loaded runs before a board is read or changed and fills it from the source when
 * needed; Place keeps tree and map in step, with one entry per account.
 */
#include "cloud/rank/MemoryRankIndex.h"

namespace cloud {

MemoryRankIndex::Held& MemoryRankIndex::Loaded(const RankBoard& board) {
  Held& held = boards_[board.name];
  // A board name holds one version at a time, so asking for another version replaces the one held.
  if (!held.loaded || held.version != board.version) {
    held.tree.Clear();
    held.byAccount.clear();
    held.version = board.version;
    if (source_) source_(board, [&](const RankKey& key) { Place(held, key); });
    held.loaded = true;
  }
  return held;
}

void MemoryRankIndex::Place(Held& held, const RankKey& key) {
  auto [it, added] = held.byAccount.try_emplace(key.accountRowId, key);
  if (!added) {
    if (it->second.reachedSeq >= key.reachedSeq) return;  // what is held is as new or newer
    // The tree finds entries by their full key, so the old key must be erased before the map
    // forgets it.
    held.tree.Erase(it->second);
    it->second = key;
  }
  held.tree.Insert(key);
}

// Loading may already have brought this row in from the storage; Place then ignores the repeat, as
// its sequence is equal.
void MemoryRankIndex::Put(const RankBoard& board, const RankKey& key) { Place(Loaded(board), key); }

std::vector<RankEntry> MemoryRankIndex::Top(const RankBoard& board, int start, int count) {
  return Loaded(board).tree.Range(start, count);
}

std::vector<RankEntry> MemoryRankIndex::Around(const RankBoard& board, int64_t accountRowId, int count) {
  Held& held = Loaded(board);
  auto found = held.byAccount.find(accountRowId);
  if (count <= 0 || found == held.byAccount.end()) return {};
  auto position = held.tree.PositionOf(found->second);
  if (!position) return {};
  int size = static_cast<int>(held.tree.Size());
  return held.tree.Range(AroundStart(*position, size, count), count);
}

size_t MemoryRankIndex::Size(const RankBoard& board) { return Loaded(board).tree.Size(); }

void MemoryRankIndex::Forget() {
  for (auto& [name, held] : boards_) {
    held.tree.Clear();
    held.byAccount.clear();
    held.loaded = false;
  }
}

void MemoryRankIndex::MarkStale(const RankBoard& board) {
  auto found = boards_.find(board.name);
  // The contents stay until the next Loaded call, which clears and refills them.
  if (found != boards_.end()) found->second.loaded = false;
}

}  // namespace cloud
