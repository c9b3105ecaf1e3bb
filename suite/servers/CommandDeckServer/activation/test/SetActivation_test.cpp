#include "suite/servers/CommandDeckServer/activation/SetActivation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>

#include "formats/crc16.h"
#include "platform/registry/IniFile.h"
#include "platform/sys/FileSystem.h"
#include "suite/lib/failure/Check.h"
#include "suite/servers/CommandDeckServer/activation/test/ActivationFixture.h"

namespace suite::commanddeck::test {
namespace {

namespace fs = std::filesystem;
using platform::registry::Hive;
using ::testing::HasSubstr;

// Boards: 0 CTRLA and 1 its redundant twin (routing), 2 ESLAN (own address), 3 PANEL
// (serial, protocol 7 mapped for "S", a panel with the input set INSET), an empty name
// that ends the boards, 5 LATE.
std::vector<formats::ContainerList> FirstLists() {
  std::vector<std::uint8_t> panel(72, ' ');
  panel[10] = 0;
  panel[11] = 3;
  const auto inset = Padded("INSET", 8);
  std::copy(inset.begin(), inset.end(), panel.begin() + 24);
  return {
      {"networkd",
       Concat({Board("CTRLA", 'R', {2, 0, 0, 0, 0, 1}), Board("CTRLA", 'R', {2, 0, 0, 0, 0, 2}, true),
               Board("ESLAN", 'E', {0, 0, 10, 1, 2, 3}), Board("PANEL", 'S', {2, 0, 0, 0, 0, 4}),
               Board(std::string(1, '\0'), 'R', {2, 0, 0, 0, 0, 5}), Board("LATE", 'R', {2, 0, 0, 0, 0, 6})})},
      {"sw_descr", std::vector<std::uint8_t>(38, 1)},
      {"password", Bytes("12345")},
      {"odd_list", Bytes("abc")},
      {"sb_portp", Concat({U16(3), {0, 7}})},
      {"protocol", Concat({Padded("proto7", 9), {7}})},
      {"newproto", Bytes("np")},
      {"0003sbpt.cfg", Bytes("serial")},
      {"0003prot.cfg", Bytes("protocols")},
      {"cp_spec0", panel},
      {"INSET", Bytes("inputs")},
  };
}

std::vector<formats::ContainerList> SecondLists() {
  return {{"networkd", Board("NEWA", 'R', {2, 0, 0, 0, 0, 0x11})}, {"sw_descr", std::vector<std::uint8_t>(38, 2)}};
}

std::string FailureOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const common::FailureText& e) {
    return e.what();
  }
  return "(no failure)";
}

std::string Normalised(std::string text, const fs::path& root) {
  for (std::size_t at; (at = text.find(root.string())) != std::string::npos;)
    text.replace(at, root.string().size(), "<root>");
  return text;
}

// The golden files of a case; CORVANE_UPDATE_GOLDEN=1 writes them instead.
void ExpectGolden(const std::string& name, const std::string& file, const std::string& actual) {
  const fs::path golden =
      fs::path(std::getenv("CORVANE_SOURCE_DIR")) / "suite/servers/CommandDeckServer/activation/test/golden" / name / file;
  if (std::getenv("CORVANE_UPDATE_GOLDEN")) {
    WriteFile(golden, actual);
    return;
  }
  EXPECT_EQ(actual, ReadFile(golden)) << golden;
}

TEST(SetActivation, TheFirstSelectionWritesTheActiveSetItsFilesAndItsKeys) {
  Installation installation("test/out/first-selection");
  installation.AddSet("FIRST", CompiledSet(FirstLists()));
  installation.Activation().Select("FIRST");

  const fs::path& root = installation.Root();
  ExpectGolden("first-selection", "files.txt", installation.FileList());
  ExpectGolden("first-selection", "active.ini", Normalised(ReadFile(installation.Active() / "active.ini"), root));
  ExpectGolden("first-selection", "LMHOSTS", ReadFile(installation.Active() / "LMHOSTS"));
  ExpectGolden("first-selection", "ACTSET", Normalised(ReadFile(installation.Active() / "ACTSET"), root));
  ExpectGolden("first-selection", "settings.reg", installation.Settings());

  // The device with its own address: "NOPATH", no LMHOSTS line, the counter not advanced;
  // the empty name ends the boards.
  const std::string ini = ReadFile(installation.Active() / "active.ini");
  EXPECT_THAT(ini, HasSubstr("00000A010203=10.1.2.3 NOPATH FFFF 0000 ESLAN 2 E"));
  EXPECT_THAT(ini, HasSubstr("020000000004=10.0.0.12 "));
  EXPECT_THAT(ini, ::testing::Not(HasSubstr("LATE")));
  EXPECT_EQ(ReadFile(installation.Active() / "LMHOSTS"),
            "10.0.0.10    CTRLA\r\n10.0.0.11    CTRLAR\r\n10.0.0.12    PANEL\r\n");
  EXPECT_EQ(ReadFile(installation.Active() / "ACTSET"), (root / "Comp" / "FIRST.cfg").string() + "\r\n");
  EXPECT_EQ(installation.Store().text(Hive::LocalMachine, kActiveSetKey, ""), "FIRST");

  const auto boards = installation.Boards().Entries();
  ASSERT_EQ(boards.size(), 4u);
  EXPECT_EQ(boards[2].path, "NOPATH");
  EXPECT_EQ(boards[1].name, "CTRLAR");
  EXPECT_EQ(boards[3].path, (installation.Active() / "000004.cfg").string());
  // No previous set: the backup holds the settings alone.
  EXPECT_FALSE(installation.Activation().BackupExists());
}

struct Selected : ::testing::Test {
  Installation installation;
  std::string filesBefore, settingsBefore;

  void SetUp() override {
    installation.AddSet("FIRST", CompiledSet(FirstLists()));
    WriteFile(installation.Root() / "Comp" / "FIRST.zip", std::string("archive of FIRST"));
    installation.AddSet("SECOND", CompiledSet(SecondLists()));
    WriteFile(installation.Active() / "corvane.lb7", std::string("code"));
    installation.Activation().Select("FIRST");
    filesBefore = installation.FileList();
    settingsBefore = installation.Settings();
  }
};

TEST_F(Selected, ASecondSelectionKeepsTheFirstAsBackupWhichRestoresWhole) {
  auto activation = installation.Activation();
  activation.Select("SECOND");
  EXPECT_TRUE(activation.BackupExists());
  EXPECT_TRUE(fs::exists(installation.Active() / "BACKUP" / "_active.zip"));
  EXPECT_FALSE(fs::exists(installation.Active() / "_active.zip"));  // SECOND has no archive
  EXPECT_TRUE(fs::exists(installation.Active() / "corvane.lb7"));
  EXPECT_EQ(installation.Store().text(Hive::LocalMachine, kActiveSetKey, ""), "SECOND");
  EXPECT_EQ(installation.Boards().Entries().size(), 1u);

  activation.Restore();
  // The first selection's files and settings; the backup empty.
  EXPECT_EQ(installation.FileList() + "BACKUP/CorvaneRegistry.reg",
            filesBefore.substr(0, filesBefore.find("BACKUP/CorvaneRegistry.reg")) + "BACKUP/CorvaneRegistry.reg");
  EXPECT_FALSE(fs::exists(installation.Active() / "BACKUP" / "CorvaneRegistry.reg"));
  EXPECT_EQ(installation.Settings(), settingsBefore);
  EXPECT_EQ(installation.Boards().Entries().size(), 4u);
  EXPECT_FALSE(activation.BackupExists());
  EXPECT_EQ(FailureOf([&] { activation.Restore(); }), "There is no backup to restore.");
}

TEST_F(Selected, ARestorationOfABadSettingsBackupChangesNothing) {
  auto activation = installation.Activation();
  activation.Select("SECOND");
  const fs::path backup = installation.Active() / "BACKUP" / "CorvaneRegistry.reg";
  WriteFile(backup, ReadFile(backup) + "garbage\r\n");
  const std::string files = installation.FileList(), settings = installation.Settings();
  EXPECT_THAT(FailureOf([&] { activation.Restore(); }), HasSubstr("The Corvane Registry is corrupted."));
  EXPECT_EQ(installation.FileList(), files);
  EXPECT_EQ(installation.Settings(), settings);
}

// Renames of one file name fail, as on a file system that refuses them.
class RefusingRename : public platform::sys::FileSystem {
 public:
  explicit RefusingRename(std::string name) : name_(std::move(name)) {}
  void rename(const fs::path& from, const fs::path& to) override {
    if (from.filename() == name_)
      throw fs::filesystem_error("refused", from, to, std::make_error_code(std::errc::permission_denied));
    FileSystem::rename(from, to);
  }

 private:
  std::string name_;
};

TEST_F(Selected, AFailedSelectionLeavesTheInstallationAsItWas) {
  auto changed = CompiledSet(SecondLists());
  changed[30] ^= 0x10;
  auto noNetwork = SecondLists();
  noNetwork.erase(noNetwork.begin());
  auto noSwitchers = SecondLists();
  noSwitchers.pop_back();
  auto missingInput = FirstLists();
  missingInput.pop_back();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    std::string text;
    std::function<void()> bootp;
    const char* refusedRename = nullptr;
  };
  const Case cases[] = {
      {"a CRC changed in one byte", changed, "CRC failed for ", {}},
      {"no networkd", CompiledSet(noNetwork), "Could not find list networkd", {}},
      {"a mandatory brdlists list missing", CompiledSet(noSwitchers), "Could not find list sw_descr", {}},
      {"a missing input set", CompiledSet(missingInput), "Could not copy control panel lists", {}},
      {"the BOOTP reset failing", CompiledSet(SecondLists()), "Error while waiting for the bootp server",
       [] { throw common::FailureText("Error while waiting for the bootp server to finish resetting."); }},
      {"a move into the backup failing", CompiledSet(SecondLists()), "refused", {}, "active.ini"},
  };
  for (const Case& c : cases) {
    installation.AddSet("BAD", c.image);
    std::unique_ptr<RefusingRename> refusing;
    std::unique_ptr<platform::sys::FileSystemScope> scope;
    if (c.refusedRename) {
      refusing = std::make_unique<RefusingRename>(c.refusedRename);
      scope = std::make_unique<platform::sys::FileSystemScope>(*refusing);
    }
    installation.warnings.clear();
    EXPECT_THAT(FailureOf([&] { installation.Activation(c.bootp).Select("BAD"); }), HasSubstr(c.text)) << c.what;
    EXPECT_EQ(installation.FileList(), filesBefore) << c.what;
    EXPECT_EQ(installation.Settings(), settingsBefore) << c.what;
    EXPECT_EQ(installation.Boards().Entries().size(), 4u) << c.what;
  }
  EXPECT_THAT(installation.warnings, ::testing::IsEmpty());
}

TEST_F(Selected, ACodeFileIsReadAgainOnlyWhenItsTimeOrSizeChanged) {
  const fs::path code = installation.Active() / "corvane.lb7";
  const std::string key = std::string(kCodeKey) + "\\corvane.lb7";
  const std::uint32_t crc = formats::crc16Update(formats::kCrc16Start, "code", 4);
  EXPECT_EQ(installation.Store().number(Hive::LocalMachine, key, "crc"), crc);
  EXPECT_EQ(installation.Store().number(Hive::LocalMachine, key, "size"), 4u);
  EXPECT_EQ(installation.Store().text(Hive::LocalMachine, key, "readable time")->size(), 24u);

  // The CODE entry's time and size match: its CRC is taken as it stands.
  platform::registry::IniFile ini(installation.Root() / "BIN" / "corvane.ini");
  const std::string entry = ini.getString("CODE", "corvane.lb7", "");
  ASSERT_EQ(entry.size(), 22u);
  ASSERT_TRUE(ini.writeString("CODE", "corvane.lb7", entry.substr(0, 17) + " ABCD"));
  installation.Activation().Select("SECOND");
  EXPECT_EQ(installation.Store().number(Hive::LocalMachine, key, "crc"), 0xABCDu);

  // Touched: read again.
  struct utimbuf times {
    1000000000, 1000000000
  };
  ASSERT_EQ(::utime(code.c_str(), &times), 0);
  installation.Activation().Select("FIRST");
  EXPECT_EQ(installation.Store().number(Hive::LocalMachine, key, "time"), 1000000000u);
  EXPECT_EQ(installation.Store().number(Hive::LocalMachine, key, "crc"), crc);
  EXPECT_EQ(ini.getString("CODE", "corvane.lb7", "").substr(0, 8), "3B9ACA00");
}

}  // namespace
}  // namespace suite::commanddeck::test
