#include "qt/tree_items.h"

#include <cassert>

namespace wirekit {

void TreeItems::Clear() {
  parent_.clear();
  depth_.clear();
  row_.clear();
  value_.clear();
  bold_.clear();
  check_.clear();
  text_begin_.clear();
  text_size_.clear();
  texts_.clear();
  children_.clear();
  top_level_.clear();
  in_order_ = true;
  last_in_walk_ = kTopLevel;
  order_stale_ = false;
  id_at_.clear();
  index_of_.clear();
}

int TreeItems::Add(int parent, std::string_view text, int value, bool bold, int check) {
  assert(parent == kTopLevel || Valid(parent));
  const int id = size();

  // The new item ends the walk when its parent is the last item of the walk
  // or one of that item's ancestors.
  int x = last_in_walk_;
  if (parent != kTopLevel) {
    while (x != kTopLevel && x != parent) x = parent_[x];
  }
  const bool ends_walk = parent == kTopLevel || x == parent;

  parent_.push_back(parent);
  depth_.push_back(parent == kTopLevel ? 0 : depth_[parent] + 1);
  row_.push_back(static_cast<int>(children(parent).size()));
  value_.push_back(value);
  bold_.push_back(bold ? 1 : 0);
  check_.push_back(static_cast<std::uint8_t>(check));
  text_begin_.push_back(texts_.size());
  text_size_.push_back(static_cast<std::uint32_t>(text.size()));
  texts_.append(text);
  children_.emplace_back();  // may move the parent's list: look it up afterwards
  (parent == kTopLevel ? top_level_ : children_[parent]).push_back(id);

  if (ends_walk) {
    last_in_walk_ = id;
    if (!in_order_ && !order_stale_) {
      index_of_.push_back(static_cast<int>(id_at_.size()));
      id_at_.push_back(id);
    }
  } else {
    in_order_ = false;
    order_stale_ = true;
  }
  return id;
}

void TreeItems::RebuildOrder() {
  id_at_.clear();
  id_at_.reserve(parent_.size());
  index_of_.assign(parent_.size(), 0);
  // Iterative walk: the depth of a decoded message is chosen by its input.
  std::vector<std::pair<int, size_t>> stack;  // (parent, next child position)
  stack.emplace_back(kTopLevel, 0);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    const std::vector<int>& kids = children(node);
    if (next == kids.size()) {
      stack.pop_back();
      continue;
    }
    const int child = kids[next++];
    index_of_[child] = static_cast<int>(id_at_.size());
    id_at_.push_back(child);
    stack.emplace_back(child, 0);
  }
  order_stale_ = false;
}

int TreeItems::IndexOf(int id) {
  if (in_order_) return id;
  if (order_stale_) RebuildOrder();
  return index_of_[id];
}

int TreeItems::IdAt(int index) {
  if (in_order_) return index;
  if (order_stale_) RebuildOrder();
  return id_at_[index];
}

}  // namespace wirekit
