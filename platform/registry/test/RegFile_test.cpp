#include "platform/registry/RegFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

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
            "[HKEY_LOCAL_MACHINE\\Software\\Tarnwood]\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Tarnwood\\Corvane]\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Tarnwood\\Corvane\\Network]\r\n"
            "\"Communication Port\"=dword:000024a5\r\n"
            "\"Router 1\"=\"say \\\"hi\\\" C:\\\\x\"\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Tarnwood\\Corvane\\Path]\r\n"
            "@=\"/opt/corvane\"\r\n");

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
      {"hex: odd digit", good + "\"Blob\"=hex:01,2\r\n", RegistryError::Code::InvalidFile},
      {"hex: not a hex digit", good + "\"Blob\"=hex:01,0g\r\n", RegistryError::Code::InvalidFile},
      {"hex: missing comma", good + "\"Blob\"=hex:0102\r\n", RegistryError::Code::InvalidFile},
      {"hex: trailing comma", good + "\"Blob\"=hex:01,\r\n", RegistryError::Code::InvalidFile},
      {"hex(7): no final NUL", good + "\"List\"=hex(7):61,00\r\n", RegistryError::Code::InvalidFile},
      {"hex(7): text not ended", good + "\"List\"=hex(7):61,00,62\r\n", RegistryError::Code::InvalidFile},
      {"hex(7): empty", good + "\"List\"=hex(7):\r\n", RegistryError::Code::InvalidFile},
      {"other typed hex", good + "\"Q\"=hex(b):01,00\r\n", RegistryError::Code::InvalidFile},
      {"value under a key above the product's", "[HKEY_CURRENT_USER\\Software]\r\n\"x\"=\"y\"\r\n" + good,
       RegistryError::Code::InvalidFile},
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

std::string goldenFile(const char* name) {
  const char* source = std::getenv("CORVANE_SOURCE_DIR");
  std::ifstream in(std::filesystem::path(source ? source : ".") / "platform/registry/test/golden" / name,
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(RegFileTest, TheInstallationKeyExportsInTheBackupLayoutAndRestoresUnchanged) {
  const std::string key = "SOFTWARE\\Tarnwood\\Corvane";
  store_.setText(Hive::LocalMachine, key, "", "C:\\Corvane");
  store_.setText(Hive::LocalMachine, key, "Root", "\\\\server\\share \"quoted\"");
  store_.setNumber(Hive::LocalMachine, key, "Multicast TTL", 10);
  store_.setText(Hive::LocalMachine, key + "\\Active Set", "Name", "TINY");
  store_.create(Hive::LocalMachine, key + "\\Active Set").setValue("Boards", MultiString{"b1", "b2"});
  store_.create(Hive::LocalMachine, key + "\\Active Set\\Board 1").setValue("Key", Bytes{0x00, 0x7f, 0x80, 0xff});
  store_.create(Hive::LocalMachine, key + "\\Code").setValue("Empty", Bytes{});
  store_.create(Hive::LocalMachine, key + "\\Code").setValue("None", MultiString{});
  const auto golden = goldenFile("CorvaneRegistry.reg");
  ASSERT_FALSE(golden.empty());
  auto text = RegFile::exportKey(store_, Hive::LocalMachine, key);
  EXPECT_EQ(text, golden);

  testing::TempRoot other;
  SettingsStore target(other.path());
  EXPECT_EQ(RegFile::importText(target, text), 8u);
  auto restored = target.open(Hive::LocalMachine, key + "\\Active Set");
  EXPECT_EQ(restored.value("Boards"), Value(MultiString{"b1", "b2"}));
  EXPECT_EQ(target.open(Hive::LocalMachine, key).text("Root"), "\\\\server\\share \"quoted\"");
  EXPECT_EQ(RegFile::exportKey(target, Hive::LocalMachine, key), golden);
}

TEST_F(RegFileTest, ImportsIntoATransactionLandOnlyWithItsCommit) {
  const std::string text =
      "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Tarnwood\\Demo]\r\n\"Bytes\"=hex:01,ff\r\n"
      "\"Names\"=hex(7):61,00,62,00,00\r\n";
  {
    SettingsStore::Transaction tx(store_, Hive::LocalMachine);
    EXPECT_EQ(RegFile::importText(tx, text), 2u);
    EXPECT_EQ(tx.value("Software\\Tarnwood\\Demo", "Names"), Value(MultiString{"a", "b"}));
  }
  EXPECT_FALSE(store_.exists(Hive::LocalMachine, "Software\\Tarnwood\\Demo"));
  {
    // A key of the other hive refuses the whole text.
    SettingsStore::Transaction tx(store_, Hive::CurrentUser);
    EXPECT_THROW(RegFile::importText(tx, text), RegistryError);
    tx.commit();
  }
  EXPECT_FALSE(store_.exists(Hive::CurrentUser, "Software\\Tarnwood\\Demo"));
  SettingsStore::Transaction tx(store_, Hive::LocalMachine);
  tx.setText("Software\\Tarnwood\\Demo", "Before", "x");
  RegFile::importText(tx, text);
  tx.commit();
  auto key = store_.open(Hive::LocalMachine, "Software\\Tarnwood\\Demo");
  EXPECT_EQ(key.valueNames(), (std::vector<std::string>{"Before", "Bytes", "Names"}));
  EXPECT_EQ(key.value("Bytes"), Value(Bytes{0x01, 0xff}));
}

// Each hive's transaction holds that hive's lock until the commit: imports naming the hives in
// opposite orders, one after the other and from two threads at once through one store, take the
// locks alike and all land.
TEST_F(RegFileTest, ImportsNamingTheHivesInEitherOrderTakeTheLocksAlike) {
  const auto text = [](int n, bool machineFirst) {
    const std::string machine =
        "[HKEY_LOCAL_MACHINE\\Software\\Tarnwood\\Demo]\r\n\"M" + std::to_string(n) + "\"=dword:00000001\r\n\r\n";
    const std::string user =
        "[HKEY_CURRENT_USER\\Software\\Tarnwood\\Demo]\r\n\"U" + std::to_string(n) + "\"=dword:00000002\r\n\r\n";
    return "REGEDIT4\r\n\r\n" + (machineFirst ? machine + user : user + machine);
  };
  EXPECT_EQ(RegFile::importText(store_, text(0, true)), 2u);
  EXPECT_EQ(RegFile::importText(store_, text(1, false)), 2u);
  constexpr int kEach = 50;
  std::thread other([&] {
    for (int i = 0; i < kEach; ++i) RegFile::importText(store_, text(100 + i, false));
  });
  for (int i = 0; i < kEach; ++i) RegFile::importText(store_, text(200 + i, true));
  other.join();
  const auto machine = store_.open(Hive::LocalMachine, "Software\\Tarnwood\\Demo").valueNames();
  const auto user = store_.open(Hive::CurrentUser, "Software\\Tarnwood\\Demo").valueNames();
  EXPECT_EQ(machine.size(), 2u + 2 * kEach);
  EXPECT_EQ(user.size(), 2u + 2 * kEach);
}

}  // namespace
}  // namespace platform::registry
