/*
 * Keeps one board's keys in a balanced tree that also counts its subtrees, so a rank can be found
 * from a key, or a key from a rank, without walking the board. Keys sort best first, which makes a
 * key's order in the tree its 0-based position.
 */
#include "cloud/core/RankIndex.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>

namespace cloud {
namespace {
struct BoardOrder {
  bool operator()(const RankIndex::Key& a, const RankIndex::Key& b) const {
    // Value 500 reached at 7 precedes 500 reached at 9, and both precede 400. The row id settles
    // what is left, since keys that compare equal would count as one.
    if (a.value != b.value) return a.value > b.value;
    if (a.reachedSeq != b.reachedSeq) return a.reachedSeq < b.reachedSeq;
    return a.accountRowId < b.accountRowId;
  }
};
using OrderTree = __gnu_pbds::tree<RankIndex::Key, __gnu_pbds::null_type, BoardOrder, __gnu_pbds::rb_tree_tag,
                                   __gnu_pbds::tree_order_statistics_node_update>;
}  // namespace

struct RankIndex::Tree {
  OrderTree tree;
};

RankIndex::RankIndex() : tree_(std::make_unique<Tree>()) {}
RankIndex::~RankIndex() = default;
RankIndex::RankIndex(RankIndex&&) noexcept = default;
RankIndex& RankIndex::operator=(RankIndex&&) noexcept = default;

void RankIndex::Clear() { tree_->tree.clear(); }
void RankIndex::Insert(const Key& key) { tree_->tree.insert(key); }
void RankIndex::Erase(const Key& key) { tree_->tree.erase(key); }
size_t RankIndex::Size() const { return tree_->tree.size(); }

std::optional<int> RankIndex::PositionOf(const Key& key) const {
  // order_of_key also answers for a key that is not present, so presence must be checked first.
  if (tree_->tree.find(key) == tree_->tree.end()) return std::nullopt;
  return static_cast<int>(tree_->tree.order_of_key(key));
}

std::vector<RankIndex::Entry> RankIndex::Range(int start, int count) const {
  std::vector<Entry> entries;
  if (start < 0 || count <= 0 || static_cast<size_t>(start) >= tree_->tree.size()) return entries;
  entries.reserve(static_cast<size_t>(count));
  auto it = tree_->tree.find_by_order(static_cast<size_t>(start));
  for (int position = start; it != tree_->tree.end() && position < start + count; ++it, ++position) {
    entries.push_back({position, *it});
  }
  return entries;
}

}  // namespace cloud
