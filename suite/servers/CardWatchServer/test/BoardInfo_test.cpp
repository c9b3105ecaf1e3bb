// The board table on a clock of the test's own: hallos, the board watch's rounds and the
// board-information answers, from datagrams typed from their layouts.
#include "suite/servers/CardWatchServer/BoardInfo.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace suite::cardwatch {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::uint32_t kIp0 = inet_addr("10.77.0.11"), kIp1 = inet_addr("10.77.0.12"), kOther = inet_addr("10.77.0.99");
const std::array<std::uint8_t, 6> kEth0{2, 0, 0, 0, 0x10, 1}, kEth1{2, 0, 0, 0, 0x10, 2};

BoardTable Table() {
  return BoardTable({{kIp0, kEth0}, {kIp1, kEth1}});
}

// A hallo of `board` with `state` and tick count `tick`: envelope (source = board,
// destination 0x8006), then the 16 bytes of the hallo information.
Bytes Hallo(std::uint16_t board, std::uint16_t state, std::uint32_t tick) {
  return {0,
          16,
          0,
          121,
          0,
          176,
          static_cast<std::uint8_t>(board >> 8),
          static_cast<std::uint8_t>(board),
          0x80,
          0x06,
          0,
          0,
          0,
          0,
          static_cast<std::uint8_t>(state >> 8),
          static_cast<std::uint8_t>(state),
          0,
          6,
          static_cast<std::uint8_t>(tick >> 24),
          static_cast<std::uint8_t>(tick >> 16),
          static_cast<std::uint8_t>(tick >> 8),
          static_cast<std::uint8_t>(tick),
          0,
          0,
          0,
          9};
}

std::uint16_t Host16(const BoardInfoRecord& r, unsigned kind, std::size_t at) {
  std::uint16_t v;
  std::memcpy(&v, r.info[kind].data() + at, 2);
  return v;
}
std::uint32_t Host32(const BoardInfoRecord& r, unsigned kind, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, r.info[kind].data() + at, 4);
  return v;
}

// An answer of `board` at logical time 0x0102030405060708 for sequence 0x11223344, with items.
struct Item {
  std::string name;
  Bytes data;
};
Bytes Answer(std::uint16_t board, const std::vector<Item>& items, bool end = true) {
  Bytes d{0,
          0,
          0,
          0,
          static_cast<std::uint8_t>(board >> 8),
          static_cast<std::uint8_t>(board),
          1,
          2,
          3,
          4,
          5,
          6,
          7,
          8,
          0x11,
          0x22,
          0x33,
          0x44};
  for (const auto& i : items) {
    d.insert(d.end(), i.name.begin(), i.name.end());
    d.push_back(0);
    d.push_back(static_cast<std::uint8_t>(i.data.size()));
    d.insert(d.end(), i.data.begin(), i.data.end());
  }
  if (end)
    d.push_back(0);
  return d;
}
// General information of 88 bytes: name, the Ethernet address, tick count (big-endian) and text.
Bytes General(const std::array<std::uint8_t, 6>& eth, std::uint32_t tick, char text = 'a') {
  Bytes g(88, 0);
  std::memcpy(g.data(), "CTRLA", 5);
  std::copy(eth.begin(), eth.end(), g.begin() + 12);
  g[18] = static_cast<std::uint8_t>(tick >> 24);
  g[21] = static_cast<std::uint8_t>(tick);
  g[23] = static_cast<std::uint8_t>(text);
  return g;
}
// The first `n` bytes of `d`.
Bytes Cut(Bytes d, std::size_t n) {
  d.resize(n);
  return d;
}
const Bytes kMemoryItem{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4};

TEST(BoardTable, HallosChangeTheStateOnceAndAreReadInHostOrder) {
  auto t = Table();
  auto h = t.OnHallo(Hallo(0, 0x1001, 7), kIp0, 100);
  EXPECT_TRUE(h.stored && h.changed && h.request);
  EXPECT_EQ(t.at(0).halloState, 0x1001);
  EXPECT_EQ(Host16(t.at(0), kHallo, 4), 0x1001);
  EXPECT_EQ(Host16(t.at(0), kHallo, 6), 6);
  EXPECT_EQ(Host32(t.at(0), kHallo, 8), 7u);
  EXPECT_EQ(Host32(t.at(0), kHallo, 12), 9u);
  EXPECT_EQ(t.at(0).timeStamp[kHallo], 100u);

  struct Case {
    const char* what;
    Bytes datagram;
    std::uint32_t from;
    bool stored, changed, request;
    std::uint64_t time;  // of board 0's hallo afterwards
    std::uint32_t tick;  // of board 0's hallo afterwards
    const char* error;
  } cases[] = {
      {"the same state: the time and the tick count only", Hallo(0, 0x1001, 8), kIp0, true, false, false, 200, 8, ""},
      {"another address under board 0's number", Hallo(0, 0x0101, 9), kOther, false, false, false, 200, 8, ""},
      {"25 bytes", Cut(Hallo(0, 0x0101, 9), 25), kIp0, false, false, false, 200, 8, ""},
      {"board 2 of two", Hallo(2, 0x1001, 1), kIp0, false, false, false, 200, 8,
       "Board number: 2 is out of range in board status."},
      {"another state: changed, no request", Hallo(0, 0x0101, 10), kIp0, true, true, false, 200, 10, ""},
  };
  for (const auto& c : cases) {
    auto r = t.OnHallo(c.datagram, c.from, 200);
    EXPECT_EQ(r.stored, c.stored) << c.what;
    EXPECT_EQ(r.changed, c.changed) << c.what;
    EXPECT_EQ(r.request, c.request) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_EQ(t.at(0).timeStamp[kHallo], c.time) << c.what;
    EXPECT_EQ(Host32(t.at(0), kHallo, 8), c.tick) << c.what;
  }
  EXPECT_EQ(t.at(0).halloState, 0x0101);
}

TEST(BoardTable, TheWatchReportsASilentBoardOnceAndItsReturnAsksAgain) {
  auto t = Table();
  std::vector<std::uint64_t> previous;
  t.OnHallo(Hallo(1, 0x1001, 1), kIp1, 50);
  ASSERT_TRUE(t.OnAnswer(Answer(1, {{"memBoardInfo", kMemoryItem}}), kIp1, 60).changed);

  // Round 1: board 0 never sent a hallo; board 1 did since the (empty) last round.
  EXPECT_EQ(t.Watch(1000, previous), (std::vector<std::uint16_t>{0}));
  EXPECT_EQ(t.at(0).timeStamp[kHallo], 1000u);
  // Round 2: board 0 is not reported again; board 1 fell silent and is reset.
  EXPECT_EQ(t.Watch(2000, previous), (std::vector<std::uint16_t>{1}));
  EXPECT_EQ(t.at(1).halloState, 0);
  EXPECT_EQ(Host16(t.at(1), kHallo, 4), 0);
  EXPECT_EQ(t.at(1).timeStamp[kHallo], 2000u);
  EXPECT_EQ(Host32(t.at(1), kMemory, 0), 0u);
  EXPECT_EQ(t.Watch(3000, previous), (std::vector<std::uint16_t>{}));
  // Its next hallo brings a request and a change.
  auto h = t.OnHallo(Hallo(1, 0x1001, 2), kIp1, 3100);
  EXPECT_TRUE(h.changed && h.request);
  // A hallo in every round keeps the board; one round without makes it silent (one or two rounds).
  EXPECT_EQ(t.Watch(4000, previous), (std::vector<std::uint16_t>{}));
  EXPECT_EQ(t.Watch(5000, previous), (std::vector<std::uint16_t>{1}));
}

// A board that reboots faster than the watch's round never falls silent: its tick count
// going back, or another code CRC in its answer, tells that it started again, and what it
// said before is asked again. A request it dropped while starting is asked again every round.
TEST(BoardTable, ABoardThatStartedAgainIsAskedAgain) {
  auto t = Table();
  std::vector<std::uint64_t> previous;
  ASSERT_TRUE(t.OnHallo(Hallo(0, 0x1001, 5000), kIp0, 10).request);
  t.at(0).awaiting = true;  // the server sent the full request
  // No answer yet: the board is asked again at the next round, and again until it answers.
  EXPECT_EQ(t.Unanswered(), (std::vector<std::uint16_t>{0}));
  const Bytes crc1{0x12, 0x34, 0x00, 0x01};
  auto a = t.OnAnswer(Answer(0, {{"crcBoardInfo", crc1}}), kIp0, 20);
  ASSERT_FALSE(a.dropped);
  EXPECT_FALSE(a.request);
  EXPECT_EQ(t.Unanswered(), (std::vector<std::uint16_t>{}));
  EXPECT_EQ(Host16(t.at(0), kCrc, 2), 1);

  // A later hallo with a smaller tick count and the same state: restarted.
  auto h = t.OnHallo(Hallo(0, 0x1001, 6000), kIp0, 30);
  EXPECT_FALSE(h.request);
  h = t.OnHallo(Hallo(0, 0x1001, 40), kIp0, 40);
  EXPECT_TRUE(h.stored);
  EXPECT_TRUE(h.request);
  EXPECT_FALSE(h.changed);
  EXPECT_EQ(Host16(t.at(0), kCrc, 2), 0) << "the stale CRC was reset";
  EXPECT_EQ(Host32(t.at(0), kHallo, 8), 40u);
  // The new set's CRC, answered after the request, is stored and told.
  const Bytes crc2{0x12, 0x34, 0x00, 0x02};
  a = t.OnAnswer(Answer(0, {{"crcBoardInfo", crc2}}), kIp0, 50);
  EXPECT_EQ(a.changed, Bit(kCrc));
  EXPECT_FALSE(a.request) << "the same code";
  // Another code CRC: the board runs other code, so it started again: ask it all.
  const Bytes crc3{0x56, 0x78, 0x00, 0x02};
  a = t.OnAnswer(Answer(0, {{"crcBoardInfo", crc3}}), kIp0, 60);
  EXPECT_TRUE(a.request);
  // A silent board is not asked again until it sends a hallo.
  t.at(1).awaiting = true;
  EXPECT_EQ(t.Unanswered(), (std::vector<std::uint16_t>{}));
}

// A board that had run for a short while when it started again (a set activated just after
// its last start) comes back with a tick count above the last one: it is told from a board that
// kept running by the time between its hallos, which its ticks (60 a second) fall short of.
TEST(BoardTable, ABoardThatStartedAgainSoonAfterItsLastStartIsAskedAgain) {
  constexpr std::uint64_t kSecond = 10'000'000;  // the receipt times' units: 100 ns
  constexpr std::uint64_t kFirst = 1000 * kSecond;
  const struct {
    const char* what;
    std::uint32_t tick;    // the second hallo's, after a first of 122 (two seconds up)
    std::uint64_t after;   // the second hallo's receipt after the first's
    bool request;
  } cases[] = {
      {"started again: 6 s passed, 2 ticks counted", 124, 6 * kSecond, true},
      {"kept running: 5 s passed and counted", 122 + 300, 5 * kSecond, false},
      {"kept running, its hallo 1.9 s late", 122 + 60, 29 * kSecond / 10, false},
      {"started again 2.1 s beyond the ticks counted", 122 + 60, 31 * kSecond / 10, true},
      {"the receipt clock went back", 124, 0, false},
  };
  for (const auto& c : cases) {
    auto t = Table();
    ASSERT_TRUE(t.OnHallo(Hallo(0, 0x0101, 122), kIp0, kFirst).request) << c.what;
    const Bytes crc1{0x12, 0x34, 0x00, 0x01};
    ASSERT_FALSE(t.OnAnswer(Answer(0, {{"crcBoardInfo", crc1}}), kIp0, kFirst + 1).dropped);
    const auto h = t.OnHallo(Hallo(0, 0x0101, c.tick), kIp0, c.after == 0 ? kFirst - kSecond : kFirst + c.after);
    EXPECT_TRUE(h.stored) << c.what;
    EXPECT_EQ(h.request, c.request) << c.what;
    EXPECT_EQ(Host16(t.at(0), kCrc, 2), c.request ? 0 : 1) << c.what << ": the stale CRC is reset only at a start";
  }
}

TEST(BoardTable, AnswersStoreWholeItemsThatChanged) {
  auto t = Table();
  auto a = t.OnAnswer(Answer(0, {{"generalBoardInfo", General(kEth0, 1)}, {"memBoardInfo", kMemoryItem}}), kIp0, 10);
  ASSERT_FALSE(a.dropped);
  EXPECT_EQ(a.changed, Bit(kGeneral) | Bit(kMemory));
  EXPECT_EQ(Host32(t.at(0), kGeneral, 18), 1u);
  EXPECT_EQ(Host32(t.at(0), kMemory, 12), 4u);
  EXPECT_EQ(t.at(0).logicalTime[kMemory], 0x0102030405060708u);
  EXPECT_EQ(t.at(0).timeStamp[kGeneral], 10u);

  // A tick-only change is stored, tells nobody and keeps the time.
  a = t.OnAnswer(Answer(0, {{"generalBoardInfo", General(kEth0, 2)}}), kIp0, 20);
  EXPECT_FALSE(a.dropped);
  EXPECT_EQ(a.changed, 0);
  EXPECT_EQ(Host32(t.at(0), kGeneral, 18), 2u);
  EXPECT_EQ(t.at(0).timeStamp[kGeneral], 10u);

  // Another board's Ethernet address drops the datagram; the memory item before it stays.
  const Bytes memory2{0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4};
  a = t.OnAnswer(Answer(0, {{"memBoardInfo", memory2}, {"generalBoardInfo", General(kEth1, 3, 'b')}}), kIp0, 30);
  EXPECT_TRUE(a.dropped);
  EXPECT_EQ(Host32(t.at(0), kMemory, 0), 9u);
  EXPECT_EQ(t.at(0).info[kGeneral][23], 'a');

  struct Case {
    const char* what;
    Bytes datagram;
    std::uint32_t from;
    bool dropped;
    std::uint16_t changed;
    const char* error;
  } cases[] = {
      {"CRC named in capitals", Answer(1, {{"CRCBOARDINFO", {0x12, 0x34, 0x56, 0x78}}}), kIp1, false, Bit(kCrc), ""},
      {"a CRC item of 3 bytes is passed over", Answer(1, {{"crcBoardInfo", {1, 2, 3}}}), kIp1, false, 0, ""},
      {"a CRC item of 6 bytes: its first 4", Answer(1, {{"crcBoardInfo", {0x12, 0x34, 0x56, 0x79, 9, 9}}}), kIp1, false,
       Bit(kCrc), ""},
      {"pending reboot of two zero bytes equals its reset value", Answer(1, {{"pendingRebootBoardInfo", {0, 0}}}), kIp1,
       false, 0, ""},
      {"unknown items are passed over", Answer(1, {{"otherInfo", {1}}, {"iosetBoardInfo", {1, 2, 0, 3}}}), kIp1, false,
       Bit(kIoSet), ""},
      {"board 2 of two", Answer(2, {}), kIp1, true, 0, "Board number: 2 is out of range in board information."},
      {"another sender", Answer(1, {}), kOther, true, 0,
       "A board information packet from 10.77.0.99 had the wrong board number."},
      {"17 bytes", Cut(Answer(1, {}), 17), kIp1, true, 0, ""},
      {"5 bytes", Bytes(5, 0), kIp1, true, 0, ""},
      {"a name without its zero byte", Bytes{0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 'r', 'e'}, kIp1,
       true, 0, ""},
      {"an item past the end", Cut(Answer(1, {{"remapBoardInfo", {1, 2, 3, 4, 5, 6, 7, 8}}}, false), 40), kIp1, true, 0,
       ""},
      {"no end mark after a whole item", Answer(1, {{"remapBoardInfo", {1, 2, 3, 4, 5, 6, 7, 8}}}, false), kIp1, true,
       0, ""},
  };
  for (const auto& c : cases) {
    auto before = t.at(1);
    auto r = t.OnAnswer(c.datagram, c.from, 40);
    EXPECT_EQ(r.dropped, c.dropped) << c.what;
    EXPECT_EQ(r.changed, c.changed) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
    if (c.dropped) {
      EXPECT_EQ(t.at(1).info, before.info) << c.what;
    }
  }
  EXPECT_EQ(Host16(t.at(1), kCrc, 0), 0x1234);
  EXPECT_EQ(Host16(t.at(1), kCrc, 2), 0x5679);
  EXPECT_EQ(t.at(1).timeStamp[kPendingReboot], 0u);
  // Remap: never answered, eight 0xFF and a zero time.
  EXPECT_EQ(t.at(1).Info(kRemap)[0], 0xFF);
  EXPECT_EQ(t.at(1).timeStamp[kRemap], 0u);
}

TEST(BoardTable, SevenKnownItemsKeepSixAndAResetMakesTheSameAnswerAChange) {
  auto t = Table();
  const std::vector<Item> seven{{"generalBoardInfo", General(kEth0, 1)},
                                {"memBoardInfo", kMemoryItem},
                                {"crcBoardInfo", {0, 1, 0, 2}},
                                {"remapBoardInfo", {0, 0, 0, 0, 0, 0, 0, 0}},
                                {"iosetBoardInfo", {0, 1, 0, 2}},
                                {"pendingRebootBoardInfo", {1, 0}},
                                {"memBoardInfo", {0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 7}}};
  auto a = t.OnAnswer(Answer(0, seven), kIp0, 10);
  EXPECT_EQ(a.changed, Bit(kGeneral) | Bit(kMemory) | Bit(kCrc) | Bit(kRemap) | Bit(kIoSet) | Bit(kPendingReboot));
  EXPECT_EQ(Host32(t.at(0), kMemory, 0), 1u);
  EXPECT_EQ(t.OnAnswer(Answer(0, seven), kIp0, 20).changed, 0);
  t.at(0).Reset();
  EXPECT_EQ(t.OnAnswer(Answer(0, seven), kIp0, 30).changed, a.changed);
  EXPECT_EQ(t.at(0).timeStamp[kMemory], 30u);
}

TEST(BoardRequests, TheFullRequestByteForByteAndTheSingleOne) {
  std::string expected(14, '\0');
  expected += std::string("\x12\x34\x56\x78", 4);
  for (const char* n : {"generalBoardInfo", "memBoardInfo", "crcBoardInfo", "remapBoardInfo", "iosetBoardInfo",
                        "pendingRebootBoardInfo"})
    expected += std::string(n) + '\0';
  expected += '\0';
  const auto full = FullRequest(0x12345678);
  EXPECT_EQ(std::string(full.begin(), full.end()), expected);
  const auto single = SingleRequest("remapBoardInfo", 0x01020304);
  EXPECT_EQ(std::string(single.begin(), single.end()),
            std::string(14, '\0') + std::string("\x01\x02\x03\x04", 4) + "remapBoardInfo" + std::string(2, '\0'));
}

}  // namespace
}  // namespace suite::cardwatch
