#include "Orin/crvtabs32/SetDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/test/RouterSet.h"

namespace suite::crvtabs {
namespace {

using SetDumpTest = test::RouterSetTest;

TEST_F(SetDumpTest, ListsBoardsSwitchersAndATiePath) {
  CompositeFile file(path_.string());
  std::ostringstream out;
  SetDump dump(file, out);
  dump.Lists();
  dump.Boards();
  dump.Switchers();
  path_info tie;
  tie.physicalInput = 19;
  tie.destinationLevel = 2;
  dump.TiePath(tie);
  const std::string text = out.str();
  // The header of a hand-made set carries the CRC of its contents.
  EXPECT_NE(text.find("(matches)"), std::string::npos) << text;
  EXPECT_NE(text.find("lists: 15"), std::string::npos) << text;
  EXPECT_NE(text.find("  NETWORKD            36  CRC 0x"), std::string::npos) << text;
  EXPECT_NE(text.find("FRAME1    type E  redundant  address 0A 0B C0 A8 01 0F"), std::string::npos) << text;
  EXPECT_NE(text.find("SW2       VIDEO     board 2563"), std::string::npos) << text;
  EXPECT_NE(text.find("tie-line path: group 0 line 3: physical output 60 on level 1 -> physical input 19 on level 2"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("ABCDEF"), std::string::npos) << "passwords are not shown";
}

TEST_F(SetDumpTest, TheProgramReportsBadFilesAndArguments) {
  // Tests run in this library's build folder, beside the program.
  const std::string program = (std::filesystem::current_path() / "cfgdump").string();
  const auto damaged = root_ / "damaged.cfg";
  auto bytes = test::routerSet();
  bytes.resize(bytes.size() - 10);
  test::writeFile(damaged, bytes);
  // Whole and readable, but one byte of a board name changed after the CRC was written.
  const auto altered = root_ / "altered.cfg";
  bytes = test::routerSet();
  const std::string name = "FRAME1";
  const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  at[5] = '9';
  test::writeFile(altered, bytes);
  struct Case {
    std::string arguments;
    int exitCode;
  };
  const Case cases[] = {
      {path_.string() + " --boards --switchers --inputs --outputs --paths --tie-output 47:1", 0},
      {damaged.string(), 1},
      {altered.string(), 1},
      {(root_ / "missing.cfg").string(), 1},
      {path_.string() + " --tie-input 19", 2},
      {path_.string() + " --everything", 2},
  };
  for (const auto& c : cases) {
    const int status = std::system((program + " " + c.arguments + " >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.arguments;
  }
  // The altered set is still printed, then refused with the reason.
  const auto said = root_ / "said.txt";
  const int status = std::system((program + " " + altered.string() + " >/dev/null 2>" + said.string()).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const auto text = test::readFile(said);
  EXPECT_NE(std::string(text.begin(), text.end()).find("the file's CRC differs from its contents"), std::string::npos);
}

TEST_F(SetDumpTest, TheSampleSetIsTheHandMadeRouterSet) {
  const auto sample = std::filesystem::path(std::getenv("CORVANE_SOURCE_DIR")) / "Orin/crvtabs32/test/data/ROUTER.cfg";
  EXPECT_EQ(test::readFile(sample), test::routerSet()) << sample;
}

}  // namespace
}  // namespace suite::crvtabs
