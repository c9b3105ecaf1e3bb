// The facility's whole job as the demonstration shows it (scripts/facility-road --more): STUDIO
// edited in orin and compiled, activated by the control center onto its active/standby pair in
// the namespace lab and shown good by CardWatch; takes through the router control server, by ES
// over the LAN, by TNP, by the X-Y soft panel and by the serial panel SERDESK on the pseudo-terminal
// of the board's serial port 7, each at the crosspoint, in the matrix status
// server's events and in the event-log database; a failover with the crosspoints kept and a take
// after it, a restart of both boards that keeps the last answered takes, and a changed set
// activated again, which the boards and CardWatch show. The road stops at the first step that
// fails and says why; each step is asserted here from what the programs said and from the
// suite's files the road leaves.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/lab/LabRun.h"

namespace fs = std::filesystem;

namespace {

using lab::ReadFile;
using lab::RunCommand;

// Runs the road by `command` and waits for its end: `expect` then asserts a text it printed.
struct Road {
  explicit Road(const std::string& command) : run(RunCommand(command)) {}
  void expect(const std::string& what) const {
    EXPECT_NE(run.out.find(what), std::string::npos) << what << "\n" << run.out;
  }
  decltype(RunCommand(std::string())) run;
};

TEST(FacilityRoad, EditCompileActivateTakeFailoverRestartAndReactivate) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  const fs::path work = fs::temp_directory_path() / ("rcfacility-" + std::to_string(::getpid()));
  fs::remove_all(work);
  // Every wait of the road is on a line its programs print or a board's state, bounded only
  // against a hang (minutes at most).
  const Road road(std::string(LAB_SOURCE_DIR) + "/scripts/facility-road --more " + LAB_BUILD_DIR + " " + work.string());
  ASSERT_EQ(road.run.code, 0) << road.run.out;
  const auto expect = [&](const std::string& what) { road.expect(what); };
  // 1-2: the editor's save and the compile, the new name and the soft panels in the compiled set.
  expect("Errors: 0.  Warnings: 0.");
  expect("Errors = 0");
  expect("cfgdump: output      0  STAGE1 ");
  expect("cfgdump: panel 7  SOFT1     board 0 port 65535  model CP-ESLAN  sets SOFTIN / SOFTOUT / SOFTLVL");
  expect("cfgdump: panel 9  TNPDESK   board 0 port 65535  model NP-LAN  sets TNPIN / TNPOUT / TNPLVL");
  expect("cfgdump: panel 10  SOFT2     board 2 port 65535  model CP-ESLAN  sets SOFTIN / SOFTOUT / SOFTLVL");
  // 3: the selection, a BOOTP reply per board, the set loaded and the pair formed; CardWatch's
  // rows of the three boards good, each in the board's own state (CTRLB a frame of its own).
  expect("selectSetComplete (success = 1)");
  expect("Bootp reply sent to 10.10.1.20 00000A0A010B");
  expect("Bootp reply sent to 10.10.1.21 00000A0A010D");
  expect("Bootp reply sent to 10.10.1.22 00000A0A010C");
  expect("front panel \"MASTER, ACTIVE\"");
  expect("front panel \"SLAVE, IDLE (partner active)\"");
  expect("CardWatch: CTRLA | status Active-Auto (good) | app CRC ");
  expect("CardWatch: CTRLA-R | status Standby-Auto (good) | app CRC ");
  expect("CardWatch: CTRLB | status Active-Auto (good) | app CRC ");
  // 4: each take at its crosspoint (a logical number n is the physical n + 1), as the status
  // server's event (output, input, level 0, the requesting panel: 0 the PC, 7 SOFT1 (by ES, and
  // GridPanel on SOFT1's sets), 8 SERDESK, 9 TNPDESK, 10 SOFT2 on CTRLB, response 0) and as the
  // event log's row (output|level|input|panel|response).
  struct Take {
    const char* crosspoint;
    const char* event;
    const char* row;
  };
  const Take takes[] = {
      {"board 1 matrixShow 1,1,1: output 1 input 7", "RouterStatusChanged 0 0 6 0 1 0 0 ", "|0|0|6|0|0\n"},
      {"board 1 matrixShow 1,3,1: output 3 input 3", "RouterStatusChanged 0 2 2 0 1 7 0 ", "|2|0|2|7|0\n"},
      {"board 1 matrixShow 1,2,1: output 2 input 2", "RouterStatusChanged 0 1 1 0 1 9 0 ", "|1|0|1|9|0\n"},
      // The soft panel takes as the panel of the set whose sets it shows: SOFT1, 7.
      {"board 1 matrixShow 1,4,1: output 4 input 4", "RouterStatusChanged 0 3 3 0 1 7 0 ", "|3|0|3|7|0\n"},
      {"board 1 matrixShow 1,1,1: output 1 input 1", "RouterStatusChanged 0 0 0 0 1 8 0 ", "|0|0|0|8|0\n"},
      {"board 1 matrixShow 1,4,1: output 4 input 6", "RouterStatusChanged 0 3 5 0 1 10 0 ", "|3|0|5|10|0\n"},
      {"board 2 matrixShow 1,1,1: output 1 input 5", "RouterStatusChanged 0 0 4 0 1 0 0 ", "|0|0|4|0|0\n"},
  };
  for (const Take& t : takes) {
    expect(t.crosspoint);
    expect(t.event);
    expect(t.row);
  }
  // ES: the association answered with the board's one ES LAN device, the take acknowledged by
  // a datagram without data; TNP: the take answered ER 00; the soft panel's tile followed.
  expect("ES association of device 1 answered: 01000100014553000100070c000101000102 ");
  expect("ES take 01 00 01 00 01 45 53 00 02 00 07 42 00 00 00 02 00 02 acknowledged: 0100010001455300020000 ");
  // Across frames: STUDIO AUDIOR, CTRLB's, follows VIDEO; the ES take on VIDEO alone switches it
  // on CTRLB, and so does the take on VIDEO alone that SOFT2 asks of CTRLB; the status server
  // hears AUDIOR's status (level 2) of both.
  expect("CTRLB (board 3) matrixShow 3,3,1: output 3 input 3 (AUDIOR follows VIDEO across frames)");
  expect("RouterStatusChanged 0 2 2 2 1 7 0 ");
  expect("ES association of device 2 answered by CTRLB: 0100020002455300010007");
  expect("acknowledged by CTRLB: 0100020002455300040000");
  expect("CTRLB (board 3) matrixShow 3,4,1: output 4 input 6 (AUDIOR follows VIDEO across frames)");
  expect("board 3: Configuration successfully loaded; Version: STUDIO ");
  expect("RouterStatusChanged 0 3 5 2 1 ");
  expect("answered <N0ER 00 TI ");
  expect("GridPanel: the tile of REC1 shows \"VTR 1\"");
  // The serial card's protocols started, and the serial panel's frame acknowledged on its line
  // by the frame 02 00 00.
  expect("board 1 serialChannelShow 1: protocols started = yes");
  expect("panel frame 02 01 09 01 42 00 00 0000 0000 02 B1 acknowledged: 020000\n");
  // 5: the standby active with the same crosspoints, then BARS taken there.
  expect("board 2 front panel: \"SLAVE, ACTIVE\"");
  expect("board 1 before, matrixShow 1,1,4 (output:input): 1:1 2:2 3:3 4:6\n");
  expect("board 2 after,  matrixShow 1,1,4 (output:input): 1:1 2:2 3:3 4:6 ");
  // 5b: after both restarted, the board active last is active again with the last takes.
  expect(
      "board 2 \"SLAVE, ACTIVE\", board 1 \"MASTER, IDLE (partner active)\"; board 2 matrixShow 1,1,1: output 1 input "
      "5");
  expect("board 2 matrixShow 1,1,4 (output:input): 1:5 2:2 3:3 4:6\n");
  // 5c: suitectl's SelectSet returned at the selection's end, the boards told by the control
  // center; both boards loaded the changed set, and CardWatch shows its configuration CRC.
  expect("suitectl: SelectSetComplete True");
  expect("board 1: Configuration successfully loaded; configShow 1,3 names STAGE2");
  // 5c: the event log began a new file with the changed set's names at the second activation.
  expect("event-log database: a new file whose \"Output Names\" hold STAGE2");
  expect("board 2: Configuration successfully loaded; configShow 1,3 names STAGE2");
  expect("CardWatch: both boards' configuration CRC ");
  expect("everything stopped");

  // The suite's own records: the transfer server sent both boards' set files, the status
  // server's listener heard the takes, the saved and compiled set hold the last name.
  const std::string transfers = ReadFile(work / "transfers.txt");
  EXPECT_NE(transfers.find("path = \"active/0A010B.cfg\""), std::string::npos) << transfers;
  EXPECT_NE(transfers.find("path = \"active/0A010D.cfg\""), std::string::npos) << transfers;
  const std::string status = ReadFile(work / "status.txt");
  for (const Take& t : takes) EXPECT_NE(status.find(t.event), std::string::npos) << t.event << "\n" << status;
  const auto dump = RunCommand(std::string(LAB_BUILD_DIR) + "/Orin/crvtabs32/cfgdump " +
                               (work / "root" / "Comp" / "STUDIO.cfg").string() + " --outputs");
  EXPECT_NE(dump.out.find("STAGE2"), std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.find("STAGE1"), std::string::npos) << dump.out;

  // CardWatch's rows of the three boards: after the second activation each good with the
  // configuration CRC of the changed set's board files (CTRLA's not the first set's).
  const auto crc = [](const std::string& listing, const std::string& row) {
    const std::regex line(
        "(^|\n)CardWatch: " + row +
        R"( \| status [^|]* \(good\) \| app CRC [0-9A-F]+ \(good\) \| config CRC ([0-9A-F]+) \(good\) \|)");
    std::smatch m;
    return std::regex_search(listing, m, line) ? std::stoi(m[2].str(), nullptr, 16) : -1;
  };
  const std::string first = ReadFile(work / "cardwatch.txt"), second = ReadFile(work / "cardwatch-second-set.txt");
  const auto fileCrc = [&](const char* file) {
    const auto r = RunCommand(std::string(LAB_BUILD_DIR) + "/RouterControl/tools/rccommand crc " +
                              (work / "root" / "active" / file).string());
    return r.code == 0 ? std::stoi(r.out, nullptr, 16) : -2;
  };
  EXPECT_EQ(crc(second, "CTRLA"), fileCrc("0A010B.cfg")) << second;
  EXPECT_EQ(crc(second, "CTRLA-R"), fileCrc("0A010D.cfg")) << second;
  EXPECT_NE(crc(first, "CTRLB"), -1) << first;
  EXPECT_EQ(crc(second, "CTRLB"), fileCrc("0A010C.cfg")) << second;
  EXPECT_NE(crc(first, "CTRLA"), -1) << first;
  EXPECT_NE(crc(first, "CTRLA"), crc(second, "CTRLA")) << first << second;
  // The soft panel's and CardWatch's windows drawn into the road's folder.
  for (const char* picture : {"gridpanel.png", "cardwatch.png", "cardwatch-second-set.png"}) {
    const std::string png = ReadFile(work / picture);
    EXPECT_TRUE(png.size() > 1000 && png.compare(1, 3, "PNG") == 0) << picture;
  }
  if (!HasFailure() && !std::getenv("SUITELAB_KEEP"))
    fs::remove_all(work);
}

// The road of an ordinary user (as root, run as the user nobody): steps 1 and 2 as root's, then
// on loopback the pair of one router frame on virtual time loads the compiled set, the ES, TNP
// and serial panels take at the active board's crosspoints, and the standby takes the frame over with
// them; what needs the boards' own network is named as skipped.
TEST(FacilityRoad, OnLoopbackForAnOrdinaryUser) {
  const fs::path work = fs::temp_directory_path() / ("rcfacility-user-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::path source = LAB_SOURCE_DIR, build = LAB_BUILD_DIR;
  std::string user;
  if (::geteuid() == 0) {
    // The user nobody runs the road in a folder of its own: it reads the build and the sources.
    fs::create_directories(work);
    if (RunCommand("chown nobody " + work.string()).code != 0 || RunCommand("runuser -u nobody -- true").code != 0)
      GTEST_SKIP() << "the user nobody cannot run programs here";
    user = "runuser -u nobody -- ";
    const auto reaches = [&](const fs::path& path) { return RunCommand(user + "test -r " + path.string()).code == 0; };
    if (!reaches(work))
      GTEST_SKIP() << "the user nobody cannot enter " << work.parent_path();
    // A checkout in a folder that other users cannot enter (a home folder of mode 0700): the
    // road runs from the same files linked into its own folder, which nobody can reach.
    if (!reaches(source / "scripts/facility-road") || !reaches(build / "CMakeCache.txt")) {
      const fs::path tree = work / "tree";
      fs::create_directories(tree / "source");
      // Hard links where the files' file system allows (no copy of the build), else copies.
      std::error_code linked;
      fs::create_hard_link(build / "CMakeCache.txt", tree / "probe", linked);
      fs::remove(tree / "probe");
      const std::string copy = linked ? "cp -a " : "cp -al ";
      for (const auto& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name == ".git" || name.starts_with("build") || entry.path() == build)
          continue;
        ASSERT_EQ(RunCommand(copy + entry.path().string() + " " + (tree / "source").string()).code, 0) << entry.path();
      }
      ASSERT_EQ(RunCommand(copy + build.string() + " " + (tree / "build").string()).code, 0);
      source = tree / "source";
      build = tree / "build";
      ASSERT_TRUE(reaches(source / "scripts/facility-road") && reaches(build / "CMakeCache.txt"));
    }
  }
  const std::string command =
      user + (source / "scripts/facility-road").string() + " " + build.string() + " " + (work / "road").string();
  const Road road(command);
  ASSERT_EQ(road.run.code, 0) << road.run.out;
  const auto expect = [&](const std::string& what) { road.expect(what); };
  expect("Errors: 0.  Warnings: 0.");
  expect("Errors = 0");
  expect("cfgdump: panel 9  TNPDESK   board 0 port 65535  model NP-LAN  sets TNPIN / TNPOUT / TNPLVL");
  expect("cfgdump: panel 10  SOFT2     board 2 port 65535  model CP-ESLAN  sets SOFTIN / SOFTOUT / SOFTLVL");
  expect("SKIPPED here: BOOTP from the control center's dnsmasq and TFTP");
  expect("board a: Configuration successfully loaded; Version: STUDIO ");
  expect("; front panel \"MASTER, ACTIVE\"");
  expect("; front panel \"SLAVE, IDLE (partner active)\"");
  expect("ES association of device 1 answered: 01000100014553000100070c000101000102 ");
  expect("ES take 42 00 00 0001 0001 acknowledged: 0100010001455300020000 ");
  expect("board a matrixShow 1,2,1: output 2 input 2");
  expect("from its host 127.0.0.30 to board a's TNP port ");
  expect("answered <N0ER 00 TI ");
  expect("board a matrixShow 1,3,1: output 3 input 3");
  expect("board a serialChannelShow 1: protocols started = yes");
  expect("panel frame 02 01 09 01 42 00 00 0000 0000 02 B1 acknowledged: 020000\n");
  expect("board a matrixShow 1,1,1: output 1 input 1");
  expect("board b front panel: \"SLAVE, ACTIVE\"");
  expect("board a before, matrixShow 1,1,4 (output:input): 1:1 2:2 3:3 4:-\n");
  expect("board b after,  matrixShow 1,1,4 (output:input): 1:1 2:2 3:3 4:- ");
  expect("board b matrixShow 1,1,1: output 1 input 5");
  expect("everything stopped");
  if (!HasFailure() && !std::getenv("SUITELAB_KEEP"))
    fs::remove_all(work);
}

}  // namespace
