#include "RouterControl/core/util/queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int*> Drain(rc::Queue<int>& queue) {
  std::vector<int*> items;
  while (int* item = queue.Dequeue()) items.push_back(item);
  return items;
}

TEST(Queue, RefusesWhenFullAndWrapsAround) {
  std::vector<int> values(130);
  rc::Queue<int> queue(128);
  EXPECT_EQ(queue.Dequeue(), nullptr);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(queue.Enqueue(&values[i]), 0);
  EXPECT_TRUE(queue.IsFull());
  EXPECT_EQ(queue.Enqueue(&values[128]), -1);
  EXPECT_EQ(queue.Dequeue(), &values[0]);
  EXPECT_EQ(queue.Enqueue(&values[128]), 0);  // tail wraps to slot 0
  EXPECT_EQ(queue.Count(), 128);
  const auto items = Drain(queue);
  ASSERT_EQ(items.size(), 128u);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(items[i], &values[i + 1]);
}

TEST(Queue, RemoveTakesEveryCopyAndKeepsTheOrder) {
  int a = 0, b = 0, c = 0, absent = 0;
  rc::Queue<int> queue(4);
  queue.Dequeue();
  for (int* item : {&a, &b, &a, &c}) queue.Enqueue(item);
  EXPECT_EQ(queue.Remove(&absent), -1);
  EXPECT_EQ(queue.Count(), 4);
  EXPECT_EQ(queue.Remove(&a), 0);
  EXPECT_EQ(Drain(queue), (std::vector<int*>{&b, &c}));
}

TEST(Queue, UnusableWithoutSlots) {
  int a = 0;
  rc::Queue<int> queue(0);
  EXPECT_EQ(queue.Capacity(), 0);
  EXPECT_EQ(queue.Enqueue(&a), -1);
  EXPECT_EQ(queue.Dequeue(), nullptr);
}

}  // namespace
