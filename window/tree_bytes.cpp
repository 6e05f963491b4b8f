#include "window/tree_bytes.h"

#include <algorithm>

namespace wirekit {

const TreeBytes::NotMessage* TreeBytes::NotMessageOf(int item) const {
  const auto it = std::lower_bound(not_messages.begin(), not_messages.end(), item,
                                   [](const NotMessage& note, int wanted) { return note.item < wanted; });
  return it != not_messages.end() && it->item == item ? &*it : nullptr;
}

int TreeBytes::DeepestItemAt(std::int64_t offset) const {
  // The last item starting at or before the offset; the items holding the
  // offset nest, so the first of them met going back is the deepest.
  int low = 0;
  int high = ItemCount();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (ItemRange(middle).begin <= offset) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  for (int item = low - 1; item >= 0; --item) {
    if (ItemRange(item).Holds(offset)) return item;
  }
  return -1;
}

}  // namespace wirekit
