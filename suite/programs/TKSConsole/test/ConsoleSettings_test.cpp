#include "suite/programs/TKSConsole/ConsoleSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/registry/IniFile.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"

namespace suite::console {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file with its two time stamps replaced by a mark.
std::string withoutTimes(const std::string& text) {
  return std::regex_replace(text, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)"), "<time>");
}

struct SettingsFixture : ::testing::Test {
  platform::registry::testing::TempRoot root;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  ConsoleSettings settings;
  ConsoleTables tables;
  void SetUp() override {
    tables.subInitServers(root.path().string() + "/");
    tables.subInitApplications(root.path().string() + "/", root.path().string() + "/");
  }
};

TEST(SettingConversions, NumbersAndFlags) {
  struct NumberCase {
    const char* text;
    std::optional<std::int16_t> value;
  } numbers[] = {{"2.5", 2},         {"3.5", 4},    {"abc", 0}, {"", 0},       {"40000", std::nullopt},
                 {"-32768", -32768}, {"12abc", 12}, {" 7", 7},  {"1e3", 1000}, {"-32768.6", std::nullopt}};
  for (const auto& c : numbers) EXPECT_EQ(SettingNumber(c.text), c.value) << c.text;
  struct FlagCase {
    const char* text;
    std::optional<bool> value;
  } flags[] = {{"True", true}, {"false", false},        {"1", true},       {"0", false},
               {"-1", true},   {"maybe", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : flags) EXPECT_EQ(SettingFlag(c.text), c.value) << c.text;
}

TEST_F(SettingsFixture, AMissingFileIsCreatedAfterTheQuestion) {
  ui.expectMessageBox("needs to be created.\r\rCreate one now?", Answer::Yes);
  tables.applications[3].autoStart = true;
  settings.colorTheme = 3;
  subReadSettings(root.path(), settings, tables);
  EXPECT_EQ(ui.verify(), "");
  EXPECT_EQ(ui.shownBoxes().at(0).title, "Create System File");
  const auto file = SettingsFile(root.path());
  EXPECT_EQ(file.filename(), "TKS Console.ini");
  // The window values held then (0) are written and read back; the defaults are only for
  // missing keys.
  EXPECT_EQ(settings.windowHeight, 0);
  EXPECT_EQ(settings.colorTheme, 3);
  EXPECT_TRUE(tables.applications[3].autoStart);
  const std::string golden = readFile(fs::path(CORVANE_CONSOLE_TEST_DIR) / "golden" / "created.ini");
  EXPECT_EQ(withoutTimes(readFile(file)), golden);

  // A later write keeps "Created" and every key where it stands.
  settings.windowHeight = 7000;
  subWriteSettings(root.path(), settings, tables);
  EXPECT_EQ(withoutTimes(readFile(file)),
            std::regex_replace(golden, std::regex("WindowFormHeight=0"), "WindowFormHeight=7000"));
}

TEST_F(SettingsFixture, NoToTheQuestionReadsNothing) {
  ui.expectMessageBox("needs to be created", Answer::No);
  settings.colorTheme = 4;
  subReadSettings(root.path(), settings, tables);
  EXPECT_EQ(ui.verify(), "");
  EXPECT_FALSE(fs::exists(SettingsFile(root.path())));
  EXPECT_EQ(settings.colorTheme, 4);
}

TEST_F(SettingsFixture, ReadingConvertsOrKeepsEachValue) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    std::function<void(const ConsoleSettings&, const ConsoleTables&)> check;
  } cases[] = {
      {"REMOTE SERVER", "Selected", "yes", [](auto& s, auto&) { EXPECT_TRUE(s.serverChoiceLocal); }},
      {"REMOTE SERVER", "Selected", "xYesx", [](auto& s, auto&) { EXPECT_FALSE(s.serverChoiceLocal); }},
      {"APPLICATION", "ColorTheme", "2.5", [](auto& s, auto&) { EXPECT_EQ(s.colorTheme, 2); }},
      {"APPLICATION", "ColorTheme", "abc", [](auto& s, auto&) { EXPECT_EQ(s.colorTheme, 0); }},
      {"APPLICATION", "WindowFormHeight", "40000", [](auto& s, auto&) { EXPECT_EQ(s.windowHeight, 1234); }},
      {"CONFIGURATION", "AutoStart", "maybe", [](auto& s, auto&) { EXPECT_TRUE(s.autoStart); }},
      {"CONFIGURATION", "AutoStart", "0", [](auto& s, auto&) { EXPECT_FALSE(s.autoStart); }},
      {"AUTOSTARTAPPS", "RouterTool.exe", "1", [](auto&, auto& t) { EXPECT_TRUE(t.applications[5].autoStart); }},
      {"REMOTE SERVER", "ServerName", nullptr,
       [](auto& s, auto&) { EXPECT_EQ(s.remoteServerName, std::string(255, 'n')); }},
  };
  for (const auto& c : cases) {
    fs::remove(SettingsFile(root.path()));
    platform::registry::IniFile ini(SettingsFile(root.path()));
    ini.writeString("AUTOSTARTAPPS", "Other.exe", "True");
    ini.writeString(c.section, c.key, c.value ? c.value : std::string(300, 'n'));
    ConsoleSettings s;
    s.windowHeight = 1234;
    s.autoStart = true;
    ConsoleTables t = tables;
    subReadSettings(root.path(), s, t);
    c.check(s, t);
    // A row without a key reads the default "False"; missing window keys read 9500.
    EXPECT_FALSE(t.applications[1].autoStart) << c.key;
    if (std::string(c.key) != "WindowFormHeight") {
      EXPECT_EQ(s.windowHeight, 9500) << c.key;
    }
  }
  EXPECT_EQ(ui.verify(), "");
}

}  // namespace
}  // namespace suite::console
