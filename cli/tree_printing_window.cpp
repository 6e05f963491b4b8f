/*
 * Prints each tree item as it is added and keeps only the chain of items from the top level to the
 * last one added, as PathItem entries in path_. For JSON, paths_ holds the field path of the
 * headers on that chain. Each entry records where its part of the path ends, so adding an item
 * cuts paths_ back to its parent's end, and ItemShown extends it with a header's tag. The tree
 * queries answer from that chain.
 */
#include "cli/tree_printing_window.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "protobuf/field_path.h"
#include "protobuf/tree_presentation.h"

namespace wirekit::cli {

void TreePrintingWindow::TreeClear() {
  count_ = 0;
  path_.clear();
  paths_.clear();
}

int TreePrintingWindow::TreeAddItem(int parent, std::string_view text, int value, bool bold, int check) {
  // Leave the path up to the parent: the items below it are complete.
  while (!path_.empty() && path_.back().index != parent) path_.pop_back();
  assert((parent == -1 || !path_.empty()) && "tree items must be added in index order");
  // With assertions off, an unknown parent makes the item a top-level one.
  if (parent != -1 && path_.empty()) parent = -1;
  const int index = count_++;
  // A declaration told by DeclaredHeaderComing applies to the next item only, whether or not it is
  // a header.
  const SchemaField* declared = std::exchange(coming_, nullptr);

  const int depth = static_cast<int>(path_.size());
  PathItem entry{index, parent, value, 0};
  if (with_paths_) {  // JSON: every field of the item, value lines with their field path
    const PathItem* above = path_.empty() ? nullptr : &path_.back();
    // Cutting back to the parent's end drops the tags of headers of finished siblings.
    paths_.resize(above ? above->path_end : 0);
    PrintedItem item{index, parent, depth, text, value, bold, check, {}, nullptr, {}, {}};
    if (IsValueItem(value)) item.path = paths_;  // the tags of the headers above it
    if (value == kItemHeader && declared != nullptr) {
      item.name = declared->name;
      item.type = declared->type_name;
    }
    printer_.Add(item);
    entry.path_end = static_cast<std::uint32_t>(paths_.size());
  } else {
    printer_.AddLine(depth, text);
  }
  path_.push_back(entry);
  return index;
}

const TreePrintingWindow::PathItem* TreePrintingWindow::OnPath(int index) const {
  // Indices on the path grow from the top level down, so a binary search finds an item.
  const auto it = std::lower_bound(path_.begin(), path_.end(), index,
                                   [](const PathItem& item, int wanted) { return item.index < wanted; });
  return it != path_.end() && it->index == index ? &*it : nullptr;
}

int TreePrintingWindow::TreeItemValue(int index) {
  const PathItem* item = OnPath(index);
  return item ? item->value : 0;
}

int TreePrintingWindow::TreeParent(int index) {
  const PathItem* item = OnPath(index);
  return item ? item->parent : -1;
}

bool TreePrintingWindow::TreeHasChildren(int index) {
  // Each item on the path is the parent of the one after it.
  const PathItem* item = OnPath(index);
  // The last item added has no child yet; every earlier item on the path does.
  return item != nullptr && item != &path_.back();
}

void TreePrintingWindow::ItemShown(const ShownItem& shown) {
  // Only the header just added extends the path; its path_end moves so that its children copy the
  // longer path.
  if (!with_paths_ || shown.value != kItemHeader || path_.empty() || path_.back().index != shown.item) return;
  PathItem& header = path_.back();
  AppendPathStep(paths_, shown.tag, 0, PathSpelling::kTagPath);
  header.path_end = static_cast<std::uint32_t>(paths_.size());
}

}  // namespace wirekit::cli
