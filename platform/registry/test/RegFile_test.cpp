#include "platform/registry/RegFile.h"

#include <gtest/gtest.h>

#include "platform/registry/test/TempRoot.h"

namespace platform::registry {
namespace {

class RegFileTest : public ::testing::Test {
 protected:
  testing::TempRoot root_;
  SettingsStore store_{root_.path()};
};

TEST_F(RegFileTest, ExportedKeysImportIntoAnotherInstallation) {
  store_.setNumber(Hive::LocalMachine, "Software\\Tarnwood\\Corvane\\Network", "Communication Port", 0x24a5);
  store_.setText(Hive::LocalMachine, "Software\\Tarnwood\\Corvane\\Network", "Router 1", "say \"hi\" C:\\x");
  store_.setText(Hive::LocalMachine, "Software\\Tarnwood\\Corvane\\Path", "", "/opt/corvane");
  auto text = RegFile::exportKey(store_, Hive::LocalMachine, "Software\\Tarnwood\\Corvane");
  EXPECT_EQ(text,
            "REGEDIT4\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Tarnwood\\Corvane]\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Tarnwood\\Corvane\\Network]\r\n"
            "\"Communication Port\"=dword:000024a5\r\n"
            "\"Router 1\"=\"say \\\"hi\\\" C:\\\\x\"\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Tarnwood\\Corvane\\Path]\r\n"
            "@=\"/opt/corvane\"\r\n\r\n");

  testing::TempRoot other;
  SettingsStore target(other.path());
  EXPECT_EQ(RegFile::importText(target, text), 3u);
  EXPECT_EQ(RegFile::exportKey(target, Hive::LocalMachine, "Software\\Tarnwood\\Corvane"), text);
}

TEST_F(RegFileTest, BadOrForeignFilesAreRefusedAndStoreNothing) {
  struct Case {
    const char* what;
    std::string text;
    RegistryError::Code code;
  };
  const std::string good = "[HKEY_CURRENT_USER\\Software\\Tarnwood\\Console]\r\n\"Server\"=\"pc7\"\r\n";
  const Case cases[] = {
      {"foreign key", good + "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\"x\"=\"y\"\r\n",
       RegistryError::Code::NotProductKey},
      {"look-alike prefix", good + "[HKLM\\Software\\TarnwoodEvil]\r\n", RegistryError::Code::NotProductKey},
      {"class registrations", good + "[HKEY_CLASSES_ROOT\\CLSID]\r\n", RegistryError::Code::NotProductKey},
      {"binary value", good + "\"Blob\"=hex:01,02\r\n", RegistryError::Code::InvalidFile},
      {"unterminated text", good + "\"Name\"=\"open\r\n", RegistryError::Code::InvalidFile},
      {"dword too long", good + "\"N\"=dword:123456789\r\n", RegistryError::Code::InvalidFile},
      {"value before any key", "\"x\"=\"y\"\r\n", RegistryError::Code::InvalidFile},
  };
  for (const auto& c : cases) {
    try {
      RegFile::importText(store_, "REGEDIT4\r\n\r\n" + c.text);
      ADD_FAILURE() << c.what << " was imported";
    } catch (const RegistryError& e) {
      EXPECT_EQ(e.code(), c.code) << c.what;
    }
  }
  EXPECT_THROW(RegFile::importText(store_, good), RegistryError);  // no header
  EXPECT_FALSE(store_.exists(Hive::CurrentUser, "Software\\Tarnwood"));
}

}  // namespace
}  // namespace platform::registry
