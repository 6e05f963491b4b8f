// Places of tree items: every item's place, counted once for the whole tree
// or by a pass for one item, finds that item again.
#include "protobuf/tree_places.h"

#include <gtest/gtest.h>

#include "app/memory_window.h"

namespace wirekit {
namespace {

TEST(TreePlaces, EveryItemIsFoundAgainByItsPlace) {
  MemoryWindow w;
  // 0 { 1 { 2, 3 }, 4 }, 5, 6 { 7 { 8 { 9 } }, 10 }
  const int parents[] = {-1, 0, 1, 1, 0, -1, -1, 6, 7, 8, 6};
  for (const int parent : parents) w.TreeAddItem(parent, "item", 0, false, 0);
  const Place expected[] = {{0}, {0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1}, {1}, {2}, {2, 0}, {2, 0, 0}, {2, 0, 0, 0}, {2, 1}};
  const TreePlaces places(w);
  for (int item = 0; item < w.TreeItemCount(); ++item) {
    SCOPED_TRACE(item);
    EXPECT_EQ(places.Of(item), expected[item]);
    EXPECT_EQ(PlaceOf(w, item), expected[item]);
    EXPECT_EQ(places.Find(expected[item]), item);
  }
  EXPECT_EQ(places.Find({3}), -1);
  EXPECT_EQ(places.Find({0, 2}), -1);
  EXPECT_EQ(places.Find({}), -1);
  EXPECT_EQ(places.Nearest({2, 0, 0, 5}), 8);
  EXPECT_EQ(places.Nearest({4, 0}), -1);
}

}  // namespace
}  // namespace wirekit
