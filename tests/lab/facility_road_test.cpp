// The facility's whole job as the demonstration shows it (scripts/facility-road --more): STUDIO
// edited in orin and compiled, activated by the control center onto its active/standby pair in
// the namespace lab, a take at the crosspoint and in the matrix status server's events, a
// failover with the crosspoints kept and a take after it, a restart of both boards that keeps
// the last answered take, and a changed set activated again. The road stops at the first step
// that fails and says why; each step is asserted here from what the programs said and from the
// suite's files the road leaves.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/lab/LabRun.h"

namespace fs = std::filesystem;

namespace {

using lab::ReadFile;
using lab::RunCommand;

TEST(FacilityRoad, EditCompileActivateTakeFailoverRestartAndReactivate) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  const fs::path work = fs::temp_directory_path() / ("rcfacility-" + std::to_string(::getpid()));
  fs::remove_all(work);
  // Every wait of the road is on a line its programs print or a board's state, bounded only
  // against a hang (minutes at most).
  const auto road = RunCommand(std::string(LAB_SOURCE_DIR) + "/scripts/facility-road --more " + LAB_BUILD_DIR + " " +
                               work.string());
  ASSERT_EQ(road.code, 0) << road.out;
  const std::string& out = road.out;
  const auto expect = [&](const std::string& what) { EXPECT_NE(out.find(what), std::string::npos) << what << "\n" << out; };
  // 1-2: the editor's save and the compile, the new name in the compiled set.
  expect("Errors: 0.  Warnings: 0.");
  expect("Errors = 0");
  expect("STAGE1");
  // 3: the selection, a BOOTP reply per board, the set loaded and the pair formed.
  expect("selectSetComplete (success = 1)");
  expect("Bootp reply sent to 10.10.1.20 00000A0A010B");
  expect("Bootp reply sent to 10.10.1.21 00000A0A010D");
  expect("front panel \"MASTER, ACTIVE\"");
  expect("front panel \"SLAVE, IDLE (partner active)\"");
  // 4: CAM4 (physical input 7) on STAGE1 (physical output 1), and the status server's event
  // (output 0, input 6, level 0).
  expect("board 1 matrixShow 1,1,1: output 1 input 7");
  expect("RouterStatusChanged 0 0 6 0 ");
  expect("event-log database, table \"Router Status\" (date|output|level|input|response): ");
  expect("|0|0|6|0\n");
  // 5: the standby active with the same crosspoint, then CAM3 (physical 3) taken there.
  expect("board 2 front panel: \"SLAVE, ACTIVE\"");
  expect("board 2 matrixShow 1,1,1: output 1 input 7");
  expect("board 2 matrixShow 1,1,1: output 1 input 3");
  expect("RouterStatusChanged 0 0 2 0 ");
  expect("|0|0|2|0\n");
  // 5b: after both restarted, the board active last is active again with the last take.
  expect("board 2 \"SLAVE, ACTIVE\", board 1 \"MASTER, IDLE (partner active)\"; board 2 matrixShow 1,1,1: output 1 input 3");
  // 5c: both boards loaded the changed set.
  expect("board 1: Configuration successfully loaded; configShow 1,3 names STAGE2");
  expect("board 2: Configuration successfully loaded; configShow 1,3 names STAGE2");
  expect("everything stopped");

  // The suite's own records: the transfer server sent both boards' set files, the status
  // server's listener heard both takes, the saved and compiled set hold the last name.
  const std::string transfers = ReadFile(work / "transfers.txt");
  EXPECT_NE(transfers.find("path = \"active/0A010B.cfg\""), std::string::npos) << transfers;
  EXPECT_NE(transfers.find("path = \"active/0A010D.cfg\""), std::string::npos) << transfers;
  const std::string status = ReadFile(work / "status.txt");
  EXPECT_NE(status.find("RouterStatusChanged 0 0 6 0 1 "), std::string::npos) << status;
  EXPECT_NE(status.find("RouterStatusChanged 0 0 2 0 1 "), std::string::npos) << status;
  const auto dump = RunCommand(std::string(LAB_BUILD_DIR) + "/Orin/crvtabs32/cfgdump " +
                               (work / "root" / "Comp" / "STUDIO.cfg").string() + " --outputs");
  EXPECT_NE(dump.out.find("STAGE2"), std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.find("STAGE1"), std::string::npos) << dump.out;
  if (!HasFailure() && !std::getenv("SUITELAB_KEEP"))
    fs::remove_all(work);
}

}  // namespace
