// The status table and the boards' datagrams to the router status groups, typed from their
// layouts: output status reports, switch responses and physical status answers.
#include "suite/servers/MatrixStatusServer/StatusTable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace suite::matrixstatus {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

// A board's datagram of kind and sub-kind: envelope, byte 10 0x80, the count at 16 and the
// entries' words from 18.
Bytes Report(std::uint8_t kind, std::uint8_t subkind, std::uint16_t count, const Words& words) {
  const auto body = 8 + words.size() * 2;
  Bytes d{0,
          static_cast<std::uint8_t>(body),
          0,
          24,
          0,
          23,
          0,
          1,
          0x80,
          0x50,
          0x80,
          0,
          kind,
          subkind,
          0,
          0,
          static_cast<std::uint8_t>(count >> 8),
          static_cast<std::uint8_t>(count)};
  for (auto w : words) {
    d.push_back(static_cast<std::uint8_t>(w >> 8));
    d.push_back(static_cast<std::uint8_t>(w));
  }
  return d;
}
// One status entry: response code, flags, level, output, input, panel.
Bytes Status(std::initializer_list<Words> entries, std::uint16_t count = 0xFFFF) {
  Words w;
  for (const auto& e : entries) w.insert(w.end(), e.begin(), e.end());
  return Report('2', 1, count == 0xFFFF ? static_cast<std::uint16_t>(entries.size()) : count, w);
}
// One switch response entry: response code, word 2, level, input, output, panel, word 7.
Bytes Responses(std::initializer_list<Words> entries, std::uint16_t count = 0xFFFF) {
  Words w;
  for (const auto& e : entries) w.insert(w.end(), e.begin(), e.end());
  return Report('1', 1, count == 0xFFFF ? static_cast<std::uint16_t>(entries.size()) : count, w);
}
// A physical status answer for `level`: byte 20 (no answer), byte 21 (count), 16-byte entries
// (response, flags, level, physical level, output, input, panel, unused).
Bytes Physical(std::uint16_t level, std::uint8_t noAnswer, std::uint8_t count, std::initializer_list<Words> entries) {
  auto d = Report('2', 4, level, {0});  // bytes 18 and 19 are not read
  d.push_back(noAnswer);
  d.push_back(count);
  for (const auto& e : entries)
    for (auto w : e) {
      d.push_back(static_cast<std::uint8_t>(w >> 8));
      d.push_back(static_cast<std::uint8_t>(w));
    }
  return d;
}

std::string Text(const StatusChange& c) {
  return std::to_string(c.output) + " " + std::to_string(c.input) + " " + std::to_string(c.level) + " " +
         std::to_string(c.flags) + " " + std::to_string(c.panel) + " " + std::to_string(c.rsp);
}
std::vector<std::string> Texts(const StatusTable::Reading& r) {
  std::vector<std::string> out;
  for (const auto& c : r.changes) out.push_back(Text(c));
  for (const auto& s : r.responses)
    out.push_back(std::to_string(s.output) + " " + std::to_string(s.input) + " " + std::to_string(s.level) + " " +
                  std::to_string(s.word2) + " " + std::to_string(s.panel) + " " + std::to_string(s.rsp) + " " +
                  std::to_string(s.word7));
  return out;
}

TEST(StatusTable, ReportsChangeTheTableAsTheBoardsReportThem) {
  StatusTable t(16, 16, 3, 1000);  // 16 inputs, 16 outputs, 3 levels, built at 1000
  const auto& e = t.at(3, 0);
  EXPECT_EQ(e.input, 0xFFFF);
  EXPECT_EQ(e.flags, 0);
  EXPECT_EQ(e.panel, 0xFFFF);
  EXPECT_EQ(e.rsp, 0xFFFF);
  EXPECT_EQ(e.time, 1000u);

  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    Bytes datagram;
    std::uint64_t time;
    V told;
    std::uint16_t input, flags, panel, rsp;  // of output 3 on level 0 afterwards
    std::uint64_t stored;
  } cases[] = {
      {"input 7 taken by panel 5", Status({{0, 1, 0, 3, 7, 5}}), 2000, V{"3 7 0 1 5 0"}, 7, 1, 5, 0, 2000},
      {"flags 0 change nothing", Status({{0, 0, 0, 3, 9, 5}}), 2100, V{}, 7, 1, 5, 0, 2000},
      {"the stored input and flags with code 0", Status({{0, 1, 0, 3, 7, 5}}), 2200, V{}, 7, 1, 5, 0, 2000},
      {"the same with another panel", Status({{0, 1, 0, 3, 7, 6}}), 2300, V{}, 7, 1, 5, 0, 2000},
      {"a refusal keeps the input and tells it", Status({{7, 2, 0, 3, 9, 6}}), 2400, V{"3 7 0 2 6 7"}, 7, 1, 5, 7,
       2400},
      {"entries outside the table are skipped one by one",
       Status({{0, 1, 3, 3, 1, 1}, {0, 1, 0, 16, 1, 1}, {0, 1, 0, 3, 16, 1}, {0, 1, 0, 3, 8, 2}}), 2500,
       V{"3 8 0 1 2 0"}, 8, 1, 2, 0, 2500},
      {"a count beyond the entries drops the report whole", Status({{0, 1, 0, 3, 9, 1}}, 2), 2600, V{}, 8, 1, 2, 0,
       2500},
      {"a switch response changes nothing", Responses({{7, 0, 0, 9, 3, 1, 0}}), 2700, V{"3 9 0 0 1 7 0"}, 8, 1, 2, 0,
       2500},
  };
  for (const auto& c : cases) {
    auto r = t.OnDatagram(c.datagram, c.time);
    EXPECT_EQ(Texts(r), c.told) << c.what;
    EXPECT_EQ(e.input, c.input) << c.what;
    EXPECT_EQ(e.flags, c.flags) << c.what;
    EXPECT_EQ(e.panel, c.panel) << c.what;
    EXPECT_EQ(e.rsp, c.rsp) << c.what;
    EXPECT_EQ(e.time, c.stored) << c.what;
  }
  EXPECT_EQ(t.OnDatagram(Status({{0, 1, 0, 3, 9, 1}}, 2), 1).kind, StatusTable::Reading::kDropped);
  // A stored time of zero is read as now.
  EXPECT_EQ(StatusTable::TimeOf(RouterStatusEntry{1, 1, 1, 0, 0}, 77), 77u);
  EXPECT_EQ(StatusTable::TimeOf(e, 77), 2500u);
}

// An output locked or protected without a take: the board names no input (0xFFFF) and the
// lock is the output's status all the same; its release (flags 0) ends it. Flags 0 of an
// output that holds nothing, or of one that names an input, still say nothing.
TEST(StatusTable, LocksAndProtectsOfAnOutputWithoutATakeAndTheirReleases) {
  StatusTable t(16, 16, 3, 1000);
  const auto& e = t.at(5, 1);
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    Bytes datagram;
    V told;
    std::uint16_t input, flags, panel, rsp;  // of output 5 on level 1 afterwards
  } cases[] = {
      {"flags 0 of an output that holds nothing", Status({{0, 0, 1, 5, 0xFFFF, 3}}), V{}, 0xFFFF, 0, 0xFFFF, 0xFFFF},
      {"locked by panel 3 without a take", Status({{0, 2, 1, 5, 0xFFFF, 3}}), V{"5 65535 1 2 3 0"}, 0xFFFF, 2, 3, 0},
      {"the same again", Status({{0, 2, 1, 5, 0xFFFF, 3}}), V{}, 0xFFFF, 2, 3, 0},
      {"a take refused on the lock", Status({{7, 2, 1, 5, 0xFFFF, 3}}), V{"5 65535 1 2 3 7"}, 0xFFFF, 2, 3, 7},
      {"flags 0 naming an input", Status({{0, 0, 1, 5, 4, 3}}), V{}, 0xFFFF, 2, 3, 7},
      {"unlocked", Status({{0, 0, 1, 5, 0xFFFF, 3}}), V{"5 65535 1 0 3 0"}, 0xFFFF, 0, 3, 0},
      {"protected by panel 6 without a take", Status({{0, 4, 1, 5, 0xFFFF, 6}}), V{"5 65535 1 4 6 0"}, 0xFFFF, 4, 6, 0},
      {"a take with no input", Status({{0, 5, 1, 5, 0xFFFF, 6}}), V{}, 0xFFFF, 4, 6, 0},
      {"taken while protected", Status({{0, 5, 1, 5, 9, 6}}), V{"5 9 1 5 6 0"}, 9, 5, 6, 0},
      {"unprotected, the take stays", Status({{0, 1, 1, 5, 9, 6}}), V{"5 9 1 1 6 0"}, 9, 1, 6, 0},
  };
  for (const auto& c : cases) {
    auto r = t.OnDatagram(c.datagram, 3000);
    EXPECT_EQ(Texts(r), c.told) << c.what;
    EXPECT_EQ(e.input, c.input) << c.what;
    EXPECT_EQ(e.flags, c.flags) << c.what;
    EXPECT_EQ(e.panel, c.panel) << c.what;
    EXPECT_EQ(e.rsp, c.rsp) << c.what;
  }
}

TEST(StatusTable, SwitchResponsesPassOnRefusalsOnly) {
  StatusTable t(16, 16, 3, 1000);
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    Bytes datagram;
    StatusTable::Reading::Kind kind;
    V told;
  } cases[] = {
      {"code 7 passes", Responses({{7, 2, 1, 9, 3, 5, 77}}), StatusTable::Reading::kResponses, V{"3 9 1 2 5 7 77"}},
      {"codes 0, 1, 4 and 18 reach nobody",
       Responses({{0, 0, 1, 9, 3, 5, 0}, {1, 0, 1, 9, 3, 5, 0}, {4, 0, 1, 9, 3, 5, 0}, {18, 0, 1, 9, 3, 5, 0}}),
       StatusTable::Reading::kResponses, V{}},
      {"output, input and level out of range",
       Responses({{7, 0, 1, 9, 16, 5, 0}, {7, 0, 1, 16, 3, 5, 0}, {7, 0, 3, 9, 3, 5, 0}}),
       StatusTable::Reading::kResponses, V{}},
      {"a count that does not fit drops it whole", Responses({{7, 2, 1, 9, 3, 5, 77}}, 2),
       StatusTable::Reading::kDropped, V{}},
      {"physical: one entry", Physical(1, 0, 1, {{0, 4, 1, 1, 3, 9, 5, 0xFFFF}}), StatusTable::Reading::kPhysical,
       V{"3 9 1 4 5 0"}},
      {"physical: a refused entry and one of flags 0",
       Physical(1, 0, 2, {{5, 4, 1, 1, 3, 9, 5, 0}, {0, 0, 1, 1, 3, 9, 5, 0}}), StatusTable::Reading::kPhysical, V{}},
      {"physical: count 3",
       Physical(1, 0, 3, {{0, 4, 1, 1, 3, 9, 5, 0}, {0, 4, 1, 1, 3, 9, 5, 0}, {0, 4, 1, 1, 3, 9, 5, 0}}),
       StatusTable::Reading::kPhysical, V{}},
      {"physical: byte 20 0xFF", Physical(1, 0xFF, 1, {{0, 4, 1, 1, 3, 9, 5, 0}}), StatusTable::Reading::kPhysical,
       V{}},
      {"physical: level 3 of 3", Physical(3, 0, 1, {{0, 4, 1, 1, 3, 9, 5, 0}}), StatusTable::Reading::kPhysical, V{}},
      {"physical: two announced, one sent", Physical(1, 0, 2, {{0, 4, 1, 1, 3, 9, 5, 0}}),
       StatusTable::Reading::kDropped, V{}},
      {"another sub-kind", Report('2', 9, 0, {}), StatusTable::Reading::kIgnored, V{}},
  };
  for (const auto& c : cases) {
    auto r = t.OnDatagram(c.datagram, 5);
    EXPECT_EQ(r.kind, c.kind) << c.what;
    EXPECT_EQ(Texts(r), c.told) << c.what;
  }
  EXPECT_EQ(t.at(3, 1).input, 0xFFFF);
}

TEST(RouterRequests, TheAllStatusAndPhysicalStatusRequestsByteForByte) {
  EXPECT_EQ(AllStatusRequest(),
            (Bytes{0, 12, 0, 13, 0, 47, 0x80, 0x20, 0x80, 0x20, 0, 0, '7', 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PhysicalStatusRequestDatagram(2, 0x0103),
            (Bytes{0, 10, 0, 49, 0, 23, 0x80, 0x50, 0x80, 0x20, 0, 0, '2', 4, 0, 0, 0, 2, 1, 3}));
}

TEST(RouterBoards, NamesAreTrimmedAndUpperCasedAndEqualNamesPair) {
  std::vector<BoardRecord> boards(4);
  const char* names[] = {" studio ", "EDIT", "STUDIO", "edit  "};
  for (std::uint16_t i = 0; i < 4; ++i) {
    boards[i].name = BoardName(names[i]);
    boards[i].index = i;
  }
  PairBoards(boards);
  EXPECT_EQ(boards[0].name, "STUDIO");
  EXPECT_EQ(boards[0].partner, 2);
  EXPECT_EQ(boards[2].partner, 0);
  EXPECT_EQ(boards[1].partner, 3);
  EXPECT_EQ(boards[3].partner, 1);
  std::vector<BoardRecord> single{{BoardName("SOLO"), 0, kNone, 0}};
  PairBoards(single);
  EXPECT_EQ(single[0].partner, kNone);
}

}  // namespace
}  // namespace suite::matrixstatus
