#include "RouterControl/core/log/events/eventFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
  const char* format;
  std::vector<rc::EventArg> args;
  std::string expected;
};

TEST(EventFormat, EachConversionTakesItsOwnType) {
  const Case cases[] = {
      {"Unexpected jump in timecode to %02x:%02x:%02x:%02x. (%s:%d)",
       {0x23, 0x59, 0x5, 0x29, "timeKeeper.cc", 412},
       "Unexpected jump in timecode to 23:59:05:29. (timeKeeper.cc:412)"},
      {"expecting switch id %ld, found %ld.", {-5, 7}, "expecting switch id -5, found 7."},
      {"Computed=0x%04x Expected=0x%04X %u", {0xab, 0xBEEF, 0xFFFFFFFFu}, "Computed=0x00ab Expected=0xBEEF 4294967295"},
      {"100%% of %d", {3}, "100% of 3"},
      {"Output %d, level %d", {-1, 0x80000000u}, "Output -1, level -2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(rc::formatEventText(c.format, c.args), c.expected) << c.format;
}

// A text that does not match its arguments prints what it can and never reads past them.
TEST(EventFormat, MismatchedArgumentsStaySafe) {
  const Case cases[] = {
      {"name %s here", {42}, "name (null) here"},
      {"%s and %d and %s", {"one"}, "one and  and "},
      {"count %n done %p %f", {1, 2, 3}, "count %n done %p %f"},
      {"trailing %", {}, "trailing %"},
      {"%*d", {4, 5}, "%*d"},
  };
  for (const Case& c : cases) EXPECT_EQ(rc::formatEventText(c.format, c.args), c.expected) << c.format;
}

}  // namespace
