#include "suite/tools/CRVREG/Conversion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/registry/RegFile.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/sys/Process.h"

namespace suite::crvreg {
namespace {

using platform::registry::Hive;
using platform::registry::SettingsStore;

const std::string kNetwork = std::string(kProductKey) + "\\Network";

std::filesystem::path dataFile(const char* name) {
  const char* src = std::getenv("CORVANE_SOURCE_DIR");
  return std::filesystem::path(src ? src : ".") / "suite/tools/CRVREG/test/data" / name;
}

void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class ConversionTest : public ::testing::Test {
 protected:
  // The installation as the console leaves it: BIN/CORVANE.INI, active/active.ini, ACTSET.
  void install() {
    std::filesystem::create_directories(root_.path() / "BIN");
    std::filesystem::create_directories(root_.path() / "active");
    std::filesystem::copy_file(dataFile("corvane.ini"), root_.path() / "BIN" / "CORVANE.INI");
    std::filesystem::copy_file(dataFile("active.ini"), root_.path() / "active" / "active.ini");
    std::filesystem::copy_file(dataFile("ACTSET"), root_.path() / "active" / "ACTSET");
  }
  // The product's settings as an export, to show that a refused file changed nothing.
  std::string settings() { return platform::registry::RegFile::exportKey(store_, Hive::LocalMachine, kProductKey); }
  // The settings of an earlier conversion, that a refused file must leave.
  void earlier() {
    store_.setText(Hive::LocalMachine, std::string(kProductKey) + "\\Path", "Root", "/old");
    store_.setNumber(Hive::LocalMachine, kNetwork, "Communication Port", 7936);
    store_.setNumber(Hive::LocalMachine, std::string(kProductKey) + "\\Code\\old", "size", 1);
    store_.setText(Hive::LocalMachine, std::string(kProductKey) + "\\Active Set", "", "OLD");
  }
  std::optional<std::uint32_t> number(const std::string& key, const char* name) {
    return store_.number(Hive::LocalMachine, std::string(kProductKey) + "\\" + key, name);
  }
  std::optional<std::string> text(const std::string& key, const char* name) {
    return store_.text(Hive::LocalMachine, std::string(kProductKey) + "\\" + key, name);
  }

  platform::registry::testing::TempRoot root_;
  SettingsStore store_;
};

TEST(NumberForms, AsTheFilesWriteThem) {
  EXPECT_EQ(Hexadecimal("10"), 16u);
  EXPECT_EQ(Hexadecimal(" 0x10 "), 16u);
  EXPECT_EQ(Hexadecimal("1F00zz"), 0x1F00u);
  EXPECT_EQ(Hexadecimal("zz"), 0u);
  EXPECT_EQ(Hexadecimal("1ffffffff"), 0xFFFFFFFFu);
  EXPECT_EQ(Hexadecimal("123456789"), 0x23456789u);  // wraps at 32 bits
  EXPECT_EQ(Decimal("16"), 16u);
  EXPECT_EQ(Decimal(" +16x"), 16u);
  EXPECT_EQ(Decimal("x16"), 0u);
  EXPECT_EQ(Decimal("-1"), 0xFFFFFFFFu);
  EXPECT_EQ(DottedAddress("192.168.1.20"), 0xC0A80114u);
  EXPECT_EQ(DottedAddress("255.255.255.255"), 0xFFFFFFFFu);
  for (const char* bad : {"", "192.168.1", "192.168.1.256", "host", "1.2.3.4.5"})
    EXPECT_FALSE(DottedAddress(bad)) << bad;
  EXPECT_EQ(CalendarText(0).size(), 24u);
  EXPECT_EQ(ActiveSetName("C:\\Corvane\\Comp\\NEWS1.cfg"), "NEWS1");
  EXPECT_EQ(ActiveSetName(" C:\\Cor vane\\Co\r\nmp\\NE WS1.c fg\n"), "NEWS1");
  EXPECT_EQ(ActiveSetName("/root/Comp/A.b.cfg"), "A.b");
  for (const char* bad : {"NEWS1.cfg", "C:\\Comp\\NEWS1", "C:\\Comp\\.cfg", ""})
    EXPECT_FALSE(ActiveSetName(bad)) << bad;
}

TEST_F(ConversionTest, TheInstallationIniBecomesPathNetworkAndCode) {
  install();
  earlier();
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(ConvertInstallationIni(store_, InstallationIni(root_.path())), std::vector<Report>{});
  EXPECT_EQ(text("Path", "Root"), "/opt/corvane");
  EXPECT_EQ(text("Network", "Base IP Address"), "192.168.1.0");
  EXPECT_EQ(number("Network", "Communication Port"), 0x1F00u);
  EXPECT_EQ(number("Network", "Reboot Port"), 0x1E00u);
  EXPECT_EQ(number("Network", "Multicast Interface"), 0x0A010203u);
  EXPECT_EQ(number("Network", "Multicast TTL"), 16u);
  EXPECT_EQ(number("Network", "Router 1"), 0xC0A80114u);  // 192, 168, 1, 20 from the highest byte
  EXPECT_EQ(number("Network", "Router 2"), 0u);
  // Only the seven names; an unknown key is skipped.
  EXPECT_EQ(store_.open(Hive::LocalMachine, kNetwork).valueNames().size(), 7u);
  EXPECT_EQ(number("Code\\app", "time"), 0x3A0C1B2Fu);
  EXPECT_EQ(text("Code\\app", "readable time"), "Fri Nov 10 15:58:39 2000");
  EXPECT_EQ(number("Code\\app", "size"), 0x1000u);
  EXPECT_EQ(number("Code\\app", "crc"), 0xBEEFu);
  EXPECT_EQ(number("Code\\boot", "crc"), 0x30u);
  // The keys are replaced whole: the earlier code record is gone.
  EXPECT_FALSE(store_.exists(Hive::LocalMachine, std::string(kProductKey) + "\\Code\\old"));
  EXPECT_EQ(text("Active Set", ""), "OLD");
  ::unsetenv("TZ");
  ::tzset();
}

TEST_F(ConversionTest, ARootWithoutALeadingSeparatorIsTakenFromTheTop) {
  for (const auto& [value, stored] : std::vector<std::pair<std::string, std::string>>{
           {"/corvane", "/corvane"}, {"corvane", "/corvane"}, {"x/y", "/x/y"}}) {
    write(root_.path() / "bin" / "corvane.ini", "[path]\nroot=" + value + "\n");
    EXPECT_EQ(ConvertInstallationIni(store_, InstallationIni(root_.path())), std::vector<Report>{});
    EXPECT_EQ(text("Path", "Root"), stored) << value;
  }
}

TEST_F(ConversionTest, ARefusedInstallationIniChangesNothingAndSaysWhy) {
  earlier();
  const std::string before = settings();
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file
    const char* report;
  };
  const Case cases[] = {
      {"a missing file", nullptr, "Could not read "},
      {"an address that is no address", "[NETWORK]\nmulticast_ttl=3\nrouter1=192.168.1.300\n",
       "The value \"192.168.1.300\" of router1 in "},
      {"a code record of two fields", "[PATH]\nROOT=/r\n[CODE]\napp=1 2\n", "Unhandled Exception: the CODE key app"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto ini = root_.path() / "bin" / "corvane.ini";
    std::filesystem::remove(ini);
    if (c.content)
      write(ini, c.content);
    auto reports = ConvertInstallationIni(store_, InstallationIni(root_.path()));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].title, "ERROR");
    EXPECT_EQ(reports[0].text.find(c.report), 0u) << reports[0].text;
    EXPECT_EQ(settings(), before);
  }
}

TEST_F(ConversionTest, AKeyNameThatIsNoPlainNameIsSkippedAndReported) {
  write(root_.path() / "bin" / "corvane.ini", "[CODE]\na/b=1 2 3\n..=1 2 3\nok=1 2 3\n");
  auto reports = ConvertInstallationIni(store_, InstallationIni(root_.path()));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], (Report{kNotFatalTitle, "The CODE key \"a/b\" is not a plain name: skipped."}));
  EXPECT_EQ(store_.open(Hive::LocalMachine, std::string(kProductKey) + "\\Code").subkeys(),
            std::vector<std::string>{"ok"});
}

TEST_F(ConversionTest, TheActiveSetGetsItsNameAndBoards) {
  install();
  earlier();
  EXPECT_EQ(ConvertActiveIni(store_, ActiveIni(root_.path())), std::vector<Report>{});
  EXPECT_EQ(text("Active Set", ""), "NEWS1");
  EXPECT_EQ(text("Active Set\\Boards\\brd1", "Address"), "192.168.1.30");
  EXPECT_EQ(text("Active Set\\Boards\\brd1", "Path"), "/boards/brd1");
  EXPECT_EQ(number("Active Set\\Boards\\brd1", "CRC"), 0x1A2Bu);
  EXPECT_EQ(number("Active Set\\Boards\\brd1", "Size"), 0x400u);
  EXPECT_EQ(text("Active Set\\Boards\\brd1", "Name"), "ROUTER1");
  EXPECT_EQ(number("Active Set\\Boards\\brd2", "Number"), 2u);
  EXPECT_EQ(text("Active Set\\Boards\\brd2", "Type"), "P");
  EXPECT_EQ(number("Active Set\\Boards\\brd2", "Size"), 0x80u);
  EXPECT_EQ(text("Path", "Root"), "/old");

  // A board line of six fields, or no ACTSET: nothing changes, and it is said.
  const std::string before = settings();
  write(root_.path() / "active" / "active.ini", "[CONFIG]\nbrd1=1.2.3.4 /p 1 2 N 1\n");
  auto reports = ConvertActiveIni(store_, ActiveIni(root_.path()));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text.find("The board brd1 of "), 0u);
  std::filesystem::remove(root_.path() / "active" / "ACTSET");
  write(root_.path() / "active" / "active.ini", "[CONFIG]\n");
  reports = ConvertActiveIni(store_, ActiveIni(root_.path()));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].title, "ERROR");
  EXPECT_EQ(settings(), before);
}

TEST_F(ConversionTest, TheProgramFindsTheRootAboveItsOwnFolder) {
  install();
  // The program copied into the installation's BIN folder, run without a command line.
  const char* build = std::getenv("CORVANE_BINARY_DIR");
  ASSERT_TRUE(build);
  const auto program = root_.path() / "BIN" / "CRVREG";
  std::filesystem::copy_file(std::filesystem::path(build) / "suite/tools/CRVREG/CRVREG", program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  auto run = platform::sys::Process::start(program.string(), {}, {.outputFile = root_.path() / "out.txt"});
  EXPECT_EQ(run.wait().code, 0);
  EXPECT_EQ(text("Path", "Root"), "/opt/corvane");
  EXPECT_EQ(text("Active Set", ""), "NEWS1");
  // Refused files: exit 1 with the reasons on stderr.
  std::filesystem::remove(root_.path() / "active" / "ACTSET");
  auto refused = platform::sys::Process::start(program.string(), {root_.path().string()},
                                               {.outputFile = root_.path() / "refused.txt"});
  EXPECT_EQ(refused.wait().code, 1);
  std::ifstream in(root_.path() / "refused.txt");
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("CRVREG: ERROR: Could not read "), std::string::npos) << s.str();
  auto usage = platform::sys::Process::start(program.string(), {"a", "b"}, {.outputFile = root_.path() / "u.txt"});
  EXPECT_EQ(usage.wait().code, 2);
}

}  // namespace
}  // namespace suite::crvreg
