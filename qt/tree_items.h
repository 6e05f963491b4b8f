// TreeItems: the items of the tree view in flat vectors.
//
// Every item has a stable id, its position in the order of adding; texts live
// in one shared buffer and each field of the items in one vector, so the
// allocations grow with the number of items that have children (one child
// list each), not with the number of items: no object per item. The window addresses items by their depth-first index (a
// parent before its children, siblings in order); as long as every item is
// added as the last item of that walk, which is how a decoded message is
// shown, index and id are the same number. An item added under an earlier
// item shifts later indexes; the mapping is then rebuilt, once, when next
// asked for.
//
// Ids given to any function must be valid (0 <= id < size()); -1 stands for
// the top level where a parent is expected.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wirekit {

class TreeItems {
 public:
  static constexpr int kTopLevel = -1;

  void Clear();
  // Adds an item as the last child of `parent` (an id or kTopLevel); returns
  // its id.
  int Add(int parent, std::string_view text, int value, bool bold, int check);

  int size() const { return static_cast<int>(parent_.size()); }
  bool Valid(int id) const { return id >= 0 && id < size(); }

  std::string_view text(int id) const { return std::string_view(texts_).substr(text_begin_[id], text_size_[id]); }
  int value(int id) const { return value_[id]; }
  bool bold(int id) const { return bold_[id] != 0; }
  int check(int id) const { return check_[id]; }
  void set_check(int id, int check) { check_[id] = static_cast<std::uint8_t>(check); }
  int parent(int id) const { return parent_[id]; }
  // 0 for a top-level item.
  int depth(int id) const { return depth_[id]; }
  // Position among the siblings, from 0.
  int row(int id) const { return row_[id]; }
  // Children in order; kTopLevel gives the top-level items.
  const std::vector<int>& children(int id) const { return id == kTopLevel ? top_level_ : children_[id]; }

  // Depth-first index of an item, and the item at a depth-first index.
  int IndexOf(int id);
  int IdAt(int index);

 private:
  void RebuildOrder();

  std::vector<int> parent_;
  std::vector<int> depth_;
  std::vector<int> row_;
  std::vector<int> value_;
  std::vector<std::uint8_t> bold_;
  std::vector<std::uint8_t> check_;
  std::vector<std::uint64_t> text_begin_;
  std::vector<std::uint32_t> text_size_;
  std::string texts_;
  std::vector<std::vector<int>> children_;
  std::vector<int> top_level_;

  // While every item went to the end of the depth-first walk, index == id.
  bool in_order_ = true;
  int last_in_walk_ = kTopLevel;  // the item that ends the depth-first walk
  bool order_stale_ = false;
  std::vector<int> id_at_;        // index -> id, once out of order
  std::vector<int> index_of_;     // id -> index, once out of order
};

}  // namespace wirekit
