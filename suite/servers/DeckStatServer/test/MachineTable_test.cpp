// The machine tables and the machines' status reports, typed from their layout.
#include "suite/servers/DeckStatServer/MachineTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "suite/lib/CorvaneSocket/messages/RCStatus.h"

namespace suite::deckstat {
namespace {

using Bytes = std::vector<std::uint8_t>;
using suite::socket::MachineState;
using suite::socket::RCStatus;

// A report of `machine` (source code 12288 + machine, to the group 0x8052) whose status byte
// is present: 0 off, 2 remote with the transport byte 'C', playing.
Bytes Report(int machine, bool play) {
  const auto code = static_cast<std::uint16_t>(12288 + machine);
  Bytes d(34, 0);
  d[1] = 24;
  d[2] = static_cast<std::uint8_t>(code >> 8);
  d[3] = static_cast<std::uint8_t>(code);
  d[5] = 13;
  d[7] = 1;
  d[8] = 0x80;
  d[9] = 0x52;
  d[10] = 0x80;
  d[12] = 0x70;
  d[13] = 2;
  d[14] = play ? 0x90 : 0x80;  // status present; with play, the transport too
  d[26] = play ? 'C' : 0;
  d[32] = play ? 2 : 0;
  return d;
}

TEST(MachineTable, ReportsThatChangeAMachineAreStoredAndTold) {
  RCStatus::Clear();
  const auto off = static_cast<std::uint16_t>(MachineState::Off), play = static_cast<std::uint16_t>(MachineState::Play);
  MachineTable t(4);
  EXPECT_EQ(t.state(0), 0);
  EXPECT_EQ(t.time(0), 0u);
  struct Case {
    const char* what;
    Bytes datagram;
    std::uint64_t time;
    bool told;
    int machine;
    std::uint16_t state;
    std::uint64_t toldTime;
    const char* refused;
  } cases[] = {
      {"machine 3 turns off", Report(3, false), 100, true, 3, off, 100, ""},
      {"the same state again", Report(3, false), 200, false, 0, 0, 0, ""},
      {"machine 3 plays", Report(3, true), 300, true, 3, play, 300, ""},
      {"machine 9 of 4: told with the time of receipt", Report(9, true), 400, true, 9, play, 400, ""},
      {"a source outside the machines", Report(-1, true), 500, false, 0, 0, 0, ""},
      {"33 bytes", Bytes(33, 0), 600, false, 0, 0, 0, "x"},
  };
  for (const auto& c : cases) {
    std::string refused;
    auto change = t.OnReport(c.datagram, c.time, &refused);
    EXPECT_EQ(change.has_value(), c.told) << c.what;
    EXPECT_EQ(refused.empty(), std::string(c.refused).empty()) << c.what;
    if (change && c.told) {
      EXPECT_EQ(change->machine, c.machine) << c.what;
      EXPECT_EQ(change->state, c.state) << c.what;
      EXPECT_EQ(change->time, c.toldTime) << c.what;
    }
  }
  EXPECT_EQ(t.state(3), play);
  EXPECT_EQ(t.time(3), 300u);

  // A new table (the next first component) while the decoder still remembers machine 3
  // playing: its next report of the same state is a change for the table.
  MachineTable next(4);
  auto change = next.OnReport(Report(3, true), 700, nullptr);
  ASSERT_TRUE(change);
  EXPECT_EQ(next.state(3), play);
  EXPECT_EQ(next.time(3), 700u);
  EXPECT_FALSE(next.OnReport(Report(3, true), 800, nullptr));
  RCStatus::Clear();
}

}  // namespace
}  // namespace suite::deckstat
