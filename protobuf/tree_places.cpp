#include "protobuf/tree_places.h"

#include <algorithm>
#include <optional>

namespace wirekit {

TreePlaces::TreePlaces(Window& window) : window_(window) {}

Place TreePlaces::Of(int item) const {
  if (ordinal_.empty()) {
    // Once, for all the places asked for.
    const int count = window_.TreeItemCount();
    ordinal_.resize(static_cast<std::size_t>(count));
    std::vector<int> children(static_cast<std::size_t>(count) + 1, 0);
    for (int at = 0; at < count; ++at) {
      ordinal_[at] = children[static_cast<std::size_t>(window_.TreeParent(at) + 1)]++;
    }
  }
  Place place;
  for (int at = item; at != -1; at = window_.TreeParent(at)) place.push_back(ordinal_[at]);
  std::reverse(place.begin(), place.end());
  return place;
}

int TreePlaces::Find(const Place& place) const {
  // Items are numbered depth first, so one pass finds the top-level item,
  // then among the items after it its child, and so on.
  if (place.empty()) return -1;
  std::size_t level = 0;
  int parent = -1;
  int siblings = 0;  // children of `parent` passed
  for (int item = 0, count = window_.TreeItemCount(); item < count; ++item) {
    if (window_.TreeParent(item) != parent || siblings++ != place[level]) continue;
    if (++level == place.size()) return item;
    parent = item;
    siblings = 0;
  }
  return -1;
}

int TreePlaces::Nearest(Place place) const {
  int item = Find(place);
  while (item == -1 && place.size() > 1) {
    place.pop_back();
    item = Find(place);
  }
  return item;
}

Place PlaceOf(Window& window, int item) {
  std::vector<int> line;  // the item and its ancestors, innermost first
  for (int at = item; at != -1; at = window.TreeParent(at)) line.push_back(at);
  // Each one's siblings before it lie between its parent and itself.
  Place place;
  int parent = -1;
  for (auto at = line.rbegin(); at != line.rend(); parent = *at++) {
    int ordinal = 0;
    for (int before = parent + 1; before < *at; ++before) ordinal += window.TreeParent(before) == parent;
    place.push_back(ordinal);
  }
  return place;
}

TreeState StateOf(Window& window, int selected) {
  TreeState state;
  std::optional<TreePlaces> places;
  for (int item = 0, count = window.TreeItemCount(); item < count; ++item) {
    if (!window.TreeHasChildren(item) || window.TreeIsExpanded(item)) continue;
    if (!places) places.emplace(window);
    state.collapsed.insert(places->Of(item));
  }
  if (selected != -1) state.selected = places ? places->Of(selected) : PlaceOf(window, selected);
  return state;
}

}  // namespace wirekit
