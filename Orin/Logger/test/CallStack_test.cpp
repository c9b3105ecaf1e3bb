#include "Orin/Logger/CallStack.h"

#include <gtest/gtest.h>

#include "Orin/Logger/Utility.h"

namespace orin::logger {
namespace {

std::vector<std::string> topDown(const CallStack& stack) {
  std::vector<std::string> entries;
  for (int i = 1; i <= stack.Count(); ++i) entries.push_back(stack.Item(i));
  return entries;
}

TEST(CallStackTest, StepOutPopsTheTopmostMatchAndEverythingAbove) {
  struct Case {
    const char* what;
    std::vector<std::string> pushed;
    std::string popped;
    std::vector<std::string> left;  // top first
  };
  const Case cases[] = {
      {"never stepped into", {"a", "b"}, "x", {"b", "a"}},
      {"below two un-popped entries", {"a", "b", "c", "d"}, "b", {"a"}},
      {"two identical entries", {"a", "b", "a", "c"}, "a", {"b", "a"}},
      {"case matters", {"a", "B"}, "b", {"B", "a"}},
  };
  for (const auto& c : cases) {
    CallStack stack;
    for (const auto& entry : c.pushed) stack.Push(entry);
    stack.PopTo(c.popped);
    EXPECT_EQ(topDown(stack), c.left) << c.what;
  }
}

TEST(CallStackTest, GrowsInStepsOfTenKeepingItsEntries) {
  CallStack stack;
  for (int i = 0; i < 10; ++i) stack.Push(std::to_string(i));
  EXPECT_EQ(stack.capacity(), 11);
  stack.Push("10");
  EXPECT_EQ(stack.capacity(), 21);
  EXPECT_EQ(stack.Item(stack.Count()), "0");
  auto copy = stack.Clone();
  stack.PopTo("5");
  EXPECT_EQ(copy->Count(), 11);
  EXPECT_EQ(stack.Count(), 5);
  EXPECT_THROW(stack.Item(6), std::out_of_range);
}

TEST(UtilityTest, ElapsedTimesAndValues) {
  struct Case {
    float seconds;
    const char* text;
  };
  const Case cases[] = {{75.5f, "0:01:15.50"}, {3725.25f, "1:02:05.25"}, {0.0f, "0:00:00.00"}, {-1.5f, "-0:00:01.50"}};
  for (const auto& c : cases) EXPECT_EQ(FormatElapsed(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(ValueOf("Text= a=b "), "a=b");
  EXPECT_EQ(ValueOf("no equals"), "");
  EXPECT_EQ(EscapeLineBreaks("a\r\nb\rc"), "a<CR><LF>b<CR>c");
}

}  // namespace
}  // namespace orin::logger
