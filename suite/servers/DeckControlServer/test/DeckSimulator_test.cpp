#include "suite/servers/DeckControlServer/DeckSimulator.h"

#include <gtest/gtest.h>

#include "suite/lib/failure/Check.h"

namespace suite::deckcontrol {
namespace {

using suite::common::FailureText;

class Simulator : public ::testing::Test {
 protected:
  double now_ = 1000.0;
  DeckSimulator sim_{{"VTR1", "VTR2", "VTR3"}, [this] { return now_; }};
  static constexpr std::uint32_t kPanel = 7, kOther = 8;

  TimeCode read(int machine) {
    std::vector<DeckStatus> ignored;
    return sim_.ReadTimeCode(machine, kPanel, ignored);
  }
  static std::string kinds(const std::vector<DeckStatus>& statuses) {
    std::string s;
    for (const auto& st : statuses)
      s += std::to_string(st.kind) + (st.kind == 7 ? std::string(1, static_cast<char>(st.value1)) : "") + "/" +
           std::to_string(st.value2) + " ";
    return s;
  }
};

TEST_F(Simulator, OneLinkPerMachineAndNoneWithoutTheLinkageMaster) {
  ASSERT_EQ(sim_.Link(1, kPanel).at(0).kind, 1);
  EXPECT_THROW(sim_.Link(1, kOther), FailureText) << "linked by another panel";
  EXPECT_EQ(sim_.Link(1, kPanel).size(), 1u) << "the panel that holds it may ask again";
  EXPECT_THROW(sim_.Release(1, kOther), FailureText);
  EXPECT_THROW(sim_.Command(1, kOther, 2, 0), FailureText);
  EXPECT_EQ(sim_.Release(1, kPanel).at(0).kind, 0);
  EXPECT_EQ(sim_.Link(1, kOther).at(0).owner, kOther);

  sim_.SetLinkageMaster(false);
  EXPECT_THROW(sim_.Link(0, kPanel), FailureText);
  EXPECT_FALSE(sim_.Machine(0).linked);
  sim_.SetLinkageMaster(true);
  EXPECT_NO_THROW(sim_.Link(0, kPanel));

  sim_.DropOwner(kOther);
  EXPECT_FALSE(sim_.Machine(1).linked);
}

TEST_F(Simulator, TheTimeCodeRunsWithTheTransport) {
  sim_.Link(0, kPanel);
  EXPECT_EQ(read(0), (TimeCode{0, 0, 0, 0}));
  sim_.Command(0, kPanel, 2, 0);
  now_ += 61.5;  // 1 minute 1 second 15 frames of play
  EXPECT_EQ(read(0), (TimeCode{0, 1, 1, 15}));
  sim_.Command(0, kPanel, 3, 0);
  now_ += 100;
  EXPECT_EQ(read(0), (TimeCode{0, 1, 1, 15})) << "stopped";
  // Shuttle at -40 (four times play speed backwards): 2 s go back 8 s.
  sim_.Command(0, kPanel, 6, -40 * (1 << 24));
  EXPECT_EQ(sim_.Machine(0).transport, Transport::Shuttle);
  now_ += 2;
  EXPECT_EQ(read(0), (TimeCode{0, 0, 53, 15}));
  // Rewind past 00:00:00:00 wraps to the end of the day.
  sim_.Command(0, kPanel, 4, 0);
  now_ += 10;
  EXPECT_EQ(read(0), (TimeCode{23, 57, 33, 15}));
}

TEST_F(Simulator, StatusesOfCommandsAndReads) {
  sim_.Link(2, kPanel);
  struct Case {
    int command;
    std::int32_t parameter;
    std::string statuses;
  };
  const Case cases[] = {
      {2, 0, "7C/0 4/0 5/0 "},
      {10, 0, "7C/0 4/0 5/1 "},
      {11, 0, "7C/0 4/0 5/0 "},
      {12, 0, "7X/0 4/1 5/0 "},
      {4, 0, "7F/0 6/128 4/0 5/0 "},
      {5, 0, "7F/0 6/0 4/0 5/0 "},
      {6, 50 << 24, "7F/0 6/0 4/0 5/0 "},
      {6, -(50 << 24), "7F/0 6/128 4/0 5/0 "},
      {9, 0, "7N/0 4/0 5/0 "},
      {3, 0, "7A/0 4/0 5/0 "},
      {8, 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kinds(sim_.Command(2, kPanel, c.command, c.parameter)), c.statuses) << c.command;

  std::vector<DeckStatus> out;
  sim_.ReadTimeCode(2, kPanel, out);
  sim_.ReadTimeCode(2, kPanel, out);
  ASSERT_EQ(out.size(), 1u) << "a time code is told once until it changes";
  EXPECT_EQ(out[0].kind, 3);
}

TEST_F(Simulator, BadRequestsAndFaultsAreRefused) {
  sim_.Link(0, kPanel);
  EXPECT_THROW(sim_.Link(3, kPanel), FailureText);
  EXPECT_THROW(sim_.Link(-1, kPanel), FailureText);
  for (int command : {0, 1, 7, 13, -3}) EXPECT_THROW(sim_.Command(0, kPanel, command, 0), FailureText) << command;
  EXPECT_THROW(sim_.Command(0, kPanel, 6, 2000000000), FailureText);
  EXPECT_EQ(sim_.Machine(0).transport, Transport::Stop) << "a refused command changes nothing";
  EXPECT_THROW(sim_.SetFault(0, "melt", true), FailureText);

  sim_.SetFault(0, "fail-timecode", true);
  EXPECT_THROW(read(0), FailureText);
  sim_.SetFault(0, "fail-timecode", false);
  EXPECT_NO_THROW(read(0));

  sim_.SetFault(0, "drop-release", true);
  EXPECT_TRUE(sim_.Release(0, kPanel).empty()) << "the release is not told";
  EXPECT_FALSE(sim_.Machine(0).linked) << "but the link has gone";
}

}  // namespace
}  // namespace suite::deckcontrol
