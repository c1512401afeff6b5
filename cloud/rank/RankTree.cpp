/*
 * Keeps a board sorted in a red-black tree that also counts its subtrees, so positions and ranges
 * need no full walk. The library's tree sits behind a private struct, which keeps its headers out
 * of the callers' builds.
 */
#include "cloud/rank/RankTree.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>

namespace cloud {
namespace {
struct BoardOrder {
  bool operator()(const RankTree::Key& a, const RankTree::Key& b) const {
    if (a.value != b.value) return a.value > b.value;
    if (a.reachedSeq != b.reachedSeq) return a.reachedSeq < b.reachedSeq;
    // The tree treats keys that compare equal as one, so without the account a second player with
    // the same value and sequence would be lost.
    return a.accountRowId < b.accountRowId;
  }
};
using OrderTree = __gnu_pbds::tree<RankTree::Key, __gnu_pbds::null_type, BoardOrder, __gnu_pbds::rb_tree_tag,
                                   __gnu_pbds::tree_order_statistics_node_update>;
}  // namespace

struct RankTree::Tree {
  OrderTree tree;
};

RankTree::RankTree() : tree_(std::make_unique<Tree>()) {}
// Defaulted here because unique_ptr needs the complete Tree to delete it.
RankTree::~RankTree() = default;
RankTree::RankTree(RankTree&&) noexcept = default;
RankTree& RankTree::operator=(RankTree&&) noexcept = default;

void RankTree::Clear() { tree_->tree.clear(); }
void RankTree::Insert(const Key& key) { tree_->tree.insert(key); }
void RankTree::Erase(const Key& key) { tree_->tree.erase(key); }
size_t RankTree::Size() const { return tree_->tree.size(); }

std::optional<int> RankTree::PositionOf(const Key& key) const {
  // order_of_key counts the keys ahead and gives a number even for a key that is absent, so
  // presence is checked first.
  if (tree_->tree.find(key) == tree_->tree.end()) return std::nullopt;
  return static_cast<int>(tree_->tree.order_of_key(key));
}

std::vector<RankTree::Entry> RankTree::Range(int start, int count) const {
  std::vector<Entry> entries;
  if (start < 0 || count <= 0 || static_cast<size_t>(start) >= tree_->tree.size()) return entries;
  entries.reserve(static_cast<size_t>(count));
  auto it = tree_->tree.find_by_order(static_cast<size_t>(start));
  // Stops at the end of the board: start 2 and count 3 on four entries give positions 2 and 3.
  for (int position = start; it != tree_->tree.end() && position < start + count; ++it, ++position) {
    entries.push_back({position, *it});
  }
  return entries;
}

}  // namespace cloud
