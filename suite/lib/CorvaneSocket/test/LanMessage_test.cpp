#include "suite/lib/CorvaneSocket/messages/LanMessage.h"

#include "formats/legacyMessages.h"
#include "formats/test/lanMessageFixtures.h"
#include "formats/test/legacyMessageFixtures.h"
#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/messages/LockProtectRequest.h"
#include "suite/lib/CorvaneSocket/messages/LogicalSwitch.h"
#include "suite/lib/CorvaneSocket/messages/PLDownloadRequest.h"
#include "suite/lib/CorvaneSocket/messages/PhysicalStatusRequest.h"
#include "suite/lib/CorvaneSocket/messages/PhysicalSwitch.h"
#include "suite/lib/CorvaneSocket/messages/SynchronizeTimeMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace suite::socket {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

Bytes wholeBuffer(const LanMessage& m, std::size_t size) {
  return Bytes(m.GetData(), m.GetData() + size);
}

TEST(LanMessage, LogicalSwitchMatchesTheSharedFixture) {
  const Words levels{1, 2}, inputs{10, 20}, outputs{100, 200};
  const LogicalSwitch request(7, 3, levels, inputs, outputs);
  EXPECT_EQ(request.GetSize(), 46u);
  EXPECT_EQ(wholeBuffer(request, 270), formats::fixtures::logicalSwitchTwoEntries());

  // The same entries with one panel per entry build the same bytes.
  const Words panels{7, 7};
  const LogicalSwitch2 perEntry(panels, 3, levels, inputs, outputs);
  EXPECT_EQ(wholeBuffer(perEntry, 270), formats::fixtures::logicalSwitchTwoEntries());
}

TEST(LanMessage, LogicalSwitchTakesModesAndPanelsPerEntry) {
  const Words panels{4, 9}, levels{1, 2}, inputs{10, 20}, outputs{100, 200}, modes{5, 6};
  const LogicalSwitch2 request(panels, 3, levels, inputs, outputs, modes);
  const std::uint8_t* d = request.GetData();
  EXPECT_EQ(formats::readBigEndian16(d + 18 + 2), 5);
  EXPECT_EQ(formats::readBigEndian16(d + 32 + 2), 6);
  EXPECT_EQ(formats::readBigEndian16(d + 18 + 10), 4);
  EXPECT_EQ(formats::readBigEndian16(d + 32 + 10), 9);
}

TEST(LanMessage, RequestsFillTheirBuffersExactly) {
  const Words ids(18, 1);
  EXPECT_EQ(LogicalSwitch(1, 1, ids, ids, ids).GetSize(), 270u);

  // 21 status entries: the only 0xFF bytes left are the input words.
  Words levels(21), outputs(21);
  for (std::uint16_t i = 0; i < 21; ++i) levels[i] = i, outputs[i] = static_cast<std::uint16_t>(100 + i);
  const PhysicalStatusRequest status(levels, outputs);
  ASSERT_EQ(status.GetSize(), 270u);
  for (std::size_t at = 18; at < 270; ++at) {
    const bool inputWord = (at - 18) % 12 == 8 || (at - 18) % 12 == 9;
    EXPECT_EQ(status.GetData()[at] == 0xFF, inputWord) << "byte " << at;
  }
}

TEST(LanMessage, FixedRequestsMatchTheirLayouts) {
  struct Case {
    const char* name;
    std::function<Bytes()> build;
    Bytes expected;
  };
  const Words one{1}, two{2}, three{3}, four{4}, five{5};
  Bytes download = {0x00, 0x6C, 0x00, 0x0D, 0x00, 0x45, 0x80, 0x01, 0x80, 0x20, 0x00, 0x00, 0x60, 0x00, 'P', 'L', '1'};
  download.resize(118, 0x00);
  const Case cases[] = {
      {"physical status of level 2 output 5",
       [&] {
         const PhysicalStatusRequest m(two, five);
         return wholeBuffer(m, m.GetSize());
       },
       formats::fixtures::paddedWithFF(
           {0x01, 0x04, 0x00, 0x31, 0x00, 0x17, 0x80, 0x50, 0x80, 0x20, 0x00, 0x00, 0x32, 0x02, 0x00,
            0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x05, 0xFF, 0xFF, 0x00, 0x00},
           270)},
      {"lock (action 1) of level 2 output 3 from panel 4 with password level 5",
       [&] {
         const LockProtectRequest m(one, two, three, four, five);
         return wholeBuffer(m, m.GetSize());
       },
       {0x01, 0x04, 0x00, 0x0D, 0x00, 0x14, 0x80, 0x51, 0x80, 0x20, 0x00, 0x00, 0x36, 0x01, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05}},
      {"physical take of input 5 to output 9 on switcher level 1, panel 0, password level 99",
       [&] {
         const Words level{1}, input{5}, output{9};
         const PhysicalSwitch m(0, 99, level, input, output);
         return wholeBuffer(m, m.GetSize());
       },
       {0x01, 0x04, 0x00, 0x0D, 0x00, 0x19, 0x80, 0x51, 0x80, 0x20, 0x00, 0x00, 0x31, 0x02, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x05, 0x00, 0x09, 0x00, 0x00, 0x00, 0x63}},
      {"time 01:02:03 04:05:06, 500 thousandths at rate 25",
       [] {
         const SynchronizeTimeMessage m(1, 1, 2, 3, 4, 5, 6, 500, 25);
         return wholeBuffer(m, m.GetSize());
       },
       {0x00, 0x16, 0x00, 0x0D, 0x00, 0xE1, 0x80, 0x03, 0x80, 0x01, 0x00, 0x00, 0xE1, 0x04, 0x00, 0x01,
        0x00, 0x01, 0x02, 0x03, 0x00, 0x04, 0x05, 0x06, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x19}},
      {"party-line download of PL1",
       [] {
         const PLDownloadRequest m("PL1");
         return wholeBuffer(m, m.GetSize());
       },
       download},
  };
  for (const Case& c : cases) EXPECT_EQ(c.build(), c.expected) << c.name;
}

// The socket library's lock request carries, behind its envelope, the very body with which the
// board's legacy-link tests lock output 3 of level 0 for panel 5 (LegacyTaskTest).
TEST(LanMessage, ALockRequestCarriesTheBodyTheBoardLocksWith) {
  const std::uint16_t action[] = {LockProtectRequest::kLock}, level[] = {0}, output[] = {3}, panel[] = {5},
                      password[] = {0};
  const LockProtectRequest lock(action, level, output, panel, password);
  const Bytes board = formats::fixtures::pcLockRequest();
  ASSERT_EQ(lock.GetSize(), board.size());
  EXPECT_EQ(Bytes(lock.GetData() + 2, lock.GetData() + lock.GetSize()), Bytes(board.begin() + 2, board.end()))
      << "all but the length word, which the library always gives as 260";
}

TEST(LanMessage, TooManyEntriesAndOverlongNamesAreRefused) {
  struct Case {
    std::function<void()> build;
    const char* text;
  };
  const Words w19(19, 1), w22(22, 1);
  const Case cases[] = {
      {[&] { LogicalSwitch(1, 1, w19, w19, w19); }, "Too many switches in LogicalSwitch::LogicalSwitch"},
      {[&] { LogicalSwitch2(w19, 1, w19, w19, w19); }, "Too many switches in LogicalSwitch2::LogicalSwitch2"},
      {[&] { PhysicalSwitch(1, 1, w19, w19, w19); }, "Too many switches in PhysicalSwitch::PhysicalSwitch"},
      {[&] { PhysicalStatusRequest(w22, w22); }, "Too many requests in PhysicalStatusRequest::PhysicalStatusRequest"},
      {[&] { LockProtectRequest(w22, w22, w22, w22, w22); },
       "Too many requests in LockProtectRequest::LockProtectRequest"},
      {[] { PLDownloadRequest(std::string(101, 'n')); }, "Name too long in PLDownloadRequest::PLDownloadRequest"},
      {[&] {
         LogicalSwitch(1, 1, Words{1, 2}, Words{1}, Words{1, 2});
       },
       "Assertion Failed"},
  };
  for (const Case& c : cases) {
    try {
      c.build();
      ADD_FAILURE() << "not refused: " << c.text;
    } catch (const SocketException& e) {
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
  }
}

// A physical take of 18 entries is a whole switch body the board's legacy link takes in:
// its header names the physical switch and its count fits the bytes sent.
TEST(LanMessage, AFullPhysicalTakeIsABodyTheBoardAccepts) {
  const Words ids(18, 2);
  const PhysicalSwitch take(3, 0, ids, ids, ids);
  ASSERT_EQ(take.GetSize(), 270u);
  const auto body = take.GetBytes().subspan(formats::kLanEnvelopeSize);
  const auto header = formats::legacy::BodyHeader::decode(body);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->kind, formats::legacy::kKindSwitch);
  EXPECT_EQ(header->subkind, formats::legacy::kSubPhysicalSwitch);
  EXPECT_EQ(header->count, 18);
  EXPECT_EQ(formats::legacy::checkBody(body), formats::legacy::BodyFault::kNone);
  const auto last = formats::legacy::SwitchEntry::decode(body.data() + formats::legacy::kHeaderSize + 17 * 14);
  EXPECT_EQ(last, (formats::legacy::SwitchEntry{0, 1, 2, 2, 2, 3, 0}));
}

// A 100-byte name used to put its terminating zero past the field; it now fills the
// field exactly and the message stays 118 bytes with a zero final word.
TEST(LanMessage, HundredByteDownloadNameStaysInsideItsField) {
  const PLDownloadRequest request(std::string(100, 'n'));
  ASSERT_EQ(request.GetSize(), 118u);
  EXPECT_EQ(request.GetData()[14 + 99], 'n');
  EXPECT_EQ(formats::readBigEndian32(request.GetData() + 114), 0u);
}

}  // namespace
}  // namespace suite::socket
