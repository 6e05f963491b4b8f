// Places of tree items: an item's position among its siblings at every
// level, from the top ({1, 0}: the first child of the second top-level
// item). Places survive decoding the message again - changed bytes, another
// type to read it with - where item indices do not, so the commands that do
// so keep the items the user collapsed and the one selected by their places.
#pragma once

#include <set>
#include <vector>

#include "window/window.h"

namespace wirekit {

using Place = std::vector<int>;

// The places of the window's tree as it is now.
class TreePlaces {
 public:
  explicit TreePlaces(Window& window);
  // The first call numbers every item among its siblings, once.
  Place Of(int item) const;
  // The item at `place`, or -1.
  int Find(const Place& place) const;
  // The item at `place`, else at the nearest of its ancestors there is; -1
  // when not even the top-level one is.
  int Nearest(Place place) const;

 private:
  Window& window_;
  mutable std::vector<int> ordinal_;
};

// The place of one item, by a pass over the items before it.
Place PlaceOf(Window& window, int item);

// What the tree looked like: the places of the items with children the user
// collapsed, and the one to select after the change.
struct TreeState {
  std::set<Place> collapsed;
  Place selected;
};

// The tree's state now, `selected` (an item, or -1) the item to select.
TreeState StateOf(Window& window, int selected);

}  // namespace wirekit
