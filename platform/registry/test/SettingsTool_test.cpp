#include "platform/registry/tool/SettingsTool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/registry/test/TempRoot.h"

namespace platform::registry {
namespace {

struct Result {
  int code;
  std::string out, err;
};

Result run(std::vector<std::string> args) {
  std::ostringstream out, err;
  int code = runSettingsTool(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(SettingsToolTest, SetsListsExportsAndDeletesTraceSwitches) {
  testing::TempRoot root;
  const std::string key = "HKLM\\Software\\Tarnwood\\Orin\\1.0\\Logging";
  EXPECT_EQ(run({"set", key, "EnableLogging", "1"}).code, 0);
  EXPECT_EQ(run({"set-number", "HKCU\\Software\\Tarnwood\\Console", "Port", "0x24a5"}).code, 0);
  EXPECT_EQ(run({"get", key, "enablelogging"}).out, "1 (text)\n");
  EXPECT_EQ(run({"get", "HKCU\\Software\\Tarnwood\\Console", "Port"}).out, "9381 (number)\n");
  EXPECT_EQ(run({"get", "HKCU\\Software\\Tarnwood\\Console"}).out, "Port=9381 (number)\n");
  EXPECT_EQ(run({"list", "HKLM\\Software\\Tarnwood\\Orin"}).out, "1.0\\\n");
  EXPECT_NE(run({"export", key}).out.find("\"EnableLogging\"=\"1\""), std::string::npos);
  EXPECT_EQ(run({"delete", key, "EnableLogging"}).code, 0);
  EXPECT_EQ(run({"get", key, "EnableLogging"}).code, 1);
}

TEST(SettingsToolTest, GetPrintsByteArraysAndListsOfTexts) {
  testing::TempRoot root;
  const auto file = root.path() / "values.reg";
  std::ofstream(file, std::ios::binary) << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood\\Demo]\r\n"
                                           "\"Bytes\"=hex:01,ff\r\n\"Names\"=hex(7):61,00,22,62,22,00,00\r\n";
  EXPECT_EQ(run({"import", file.string()}).code, 0);
  EXPECT_EQ(run({"get", "HKLM\\SOFTWARE\\Tarnwood\\Demo", "Bytes"}).out, "01 ff (bytes)\n");
  EXPECT_EQ(run({"get", "HKLM\\SOFTWARE\\Tarnwood\\Demo"}).out,
            "Bytes=01 ff (bytes)\nNames=\"a\" \"\\\"b\\\"\" (texts)\n");
}

TEST(SettingsToolTest, BadUsageAndMissingKeysGiveClearErrors) {
  testing::TempRoot root;
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {
      {{}, 2},
      {{"set", "HKLM\\Software\\X", "N"}, 2},
      {{"set-number", "HKLM\\Software\\X", "N", "12abc"}, 2},
      {{"get", "HKEY_NOWHERE\\Software", "N"}, 1},
      {{"get", "HKLM\\Software\\Missing", "N"}, 1},
      {{"import", (root.path() / "none.reg").string()}, 1},
  };
  for (const auto& c : cases) {
    auto result = run(c.args);
    EXPECT_EQ(result.code, c.code) << ::testing::PrintToString(c.args);
    EXPECT_FALSE(result.err.empty());
    if (c.code == 1) {
      EXPECT_EQ(result.err.rfind("corvane-settings: ", 0), 0u) << result.err;
    }
  }
}

}  // namespace
}  // namespace platform::registry
