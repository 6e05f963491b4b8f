// What every fuzz target that fills the window's tree checks of it: parents
// come before their children and every parent is an item with children;
// then the commands that read the current item run on the first few items,
// and 生成代码 on the whole tree.
#pragma once

#include <cstdlib>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "window/control_names.h"

namespace wirekit::testing {

inline void CheckTreeAndRunItemCommands(MemoryWindow& w) {
  const int count = w.TreeItemCount();
  for (int i = 0; i < count; ++i) {
    const int parent = w.TreeParent(i);
    if (parent >= i || parent < -1) std::abort();
    if (parent >= 0 && !w.TreeHasChildren(parent)) std::abort();
  }
  for (int i = 0; i < count && i < 8; ++i) {
    w.SetCurrentItem(i);
    Dispatch(w, kTreeView, Event::kDoubleClicked);
    Dispatch(w, kMenuCopyValue, Event::kSelected);
    Dispatch(w, kMenuCopyText, Event::kSelected);
  }
  Dispatch(w, kMenuGenerateCode, Event::kSelected);
}

}  // namespace wirekit::testing
