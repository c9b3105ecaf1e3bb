#include "RouterControl/core/util/stack.h"

#include <gtest/gtest.h>

namespace {

TEST(Stack, LastInFirstOutWithinCapacity) {
  int a = 0, b = 0, c = 0;
  rc::Stack<int> stack(2);
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.Push(&a), 0);
  EXPECT_EQ(stack.Push(&b), 0);
  EXPECT_EQ(stack.Push(&c), -1);
  EXPECT_EQ(stack.Pop(), &b);
  EXPECT_EQ(stack.Push(&c), 0);
  EXPECT_EQ(stack.Pop(), &c);
  EXPECT_EQ(stack.Pop(), &a);
  EXPECT_EQ(stack.Pop(), nullptr);
}

}  // namespace
