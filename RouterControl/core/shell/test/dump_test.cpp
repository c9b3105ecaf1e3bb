#include "RouterControl/core/shell/dump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "RouterControl/core/shell/maintenanceCommands.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

class DumpTest : public test::BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    maintenanceCommandsAdd();
    std::ofstream(Aux("TWENTY.BIN"), std::ios::binary) << "0123456789abcdef\x01XYZ";
  }
  // Runs a shell line whose questions are answered from `answers`, one line each.
  std::string Execute(const std::string& line, std::vector<std::string> answers = {}) {
    test::CapturedOutput out;
    std::size_t next = 0;
    rtos::Shell::instance().execute(line, out.File(), [&](std::string& answer) {
      if (next == answers.size())
        return false;
      answer = answers[next++];
      return true;
    });
    return out.Text();
  }
};

constexpr const char* kTwentyBytes =
    "\n  0: 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66 0123456789abcdef"
    "\n 10: 01 58 59 5a  XYZ\n";

TEST_F(DumpTest, DumpsEachFileFromOffsetZero) {
  EXPECT_EQ(Execute("dump \"/ata1/TWENTY.BIN\""), std::string(kTwentyBytes) + "value = 0 = 0x0\n");
  EXPECT_EQ(Execute("dump \"/ata1/TWENTY.BIN\""), std::string(kTwentyBytes) + "value = 0 = 0x0\n");
}

TEST_F(DumpTest, AsksForTheFilesOnTheShellStream) {
  const std::string text = Execute("dump", {"/ata1/TWENTY.BIN", "/ata1/OUT.TXT"});
  EXPECT_NE(text.find("\nDump what file?  :\nTo file?  :"), std::string::npos);
  std::ifstream in(Aux("OUT.TXT"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kTwentyBytes);

  EXPECT_EQ(Execute("dump", {""}), "\nDump what file?  :value = 0 = 0x0\n");
}

TEST_F(DumpTest, AFileThatCannotBeReadOrWrittenIsSaidAndAnsweredMinusOne) {
  struct Case {
    const char* line;
    const char* said;
  };
  const Case cases[] = {
      {"dump \"/ata1/NONE\"", "Input file /ata1/NONE not found.\n"},
      {"dump \"/etc/passwd\"", "Input file /etc/passwd is not on the board's disks.\n"},
      {"dump \"/ata1/TWENTY.BIN\", \"/ata1/NODIR/X\"", "Unable to open output file /ata1/NODIR/X.\n"},
      {"dump \"/ata1/TWENTY.BIN\", \"/tmp/X\"", "Unable to open output file /tmp/X.\n"},
  };
  for (const Case& c : cases) {
    const std::string text = Execute(c.line);
    EXPECT_NE(text.find(c.said), std::string::npos) << c.line << ":\n" << text;
    EXPECT_NE(text.find("value = -1 = "), std::string::npos) << c.line << ":\n" << text;
  }
}

}  // namespace
}  // namespace rc
