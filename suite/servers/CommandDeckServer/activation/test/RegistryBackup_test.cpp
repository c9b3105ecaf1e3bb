#include "suite/lib/installation/RegistryAccess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "suite/lib/failure/Check.h"
#include "suite/servers/CommandDeckServer/activation/test/ActivationFixture.h"

namespace suite::commanddeck::test {
namespace {

namespace fs = std::filesystem;
using platform::registry::Hive;
using ::testing::HasSubstr;

struct RegistryBackup : ::testing::Test {
  Installation installation;
  fs::path file = installation.Root() / "backup.reg";
  platform::registry::SettingsStore& store = installation.Store();

  std::string Restore(const std::string& text) {
    WriteFile(file, text);
    try {
      RestoreRegistry(store, file);
    } catch (const common::FailureText& e) {
      return e.what();
    }
    return {};
  }
};

TEST_F(RegistryBackup, ASavedKeyComesBackWholeInTheEditorsLayout) {
  const std::string product = kProductKey;
  const std::string path = "C:\\Corvane \"main\"\\bin";
  const std::string longName(300, 'n');
  const std::string longText(2000, 't');
  store.setText(Hive::LocalMachine, product + "\\Paths", "Text", path);
  store.setText(Hive::LocalMachine, product + "\\Paths", longName, longText);
  store.setNumber(Hive::LocalMachine, product + "\\Active Set\\Boards\\020000000001", "Number", 10);
  store.create(Hive::LocalMachine, product + "\\Code\\x").setValue("bytes", platform::registry::Bytes{1, 0xFF});
  SaveRegistry(store, file);
  const std::string saved = ReadFile(file);
  EXPECT_EQ(saved.rfind("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood]\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood\\Corvane]\r\n",
                        0),
            0u);
  EXPECT_THAT(saved, HasSubstr("\"Text\"=\"C:\\\\Corvane \\\"main\\\"\\\\bin\"\r\n"));
  EXPECT_THAT(saved, HasSubstr("\"Number\"=dword:0000000a\r\n"));
  EXPECT_THAT(saved, HasSubstr("\"bytes\"=hex:01,ff\r\n"));

  store.setText(Hive::LocalMachine, product + "\\Paths", "Text", "changed");
  store.setText(Hive::LocalMachine, product + "\\Active Set", "", "OTHER");
  store.setNumber(Hive::LocalMachine, product + "\\Code\\added", "time", 1);
  RestoreRegistry(store, file);
  EXPECT_EQ(store.text(Hive::LocalMachine, product + "\\Paths", "Text"), path);
  EXPECT_EQ(store.text(Hive::LocalMachine, product + "\\Paths", longName), longText);
  // "Code" and "Active Set" hold exactly what the file holds.
  EXPECT_FALSE(store.exists(Hive::LocalMachine, product + "\\Code\\added"));
  EXPECT_EQ(store.text(Hive::LocalMachine, product + "\\Active Set", ""), std::nullopt);
  EXPECT_EQ(store.number(Hive::LocalMachine, product + "\\Active Set\\Boards\\020000000001", "Number"), 10u);
}

TEST_F(RegistryBackup, ARefusedFileChangesNothing) {
  const std::string product = kProductKey;
  store.setText(Hive::LocalMachine, product + "\\Active Set", "", "KEPT");
  store.setText(Hive::LocalMachine, "SOFTWARE\\Tarnwood", "Owner", "kept");
  const std::string head =
      "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood\\Corvane\\Active Set]\r\n@=\"NEW\"\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::string failure;
  };
  const Case cases[] = {
      {"a value under SOFTWARE\\Tarnwood", head + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood]\r\n\"Owner\"=\"new\"\r\n",
       "Condition (currentKey)"},
      {"a bad line in the middle", head + "garbage\r\n\"Name\"=\"x\"\r\n", "The Corvane Registry is corrupted."},
      {"an unknown value type", head + "\"Name\"=?\r\n", "Invalid value type in the Corvane registry."},
      {"a key outside the product's", head + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n",
       "The Corvane Registry is corrupted."},
      {"another root key", head + "[HKEY_CURRENT_USER\\SOFTWARE\\Tarnwood\\Corvane]\r\n",
       "Condition (strstr(sptr,\"HKEY_LOCAL_MACHINE\"))"},
      {"a bad dword", head + "\"N\"=dword:xyz\r\n", "The Corvane Registry is corrupted."},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(Restore(c.text), HasSubstr(c.failure)) << c.what;
    EXPECT_EQ(store.text(Hive::LocalMachine, product + "\\Active Set", ""), "KEPT") << c.what;
    EXPECT_EQ(store.text(Hive::LocalMachine, "SOFTWARE\\Tarnwood", "Owner"), "kept") << c.what;
  }
  fs::remove(file);
  EXPECT_THAT(
      [&] {
        try {
          RestoreRegistry(store, file);
        } catch (const common::FailureText& e) {
          return std::string(e.what());
        }
        return std::string();
      }(),
      HasSubstr("Could not open a file to restore the Corvane registry: Condition (fp)"));
  // A key line naming SOFTWARE\Tarnwood names no key: a file without values under it is taken.
  EXPECT_EQ(Restore(head + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood]\r\n"), "");
  EXPECT_EQ(store.text(Hive::LocalMachine, product + "\\Active Set", ""), "NEW");
  EXPECT_EQ(store.text(Hive::LocalMachine, "SOFTWARE\\Tarnwood", "Owner"), "kept");
}

TEST_F(RegistryBackup, ReadsOfAMissingValueOrAnotherTypeFailWithTheirTexts) {
  store.setText(Hive::LocalMachine, kProductKey, "Text", "t");
  const auto key = store.open(Hive::LocalMachine, kProductKey);
  EXPECT_THAT(
      [&] {
        try {
          ReadNumber(key, "Text");
        } catch (const common::FailureText& e) {
          return std::string(e.what());
        }
        return std::string();
      }(),
      HasSubstr("The registry value \"Text\" did not have the expected type.: Condition (dtype == type)"));
  EXPECT_THAT(
      [&] {
        try {
          ReadText(key, "None");
        } catch (const common::FailureText& e) {
          return std::string(e.what());
        }
        return std::string();
      }(),
      HasSubstr("Error getting the registry value for \"None\".  The error was: "));
}

}  // namespace
}  // namespace suite::commanddeck::test
