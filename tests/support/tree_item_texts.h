// What a window's tree shows, as texts to compare: the item texts in the
// window's order (any window, the desktop one included), or, where the nesting
// matters, each text indented two spaces per level (the in-memory window keeps
// the depths).
#pragma once

#include <string>
#include <vector>

#include "app/memory_window.h"
#include "window/window.h"

namespace wirekit::testing {

inline std::vector<Text> TreeItemTexts(Window& window) {
  std::vector<Text> items;
  for (int i = 0; i < window.TreeItemCount(); ++i) items.push_back(window.TreeItemText(i));
  return items;
}

inline std::vector<std::string> IndentedTreeLines(MemoryWindow& window) {
  std::vector<std::string> lines;
  for (int i = 0; i < window.TreeItemCount(); ++i) {
    lines.push_back(std::string(2 * window.TreeDepth(i), ' ') + window.TreeItemText(i));
  }
  return lines;
}

}  // namespace wirekit::testing
