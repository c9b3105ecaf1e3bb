// The sample set compiled for a board, end to end: the set edited through the object model as
// a table view commits, saved, compiled by orin-compile into a board file, a routercontrol
// board in virtual time booted from it as CTRLA, and a take through takeprobe that reaches the
// simulated crosspoint. The same for the board folder that scripts/studio-board makes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "Orin/SetCompiler/test/StudioSet.h"
#include "cli/testing/programRun.h"

namespace orin::setcompiler::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// CTRLA's address 10.10.1.11 as the board's own Ethernet address (a board reached by IP).
constexpr const char* kCtrlA = "00:00:0a:0a:01:0b";

std::string Program(const std::string& relative) {
  return (fs::path(CORVANE_BUILD_ROOT) / relative).string();
}

// The number cfgdump prints before a name (a pattern) in one of its sections ("  12  CAM4 ...").
int NumberOf(const std::string& dump, const std::string& section, const std::string& name) {
  const auto at = dump.find(section);
  if (at == std::string::npos)
    return -1;
  std::smatch m;
  const std::string rest = dump.substr(at);
  if (!std::regex_search(rest, m, std::regex("\n +([0-9]+)  " + name + " ")))
    return -1;
  return std::stoi(m[1]);
}

// Boots the board of `board` as CTRLA: its version, then CAM4 to MON3 on STUDIO VIDEO.
void BootAndTake(const fs::path& board, const std::string& takeInput) {
  const auto shown = ::test::Run({Program("RouterControl/app/routercontrol"), "--board", board.string(), "--mac",
                                  kCtrlA, "--virtual-time", "--exit-on-eof"},
                                 "configShow 1,23\n");
  EXPECT_THAT(shown.out, HasSubstr("Version: STUDIO")) << shown.out << shown.err;
  const auto take =
      ::test::Run({Program("RouterControl/tools/takeprobe"), "--board", board.string(), "--mac", kCtrlA}, takeInput);
  EXPECT_EQ(take.code, 0) << take.err;
  EXPECT_THAT(take.out, HasSubstr("frame 1: matrix level 1 output 4 input 7")) << take.out << take.err;
}

TEST(StudioBoard, TheEditedSampleBootsABoardThatSwitchesCam4ToMon3) {
  Installation installation;
  {
    auto doc = ImportSet(installation.Set());
    ASSERT_NE(doc, nullptr);
    EditStudio(*doc);
    ASSERT_TRUE(ExportSet(doc, installation.Set()));
    Shut(*doc);
  }
  const fs::path board = installation.Root() / "B";
  fs::create_directories(board / "ata0");
  fs::create_directories(board / "ata1");
  const auto compiled =
      ::test::Run({Program("Orin/SetCompiler/orin-compile"), "STUDIO", "--root", installation.Root().string(),
                   "--board-file", (board / "ata0/CONFIG.DAT").string()});
  ASSERT_EQ(compiled.code, 0) << compiled.out << compiled.err;
  EXPECT_THAT(compiled.out, HasSubstr("Errors = 0"));

  const auto dump = ::test::Run(
      {Program("Orin/crvtabs32/cfgdump"), installation.Compiled().string(), "--switchers", "--inputs", "--outputs"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  const int level = NumberOf(dump.out, "switcher levels:", "STUDIO +VIDEO");
  const int input = NumberOf(dump.out, "inputs:", "CAM4");
  const int output = NumberOf(dump.out, "outputs:", "MON3");
  ASSERT_GE(level, 0) << dump.out;
  ASSERT_GE(input, 0) << dump.out;
  ASSERT_GE(output, 0) << dump.out;
  BootAndTake(board, "take " + std::to_string(level) + " " + std::to_string(input) + " " + std::to_string(output) +
                         "\nend\nframes 6\n");
}

TEST(StudioBoard, TheScriptMakesABoardFolderThatBootsAndSwitches) {
  Installation scratch;
  const fs::path dir = scratch.Root() / "studio";
  const auto made = ::test::Run({(SourceDir() / "scripts/studio-board").string(), dir.string(), CORVANE_BUILD_ROOT});
  ASSERT_EQ(made.code, 0) << made.out << made.err;
  EXPECT_THAT(made.out, HasSubstr("Errors = 0"));
  ASSERT_TRUE(fs::exists(dir / "ata0/CONFIG.DAT"));
  ASSERT_TRUE(fs::is_directory(dir / "ata1"));
  std::ifstream in(dir / "take.txt");
  const std::string take((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BootAndTake(dir, take);
}

}  // namespace
}  // namespace orin::setcompiler::test
