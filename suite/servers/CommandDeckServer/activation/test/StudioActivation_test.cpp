// The sample set STUDIO end to end: compiled by orin-compile into an installation made by
// suite-install, selected by the set activation as the control center's worker selects it,
// and its two routing boards (CTRLA and its redundant twin) booted under virtual time from
// the list files the selection wrote: each reports STUDIO as its configuration and switches
// a take on the simulated crosspoint. A second selection (the sample facility from cfgbuild)
// and the restoration of the backup bring STUDIO's list files back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "cli/testing/programRun.h"
#include "platform/registry/IniFile.h"
#include "platform/sys/FolderArchive.h"
#include "suite/servers/CommandDeckServer/activation/SetActivation.h"

namespace suite::commanddeck::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string Build(const std::string& relative) {
  return (fs::path(CORVANE_BUILD_ROOT) / relative).string();
}

std::string Source(const std::string& relative) {
  return (fs::path(std::getenv("CORVANE_SOURCE_DIR")) / relative).string();
}

struct RoutingBoard {
  const char* name;
  const char* mac;
  const char* listFile;
};
// The active and standby controllers of STUDIO's networkd.
constexpr RoutingBoard kBoards[] = {{"CTRLA", "00:00:0a:0a:01:0b", "0A010B.cfg"},
                                    {"CTRLAR", "00:00:0a:0a:01:0d", "0A010D.cfg"}};

std::string Take(const fs::path& root) {
  std::ifstream in(root / "take.txt");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Boots each routing board from its list file: its configuration is STUDIO's, and a take
// reaches the simulated crosspoint. Console output is kept beside the boards.
void BootTheBoards(const fs::path& root, const std::string& round) {
  for (const RoutingBoard& board : kBoards) {
    const fs::path dir = root / "boards" / (std::string(board.name) + "-" + round);
    fs::remove_all(dir);
    fs::create_directories(dir / "ata0");
    fs::create_directories(dir / "ata1");
    fs::copy_file(root / "active" / board.listFile, dir / "ata0" / "CONFIG.DAT");
    const auto shown = ::test::Run({Build("RouterControl/app/routercontrol"), "--board", dir.string(), "--mac",
                                    board.mac, "--virtual-time", "--exit-on-eof"},
                                   "configVerify \"/ata0/CONFIG.DAT\"\nconfigShow 1,23\n");
    std::ofstream(dir / "console.log") << shown.out << shown.err;
    EXPECT_THAT(shown.out, HasSubstr("Version: STUDIO")) << board.name << "\n" << shown.out << shown.err;
    // configVerify answers first: 0, the file is a valid configuration.
    const auto answer = shown.out.find("value = ");
    ASSERT_NE(answer, std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.substr(answer, 15), "value = 0 = 0x0") << board.name;
    const auto take =
        ::test::Run({Build("RouterControl/tools/takeprobe"), "--board", dir.string(), "--mac", board.mac}, Take(root));
    std::ofstream(dir / "take.log") << take.out << take.err;
    EXPECT_EQ(take.code, 0) << board.name << take.err;
    EXPECT_THAT(take.out, HasSubstr("matrix level 1 output 4 input 7")) << board.name << "\n" << take.out << take.err;
  }
}

TEST(SetActivationStudio, TheSelectedSetBootsItsRoutingBoardsAndComesBackFromTheBackup) {
  const fs::path root = fs::absolute("test/out/studio");
  fs::remove_all(root);
  // The installation: STUDIO edited for a board and compiled by orin-compile into Comp/, then
  // the suite's settings and the common configuration.
  const auto compiled = ::test::Run({Source("scripts/studio-board"), root.string(), CORVANE_BUILD_ROOT});
  ASSERT_EQ(compiled.code, 0) << compiled.out << compiled.err;
  ASSERT_TRUE(fs::exists(root / "Comp" / "STUDIO.cfg"));
  // STUDIO's 6350 panel PANEL2 names the sets PNL6350, which its model does not read: the
  // compiled set says so, and the selection asks no list of them.
  // The set's archive beside it, as the editor zips a set after an error-free compile.
  platform::sys::FolderArchive::pack(root / "Config" / "STUDIO", root / "Comp" / "STUDIO.zip");
  const auto installed = ::test::Run({Source("scripts/suite-install"), "--build", CORVANE_BUILD_ROOT, root.string()});
  ASSERT_EQ(installed.code, 0) << installed.out << installed.err;

  ::setenv("CORVANE_ROOT", root.c_str(), 1);
  platform::registry::SettingsStore store(root);
  BoardTable boards;
  std::vector<std::string> warnings;
  int resets = 0;
  SetActivation activation(SetActivation::Environment{store, ReadInstallationSettings(store),
                                                      ActivationPaths::OfInstallation(), boards, [&] { ++resets; },
                                                      [&](const std::string& w) { warnings.push_back(w); }});
  try {
    activation.Select("STUDIO");
  } catch (const std::exception& e) {
    FAIL() << e.what() << "\n" << ::testing::PrintToString(warnings);
  }
  EXPECT_EQ(resets, 1);
  // Nine boards take list files; the Ethernet device and the console have their own addresses.
  platform::registry::IniFile ini(root / "active" / "active.ini");
  const auto keys = ini.keys("CONFIG");
  EXPECT_EQ(keys.size(), 11u);
  int withFiles = 0;
  for (const auto& key : keys) {
    const std::string value = ini.getString("CONFIG", key, "");
    if (value.find("NOPATH") == std::string::npos) {
      ++withFiles;
      EXPECT_TRUE(fs::exists(root / "active" / (key.substr(6) + ".cfg"))) << value;
    }
  }
  EXPECT_EQ(withFiles, 9);
  EXPECT_EQ(boards.Entries().size(), 11u);
  const auto dump = ::test::Run({Build("Orin/crvtabs32/cfgdump"), (root / "active" / "complete.cfg").string()});
  EXPECT_THAT(dump.out, HasSubstr("(matches)")) << dump.out << dump.err;
  EXPECT_THAT(dump.out, HasSubstr("COMMPORT")) << dump.out;
  BootTheBoards(root, "selected");

  // Another set, then the backup restored: STUDIO's files are active again.
  const auto sample =
      ::test::Run({Build("RouterControl/tools/cfgbuild"), "--compiled", Source("examples/sample-facility/facility.txt"),
                   (root / "Comp" / "SAMPLE.cfg").string()});
  ASSERT_EQ(sample.code, 0) << sample.err;
  activation.Select("SAMPLE");
  EXPECT_FALSE(fs::exists(root / "active" / kBoards[0].listFile));
  EXPECT_TRUE(activation.BackupExists());
  EXPECT_EQ(store.text(platform::registry::Hive::LocalMachine, kActiveSetKey, ""), "SAMPLE");
  activation.Restore();
  EXPECT_EQ(store.text(platform::registry::Hive::LocalMachine, kActiveSetKey, ""), "STUDIO");
  EXPECT_EQ(resets, 3);
  BootTheBoards(root, "restored");
  for (const auto& w : warnings) ADD_FAILURE() << "warning: " << w;
}

}  // namespace
}  // namespace suite::commanddeck::test
