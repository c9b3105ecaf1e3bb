#include "suite/servers/KeypadServer/KpdMessages.h"

#include <gtest/gtest.h>

#include "suite/lib/failure/Failure.h"
#include "suite/servers/KeypadServer/KeypadCommandLine.h"
#include "suite/servers/KeypadServer/KpdCaches.h"

namespace suite::keypad {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A status message: envelope to 0x8010, flags 0x80, 'q', the kind, the address 5 and the
// five flag bytes.
Bytes status(std::uint8_t kind, std::int16_t address, Bytes flags = {0x01, 0, 0, 0, 0x80}) {
  Bytes d{0x00,
          0x0b,
          0,
          0,
          0,
          0,
          0x00,
          0x00,
          0x80,
          0x10,
          0x80,
          0x00,
          0x71,
          kind,
          static_cast<std::uint8_t>(address >> 8),
          static_cast<std::uint8_t>(address)};
  for (auto f : flags) d.push_back(f);
  return d;
}

TEST(KpdMessages, StatusFlagsDecodeBitByBit) {
  auto decoded = DecodeStatus(status(1, 5));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->kind, 1);
  EXPECT_EQ(decoded->record.address, 5);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(decoded->record.values[static_cast<std::size_t>(i)], i == 0 || i == 39) << i;
  auto shortOne = status(1, 5);
  shortOne.pop_back();
  EXPECT_FALSE(DecodeStatus(shortOne));
}

TEST(KpdMessages, CommandsByteForByte) {
  // Typed from the layouts: envelope (length, 13, 60 or 51, 0x8003, 0x8001), 0, 0, kind, sub-kind, address.
  EXPECT_EQ(BuildLamps(5, 1, 0), (Bytes{0, 8, 0, 13, 0, 60, 0x80, 0x03, 0x80, 0x01, 0, 0, 'x', 1, 0, 5, 1, 0}));
  Bytes text{0, 40, 0, 13, 0, 60, 0x80, 0x03, 0x80, 0x01, 0, 0, 'x', 2, 0, 5, 0, 2, 'h', 'e', 'l', 'l', 'o'};
  text.resize(50, ' ');
  EXPECT_EQ(BuildDisplayText(5, 2, "hello                           "), text);
  std::vector<std::int16_t> relays(40, 0);
  relays[0] = relays[39] = 1;
  Bytes relay{0, 46, 0, 13, 0, 51, 0x80, 0x03, 0x80, 0x01, 0, 0, 'q', 4, 0x01, 0x02};
  relay.resize(56, 0);
  relay[16] = relay[55] = 1;
  EXPECT_EQ(BuildRelays(0x0102, 40, relays), relay);
}

TEST(KpdMessages, TheRelayBuilderRefusesACountOrAValueOutOfRange) {
  std::vector<std::int16_t> two(40, 0);
  two[7] = 2;
  std::vector<std::int16_t> short39(39, 0);
  EXPECT_THROW(BuildRelays(5, 40, two), suite::common::FailureText);
  try {
    BuildRelays(5, 39, short39);
    FAIL();
  } catch (const suite::common::FailureText& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Condition (arraySize == 40) failed in file KpdMessages.cpp(", 0), 0u);
  }
}

TEST(KpdCaches, ANewerRecordReplacesAndAShortOneChangesNothing) {
  KpdCaches caches;
  caches.Accept(status(1, 5));
  caches.Accept(status(0, 5, {0, 0, 0, 0, 0}));
  caches.Accept(status(1, 5, {0x02, 0, 0, 0, 0}));
  ASSERT_TRUE(caches.Status(5));
  EXPECT_EQ(caches.Status(5)->values[1], 1);
  EXPECT_EQ(caches.Status(5)->values[0], 0);
  ASSERT_TRUE(caches.Opto(5));
  EXPECT_EQ(caches.size(), 2u);
  // Kind 2 passes the filter and is ignored; a short datagram is dropped.
  caches.Accept(status(2, 6));
  auto cut = status(1, 7);
  cut.resize(20);
  EXPECT_FALSE(caches.Accept(cut));
  EXPECT_EQ(caches.size(), 2u);
  EXPECT_FALSE(caches.Status(6));
  EXPECT_FALSE(caches.Status(7));
}

TEST(KeypadCommandLine, TheSwitchMustEndTheLine) {
  using Step = platform::com::ServerCommand::Step;
  struct Case {
    std::vector<std::string> args;
    std::vector<Step> registration;
    bool embedding;
  } cases[] = {
      {{"-RegServer"}, {Step::Register}, false},
      {{"/regserver"}, {Step::Register}, false},
      {{"-UNREGSERVER"}, {Step::Unregister}, false},
      {{"-regserver", "extra"}, {}, false},
      {{"-Embedding"}, {}, true},
      {{"/Automation"}, {}, true},
      {{}, {}, false},
  };
  for (const auto& c : cases) {
    auto command = KeypadCommandLine(c.args);
    EXPECT_EQ(command.registration, c.registration) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(command.embedding, c.embedding);
    EXPECT_FALSE(command.exitCode);
  }
}

}  // namespace
}  // namespace suite::keypad
