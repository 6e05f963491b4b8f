#include "protobuf/tree_places.h"

#include <algorithm>
#include <optional>

namespace wirekit {

TreePlaces::TreePlaces(Window& window) : window_(window) {
  const int count = window.TreeItemCount();
  ordinal_.resize(static_cast<std::size_t>(count));
  std::vector<int> children(static_cast<std::size_t>(count) + 1, 0);
  for (int item = 0; item < count; ++item) {
    ordinal_[item] = children[static_cast<std::size_t>(window.TreeParent(item) + 1)]++;
  }
}

Place TreePlaces::Of(int item) const {
  Place place;
  for (int at = item; at != -1; at = window_.TreeParent(at)) place.push_back(ordinal_[at]);
  std::reverse(place.begin(), place.end());
  return place;
}

int TreePlaces::Find(const Place& place) const {
  if (place.empty()) return -1;
  for (int item = 0; item < static_cast<int>(ordinal_.size()); ++item) {
    if (ordinal_[item] == place.back() && Of(item) == place) return item;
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

TreeState StateOf(Window& window, int selected) {
  TreeState state;
  std::optional<TreePlaces> places;
  for (int item = 0, count = window.TreeItemCount(); item < count; ++item) {
    if (!window.TreeHasChildren(item) || window.TreeIsExpanded(item)) continue;
    if (!places) places.emplace(window);
    state.collapsed.insert(places->Of(item));
  }
  if (selected != -1) {
    if (!places) places.emplace(window);
    state.selected = places->Of(selected);
  }
  return state;
}

}  // namespace wirekit
