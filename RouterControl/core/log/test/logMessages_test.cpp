#include "RouterControl/core/log/events/logMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>

#include "RouterControl/core/testing/capturedOutput.h"

namespace {

using rc::ARG_INT;
using rc::ARG_LONG;
using rc::ARG_STRING;
using rc::ARG_UNSIGNED;

TEST(LogMessages, RecordsCarryTextArgumentsAndPostingClasses) {
  struct Case {
    int number;
    const char* text;
    std::vector<std::uint8_t> types;
    std::vector<std::uint32_t> postedAs;
  };
  const Case cases[] = {
      {0, "This should never be displayed! (%s:%d)", {ARG_STRING, ARG_INT}, {}},
      {1, "Logging configuration version is %s. (%s:%d)", {ARG_STRING, ARG_STRING, ARG_INT}, {0x88080000}},
      {9,
       "Unexpected jump in timecode to %02x:%02x:%02x:%02x. (%s:%d)",
       {ARG_UNSIGNED, ARG_UNSIGNED, ARG_UNSIGNED, ARG_UNSIGNED, ARG_STRING, ARG_INT},
       {0x40110000}},
      {11, "Unable to initialize udp socket (%s:%d)", {ARG_STRING, ARG_INT}, {0x14040000, 0x24040000}},
      {18,
       "Error in XPT status syncrhonization, expecting switch id %ld, found %ld. (%s:%d)",
       {ARG_LONG, ARG_LONG, ARG_STRING, ARG_INT},
       {}},
      {37,
       "POSIX clock set to %d/%02d/%d %02d:%02d (%s:%d)",
       {ARG_INT, ARG_INT, ARG_INT, ARG_INT, ARG_INT, ARG_STRING, ARG_INT},
       {0x80120000}},
      {57,
       "%s CRC failure, Computed=0x%04x Expected=0x%04x (%s:%d)",
       {ARG_STRING, ARG_UNSIGNED, ARG_UNSIGNED, ARG_STRING, ARG_INT},
       {0x24040000}},
      {79,
       "Serial processor watchdog expired on card %d.\nProcessor Restarted. (%s:%d)",
       {ARG_INT, ARG_STRING, ARG_INT},
       {0x10410000}},
      {80,
       "Error 0x %x scheduling actors for the router control device. (%s:%d)",
       {ARG_UNSIGNED, ARG_STRING, ARG_INT},
       {0x22010000}},
      {85,
       "Can't open configuration file \"%s\" (Error number 0x%X: %s) (%s:%d)",
       {ARG_STRING, ARG_UNSIGNED, ARG_STRING, ARG_STRING, ARG_INT},
       {0x10840000, 0x80180000, 0x20840000}},
      {87, "No Serial Ports defined. (%s:%d)", {ARG_STRING, ARG_INT}, {0x80800000}},
      {91,
       "Cannot find this board number (%u) in the configuration table. (%s:%d)",
       {ARG_UNSIGNED, ARG_STRING, ARG_INT},
       {0x20840000}},
      {124,
       "ERROR: %s (errno=0x%x, %s) (%s:%d)",
       {ARG_STRING, ARG_UNSIGNED, ARG_STRING, ARG_STRING, ARG_INT},
       {0x20180000, 0x24080000, 0x44080000}},
      {127, "This is the last message, it is unused", {}, {}},
  };
  auto messages = rc::getLogMessages();
  ASSERT_EQ(messages.size(), 128u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const rc::LogMessage& m = messages[c.number];
    EXPECT_STREQ(m.text, c.text);
    ASSERT_EQ(m.argCount, c.types.size());
    EXPECT_TRUE(std::equal(c.types.begin(), c.types.end(), m.argTypes.begin()));
    EXPECT_TRUE(std::all_of(m.argTypes.begin() + m.argCount, m.argTypes.end(), [](auto t) { return t == 0; }));
    std::vector<std::uint32_t> posted;
    for (auto mask : m.postedAs) {
      if (mask != 0)
        posted.push_back(mask);
    }
    EXPECT_EQ(posted, c.postedAs);
  }
}

TEST(LogMessages, PostingClassesSetOneSeverityAndOneComponentBit) {
  for (const auto& m : rc::getLogMessages()) {
    for (auto mask : m.postedAs) {
      if (mask == 0)
        continue;
      EXPECT_EQ(std::popcount(mask & 0xF0000000), 1) << m.text;
      EXPECT_EQ(std::popcount(mask & 0x0FF00000), 1) << m.text;
      EXPECT_LE(std::popcount(mask & 0x000F0000), 1) << m.text;
      EXPECT_EQ(mask & 0xFFFF, 0u) << m.text;
    }
  }
}

TEST(LogMessages, PrintErrorPrintsTheTextOrRefusesTheNumber) {
  struct Case {
    int number;
    int result;
    std::string printed;
  };
  const Case cases[] = {
      {127, 0, "This is the last message, it is unused\n"},
      {3, 0, "Video SYNC input lost. (%s:%d)\n"},
      {128, -1, "Out of range\n"},
      {-1, -1, "Out of range\n"},
  };
  for (const Case& c : cases) {
    rc::test::CapturedOutput out;
    EXPECT_EQ(rc::printError(c.number, out.File()), c.result);
    EXPECT_EQ(out.Text(), c.printed) << c.number;
  }
}

}  // namespace
