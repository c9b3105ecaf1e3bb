#include "RouterControl/KX7000_BSP/board/priorityQ.h"

#include <gtest/gtest.h>

#include <vector>

namespace bsp {
namespace {

std::vector<int> drain(PriorityQ& q) {
  std::vector<int> out;
  while (!q.IsEmpty()) {
    out.push_back(q.Remove());
  }
  return out;
}

TEST(PriorityQ, RemovesSmallestFirst) {
  struct Case {
    std::vector<int> insert;
    std::vector<int> expect;
  };
  const Case cases[] = {
      {{9, 4, 7}, {4, 7, 9}},
      {{5, 3, 5, 1}, {1, 3, 5, 5}},
      {{0x122, 0x21}, {0x21, 0x22}},  // only the low eight bits are kept
  };
  for (const auto& c : cases) {
    PriorityQ q;
    for (int v : c.insert) {
      EXPECT_EQ(q.Insert(v), 0);
    }
    EXPECT_EQ(drain(q), c.expect);
  }
}

TEST(PriorityQ, FullAndEmptyQueue) {
  PriorityQ q;
  EXPECT_EQ(q.Remove(), 0);
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(q.Insert(100 - i), 0);
  }
  EXPECT_TRUE(q.IsFull());
  EXPECT_EQ(q.Insert(1), -1);
  EXPECT_EQ(q.HasMatch(1), 0);
  EXPECT_EQ(q.Size(), 16);
  EXPECT_EQ(q.Remove(), 85);
}

TEST(PriorityQ, EradicateRemovesOneCopy) {
  PriorityQ q;
  for (int v : {6, 2, 6, 9}) {
    q.Insert(v);
  }
  EXPECT_EQ(q.Eradicate(6), 0);
  EXPECT_EQ(q.HasMatch(6), 1);
  EXPECT_EQ(q.Eradicate(3), -1);
  EXPECT_EQ(drain(q), (std::vector<int>{2, 6, 9}));
}

// A value moved into the place of an eradicated one may be smaller than its
// new parent; the heap must stay ordered so the smallest code still shows first.
TEST(PriorityQ, EradicateKeepsHeapOrder) {
  PriorityQ q;
  for (int v : {1, 10, 2, 11, 12, 3, 4}) {
    q.Insert(v);
  }
  EXPECT_EQ(q.Eradicate(11), 0);
  EXPECT_EQ(drain(q), (std::vector<int>{1, 2, 3, 4, 10, 12}));
}

}  // namespace
}  // namespace bsp
