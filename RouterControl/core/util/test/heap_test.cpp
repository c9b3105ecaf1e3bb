#include "RouterControl/core/util/heap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ordered by time only; the tag tells entries of equal time apart.
struct Item {
  int time;
  int tag = 0;
  bool operator<(const Item& other) const { return time < other.time; }
  bool operator<=(const Item& other) const { return time <= other.time; }
  bool operator==(const Item& other) const { return time == other.time; }
};

std::vector<int> DrainTimes(rc::Heap<Item>& heap) {
  std::vector<int> times;
  while (Item* item = heap.Remove()) times.push_back(item->time);
  return times;
}

TEST(Heap, RemovesEarliestFirst) {
  struct Case {
    std::vector<int> inserted;
    std::vector<int> removed;
  };
  const Case cases[] = {
      {{5, 3, 9, 1}, {1, 3, 5, 9}},
      {{7, 7, 2, 8, 1, 9, 3, 3, 0}, {0, 1, 2, 3, 3, 7, 7, 8, 9}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Item> items;
    for (int t : c.inserted) items.push_back({t});
    rc::Heap<Item> heap(static_cast<int>(items.size()) + 1);
    for (auto& item : items) ASSERT_EQ(heap.Insert(&item), 0);
    EXPECT_EQ(DrainTimes(heap), c.removed);
  }
}

TEST(Heap, RefusesWhenFullAndCopiesKeepTheEntries) {
  Item a{4}, b{2}, c{6};
  rc::Heap<Item> heap(2);
  EXPECT_EQ(heap.Insert(&a), 0);
  EXPECT_EQ(heap.Insert(&b), 0);
  EXPECT_EQ(heap.Insert(&c), -1);
  rc::Heap<Item> copy(heap);
  EXPECT_EQ(DrainTimes(copy), (std::vector<int>{2, 4}));
  EXPECT_EQ(heap.Earliest(), &b);
  EXPECT_EQ(heap.Count(), 2);
}

TEST(Heap, FindMatchForgetsARemovedEntry) {
  Item early{1, 1}, late{5, 1}, lateAgain{5, 2};
  rc::Heap<Item> heap(4);
  heap.Insert(&late);
  heap.Insert(&early);
  const Item key{5};
  EXPECT_EQ(heap.FindMatch(&key), &late);
  EXPECT_EQ(heap.FindMatch(&key), &late);
  const Item missing{3};
  EXPECT_EQ(heap.FindMatch(&missing), nullptr);
  heap.Remove();  // early
  EXPECT_EQ(heap.Remove(), &late);
  heap.Insert(&lateAgain);
  EXPECT_EQ(heap.FindMatch(&key), &lateAgain);  // found in the array, not the removed entry
}

}  // namespace
