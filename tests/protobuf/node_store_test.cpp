/*
 * Checks two helpers on small hand-built sequences. The first is NodeListPool, where many lists
 * draw elements from one pool and positions are 1-based. The second is NodeStore's record of
 * pending ends, where each pushed node carries an end offset and TakeEnd hands back the node to
 * resume there.
 */
#include "protobuf/node_store.h"

#include <gtest/gtest.h>

#include "protobuf/node_list_pool.h"

namespace wirekit {
namespace {

TEST(NodeListPool, ListsKeepAppendOrderAndShareOnePool) {
  NodeListPool pool;
  const NodeList a = pool.NewList();
  const NodeList b = pool.NewList();
  for (int v : {10, 20, 30}) pool.Append(a, v);
  pool.Append(b, 7);
  pool.Append(kNoList, 99);  // stores nothing

  EXPECT_EQ(pool.ListCount(a), 3);
  EXPECT_EQ(pool.ListCount(b), 1);
  EXPECT_EQ(pool.ListCount(kNoList), 0);
  // Positions count from 1: position 2 is the second value appended.
  EXPECT_EQ(pool.ElementAt(a, 2), 20);
  EXPECT_EQ(pool.ElementAt(a, 5), 30);  // beyond the count: the last
  std::int32_t element = a;
  std::vector<std::int32_t> seen;
  // NextElement reads at the cursor and moves it on. Starting the cursor at the list handle walks
  // the values in append order.
  for (int i = 0; i < pool.ListCount(a); ++i) seen.push_back(pool.NextElement(element, element));
  EXPECT_EQ(seen, (std::vector<std::int32_t>{10, 20, 30}));

  EXPECT_EQ(pool.PopLast(a), 30);
  EXPECT_EQ(pool.LastValue(a), 20);
  // After FreeList, the elements of a go back to the pool for c to reuse.
  pool.FreeList(a);
  // Released elements are reused; the other list is untouched.
  const NodeList c = pool.NewList();
  pool.Append(c, 5);
  EXPECT_EQ(pool.ElementAt(b, 1), 7);
  EXPECT_EQ(pool.ElementAt(c, 1), 5);
}

TEST(NodeListPool, EmptyListAnswersZero) {
  NodeListPool pool;
  const NodeList list = pool.NewList();
  EXPECT_EQ(pool.PopLast(list), 0);
  EXPECT_EQ(pool.LastValue(list), 0);
  EXPECT_EQ(pool.ElementAt(list, 1), 0);
}

TEST(NodeStore, FirstNodePushedForAnEndIsTheOneResumed) {
  NodeStore store;
  store.Init();
  // Two nodes wait for end 10. The first take yields node 1, and afterwards the end is gone,
  // though LastEnd still answers 10.
  store.PushEnd(1, 10);
  store.PushEnd(2, 10);
  EXPECT_EQ(store.EndCount(10), 2);
  EXPECT_EQ(store.TakeEnd(10), 1);
  EXPECT_EQ(store.TakeEnd(10), kNoNode);
  EXPECT_FALSE(store.HasEnd(10));
  EXPECT_EQ(store.LastEnd(), 10);
}

TEST(NodeStore, InnerEndsResumeBeforeOuterOnes) {
  NodeStore store;
  store.Init();
  store.PushEnd(1, 10);
  // End 7 is pushed after end 10, so it is the inner one and is taken first.
  store.PushEnd(2, 7);
  EXPECT_EQ(store.PendingCount(), 2);
  EXPECT_EQ(store.TakeEnd(7), 2);
  EXPECT_EQ(store.TakeEnd(10), 1);
  EXPECT_EQ(store.EndAt(1), 10);
  EXPECT_EQ(store.PopEnd(), 7);
}

TEST(NodeStore, ClosedStoreKnowsNoEndsUntilInit) {
  NodeStore store;
  store.Init();
  store.PushEnd(0, 4);
  // Clear drops every pending end; pushes only work again after Init.
  store.Clear();
  EXPECT_FALSE(store.HasEnd(4));
  EXPECT_EQ(store.TakeEnd(4), kNoNode);
  EXPECT_EQ(store.PendingCount(), 0);
  store.Init();
  store.PushEnd(3, 4);
  EXPECT_EQ(store.TakeEnd(4), 3);
}

}  // namespace
}  // namespace wirekit
