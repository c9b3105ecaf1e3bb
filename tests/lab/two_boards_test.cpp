// Two boards of the namespace lab, each a frame of its own, driven by scripts/lab two-boards.
// Its own program, run alone: the script lets the boards' first hallos and sweeps pass with fixed
// settles (a board's readiness for them shows nowhere it could wait on).

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/lab/LabRun.h"

namespace {

using lab::Count;
using lab::Result;
using lab::RunCommand;

// Boards 1 and 2 of the two-router set, each a frame of its own: a take on level 2 (board 2's)
// asked of board 1 over ES on the LAN goes over the legacy link, is switched on board 2, and its
// status comes back to board 1 in board 2's broadcast; board 2's first sweep after a restart
// sends it again.
TEST(TwoBoards, ATakeOnTheOtherBoardsLevelIsSwitchedThereAndItsStatusComesBack) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  const Result r = RunCommand("timeout 280 " + std::string(LAB_SCRIPT) + " " + LAB_BUILD_DIR + " two-boards");
  if (r.code != 0 && r.out.find("netns") != std::string::npos)
    GTEST_SKIP() << "network namespaces cannot be made here: " << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("00000000: 0100 0300 0300 0000 0007 00"), std::string::npos) << "acknowledged\n" << r.out;
  EXPECT_NE(r.out.find("level 2: output input frame\n      3     7 "), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "0x0001 0007 IN7      0003 OUT3     0003 DESK3"), 2u) << r.out;
  EXPECT_NE(r.out.find("Logical Refreshes sent ----------------------"), std::string::npos) << r.out;
}

}  // namespace
