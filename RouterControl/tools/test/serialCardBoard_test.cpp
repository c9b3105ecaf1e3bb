// End to end: a board made by scripts/two-router-board from the two-router set boots its
// emulated serial-processor card from the programs the set builder wrote, and the card's
// channels answer from the board shell.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "RouterControl/core/testing/programRun.h"

namespace {

namespace fs = std::filesystem;
using rc::test::RunCommand;

class SerialCardBoard : public ::testing::Test {
 protected:
  fs::path parent = fs::path(::testing::TempDir()) / ("rc_serial_board_" + std::to_string(::getpid()));
  fs::path board = parent / "b1";
  void SetUp() override { fs::remove_all(parent); }
  void TearDown() override { fs::remove_all(parent); }

  std::pair<std::string, int> MakeBoard() {
    return RunCommand(std::string(SOURCE_ROOT) + "/scripts/two-router-board " + board.string() + " " BUILD_ROOT " 2>&1");
  }
  std::pair<std::string, int> Shell(const std::string& input) {
    const fs::path in = parent / "shell.in";
    std::ofstream(in) << input;
    return RunCommand(std::string(ROUTERCONTROL_BINARY) + " --board " + board.string() +
               " --virtual-time --exit-on-eof < " + in.string() + " 2>&1");
  }
};

TEST_F(SerialCardBoard, SetBuiltBoardBootsItsCardAndAnswersOnEveryChannel) {
  auto [made, madeCode] = MakeBoard();
  ASSERT_EQ(madeCode, 0) << made;
  for (const char* file : {"cf_loadr.sfa", "cf_loadr.bin", "cf_seril.sfa", "cf_seril.bin", "RTRU.sfa", "RTRU.bin"}) {
    EXPECT_TRUE(fs::is_regular_file(board / "ata0" / file)) << file;
  }
  EXPECT_EQ(fs::file_size(board / "ata0" / "cf_loadr.sfa"), 100u);

  auto [out, code] = Shell(
      "tickAdvance 300\nserialShow\ninfoChannelShow\nmsgTest 42,0\ndpmShow 0,1\nserialMetricsShow 0,0\n"
      "controlChannelShow\n");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("0 - Rev 0x12  I/O Base @ 0x240  DPRAM Address @ 0xa4000"), std::string::npos) << out;
  EXPECT_NE(out.find("Read interrupts 1,"), std::string::npos) << "the card's \"Ready.\" was read:\n" << out;
  EXPECT_NE(out.find("value = 42 = 0x2a"), std::string::npos) << "the card answered 42:\n" << out;
  for (const char* area : {" Serial Channel  In  0xA4000     4094", "   Info Channel  In  0xA6000     2046",
                           "Control Channel  In  0xA7000     2046", "                Out  0xA7800     2046"}) {
    EXPECT_NE(out.find(area), std::string::npos) << area << "\n" << out;
  }
  EXPECT_NE(out.find("Metrics for serial card 0"), std::string::npos) << out;
  EXPECT_NE(out.find("     1    0:       RTRU   38400"), std::string::npos) << "port 0 open:\n" << out;
  for (const char* shown : {"loader started              = yes 1", "protocols started           = yes",
                            "No Protocol Load Errors."}) {
    EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
  }
  EXPECT_EQ(out.find("Event 76"), std::string::npos) << out;
  EXPECT_EQ(out.find("Unable to get metrics"), std::string::npos) << out;
}

}  // namespace
