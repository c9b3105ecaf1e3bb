#include "suite/lib/CorvaneSocket/messages/RCStatus.h"

#include "formats/lanEnvelope.h"
#include "suite/lib/CorvaneSocket/SocketError.h"

#include <gtest/gtest.h>

#include <vector>

namespace suite::socket {
namespace {

using Bytes = std::vector<std::uint8_t>;
using enum MachineState;

constexpr std::uint32_t kStatus = 1u << 31, kSpeed = 1u << 30, kTransport = 1u << 28, kRecord = 1u << 26,
                        kStop = 1u << 24;

struct Report {
  std::uint16_t sourceCode = 12288 + 5;
  std::uint32_t present = 0;
  std::uint8_t status = 0, speed = 0, transport = 0, cue = 0, stop = 0;
  std::uint8_t record[3] = {0, 0, 0};

  Bytes bytes() const {
    Bytes d(34, 0);
    formats::LanEnvelope{24, sourceCode, 13, 0x0001, 0x8052}.encode(std::span(d).first<10>());
    d[10] = 0x80, d[12] = 112, d[13] = 2;
    formats::writeBigEndian32(&d[14], present);
    d[18] = stop, d[20] = record[0], d[21] = record[1], d[22] = record[2];
    d[26] = transport, d[27] = cue, d[29] = speed, d[32] = status;
    return d;
  }
};

class RCStatusTest : public ::testing::Test {
 protected:
  void SetUp() override { RCStatus::Clear(); }
  void TearDown() override { RCStatus::Clear(); }

  // Decodes one report; returns its state and whether it changed.
  static std::pair<MachineState, bool> decode(const Report& r) {
    const Bytes d = r.bytes();
    RCStatus status(d);
    const MachineState state = status.GetMachineState();
    return {state, status.StateChanged()};
  }
};

TEST_F(RCStatusTest, MachineNumberComesFromTheSourceCode) {
  struct Case {
    std::uint16_t code;
    int machine;
  };
  const Case cases[] = {{12288, 0}, {12288 + 5, 5}, {16383, 4095}, {12287, -1}, {16384, -1}};
  for (const Case& c : cases) {
    Report r;
    r.sourceCode = c.code;
    const Bytes d = r.bytes();
    EXPECT_EQ(RCStatus(d).GetMachineNumber(), c.machine) << c.code;
  }
}

TEST_F(RCStatusTest, ReportsMergeIntoTheLastStateOfTheirMachine) {
  EXPECT_EQ(decode(Report{}), std::make_pair(Unknown, false));  // nothing present yet
  Report off;
  off.present = kStatus;
  EXPECT_EQ(decode(off), std::make_pair(Off, true));
  EXPECT_EQ(decode(off), std::make_pair(Off, false));

  // Remote again, playing: then only the record bytes change, and the transport stays 'C'.
  Report play;
  play.present = kStatus | kTransport;
  play.status = 2, play.transport = 'C';
  EXPECT_EQ(decode(play), std::make_pair(Play, true));
  Report recording;
  recording.present = kRecord;
  recording.record[1] = 0x10;
  EXPECT_EQ(decode(recording), std::make_pair(Record, true));
  EXPECT_EQ(RCStatus::GetMachineState(5), Record);
  EXPECT_EQ(RCStatus::GetMachineStateString(5), "Record");
  EXPECT_EQ(RCStatus::GetMachineState(6), Unknown);
}

TEST_F(RCStatusTest, TransportLetterDecidesTheState) {
  struct Case {
    std::uint8_t transport, speed, cue, stop;
    MachineState state;
  };
  const Case cases[] = {
      {'A', 0, 0, 0, Stop},           {'A', 0, 0, 1, StopReady},     {'B', 0, 0, 0, VariablePlay},
      {'F', 0, 0, 0, Still},          {'F', 127, 0, 0, FastForward}, {'F', 128, 0, 0, Rewind},
      {'F', 200, 0, 0, ShuttleMinus}, {'F', 20, 0, 0, ShuttlePlus},  {'N', 0, 0, 0, Cueing},
      {'N', 0, 1, 0, Cued},           {'X', 0, 0, 0, Eject},
  };
  for (const Case& c : cases) {
    RCStatus::Clear();
    Report r;
    r.present = kStatus | kTransport | kSpeed | kStop;
    r.status = 2, r.transport = c.transport, r.speed = c.speed, r.cue = c.cue, r.stop = c.stop;
    EXPECT_EQ(decode(r).first, c.state) << c.transport << " " << int(c.speed);
  }
  // Letters and bytes that decide nothing keep the earlier state.
  Report unknownLetter;
  unknownLetter.present = kTransport;
  unknownLetter.transport = 'Q';
  EXPECT_EQ(decode(unknownLetter), std::make_pair(Eject, false));
}

TEST_F(RCStatusTest, RefusesDatagramsThatAreNotOneReport) {
  const Bytes good = Report{}.bytes();
  for (std::size_t size : {0u, 13u, 33u, 35u, 1500u}) {
    Bytes d = good;
    d.resize(size, 0);
    EXPECT_THROW(RCStatus{d}, SocketException) << size;
  }
  EXPECT_NO_THROW(RCStatus{good});
}

}  // namespace
}  // namespace suite::socket
