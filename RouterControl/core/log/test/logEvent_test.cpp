#include "RouterControl/core/log/events/logEvent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using rc::EventArg;
using rc::EventWord;
using rc::LogEvent;

std::vector<std::uint8_t> Bytes(const LogEvent& event) {
  return {event.Data(), event.Data() + event.Length()};
}

// Beyond the catalogue every argument travels as a value.
TEST(LogEvent, ValuesOnlyEventIsHeaderAndArgumentWords) {
  const std::vector<EventArg> args = {0x01020304u, 0xA0B0C0D0u, 7};
  const LogEvent event = LogEvent::Make({0x11223344, 29}, EventWord(0x24040000u | 200), args);
  const std::vector<std::uint8_t> expected = {
      0x44, 0x33, 0x22, 0x11,  // seconds
      29,   0,    0,    0,     // frame
      0xC8, 0x00, 0x04, 0x24,  // event word
      0x04, 0x03, 0x02, 0x01,  // argument 1
      0xD0, 0xC0, 0xB0, 0xA0,  // argument 2
      7,    0,    0,    0,     // argument 3
  };
  EXPECT_EQ(Bytes(event), expected);
  EXPECT_EQ(event.Length(), 12u + 4 * 3);
}

TEST(LogEvent, StringsAreCopiedBehindTheArgumentsAsDistances) {
  // 17: "Mismatch in status count, %d received, %d expected. (%s:%d)"
  const LogEvent event =
      LogEvent::Make({1, 2}, EventWord({rc::Severity::ERROR, rc::Component::ROUTER, rc::Effects::AIR}, 17),
                     std::vector<EventArg>{5, 6, "ab.cc", 99});
  const std::vector<std::uint8_t> expected = {
      1,   0,   0,   0,   2,   0, 0, 0, 17, 0, 0x01, 0x21,  // header
      5,   0,   0,   0,   6,   0, 0, 0,                     // the two counts
      8,   0,   0,   0,                                     // file: from offset 20 to offset 28
      99,  0,   0,   0,                                     // line
      'a', 'b', '.', 'c', 'c', 0,
  };
  EXPECT_EQ(Bytes(event), expected);
  EXPECT_STREQ(event.String(2), "ab.cc");
  EXPECT_EQ(event.Text(), "Mismatch in status count, 5 received, 6 expected. (ab.cc:99)");
}

// The event keeps its own copy: the caller's buffer may be reused as soon as the post returns.
TEST(LogEvent, TextSurvivesTheCallersBuffer) {
  char name[32] = "/ata0/CONFIG.DAT";
  const LogEvent event =
      LogEvent::Make({}, EventWord(0x80180000u | 85), std::vector<EventArg>{name, 2, "No such file", "crc16.cpp", 31});
  std::memset(name, 'X', sizeof name - 1);
  EXPECT_EQ(event.Text(),
            "Can't open configuration file \"/ata0/CONFIG.DAT\" (Error number 0x2: No such file) (crc16.cpp:31)");
}

TEST(LogEvent, StringsShareAtMost251Characters) {
  const std::string longText(300, 'a');
  // 86: "Can't find configuration image \"%s\" (\"%s\"). (%s:%d)"
  const LogEvent event =
      LogEvent::Make({}, EventWord(0x20840000u | 86), std::vector<EventArg>{longText, "second", "f.cc", 1});
  EXPECT_EQ(std::string(event.String(0)), std::string(251, 'a'));
  EXPECT_STREQ(event.String(1), "");
  EXPECT_STREQ(event.String(2), "");
  EXPECT_EQ(event.Length(), 12u + 16 + 252 + 2);
  EXPECT_LE(event.Length(), LogEvent::kMaxBytes);
}

TEST(LogEvent, ReceivedBytesAreCheckedBeforeUse) {
  const LogEvent sent =
      LogEvent::Make({}, EventWord(0x80180000u | 53), std::vector<EventArg>{"CONFIG.DAT", "commandDeck.cc", 7});
  auto received = LogEvent::FromBytes(sent.Data(), sent.Length());
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->Text(), "CONFIG.DAT is up to date (commandDeck.cc:7)");

  EXPECT_FALSE(LogEvent::FromBytes(sent.Data(), 11).has_value());
  std::vector<std::uint8_t> tooLong(LogEvent::kMaxBytes + 1);
  EXPECT_FALSE(LogEvent::FromBytes(tooLong.data(), tooLong.size()).has_value());

  // A cut message, or a distance that leads outside it, gives no string.
  auto cut = LogEvent::FromBytes(sent.Data(), sent.Length() - 1);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->String(1), nullptr);
  std::vector<std::uint8_t> bad(sent.Data(), sent.Data() + sent.Length());
  bad[12] = 0xF0;
  auto wild = LogEvent::FromBytes(bad.data(), bad.size());
  EXPECT_EQ(wild->String(0), nullptr);
  EXPECT_EQ(wild->Text(), "(null) is up to date (commandDeck.cc:7)");
  EXPECT_EQ(LogEvent::FromBytes(sent.Data(), 16)->Arg(1), 0u);  // past the end of the message
}

}  // namespace
