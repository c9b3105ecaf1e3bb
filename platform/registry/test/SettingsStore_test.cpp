#include "platform/registry/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/registry/test/TempRoot.h"

namespace platform::registry {
namespace {

constexpr std::string_view kNetwork = "SOFTWARE\\Tarnwood\\Corvane\\Network";

class SettingsStoreTest : public ::testing::Test {
 protected:
  testing::TempRoot root_;
};

TEST_F(SettingsStoreTest, ValuesRoundTripThroughANewStoreIgnoringCase) {
  {
    SettingsStore store;
    store.setNumber(Hive::LocalMachine, kNetwork, "Communication Port", 9381);
    store.setText(Hive::LocalMachine, kNetwork, "Router 1", "studio-a");
    store.setText(Hive::CurrentUser, "Software\\Tarnwood\\Console", "Server", "pc7");
  }
  SettingsStore store(root_.path());
  EXPECT_EQ(store.number(Hive::LocalMachine, "software\\tarnwood\\corvane\\network", "communication port"), 9381u);
  EXPECT_EQ(store.text(Hive::LocalMachine, kNetwork, "Router 1"), "studio-a");
  // A value of the other type, and the other hive, give nothing.
  EXPECT_EQ(store.text(Hive::LocalMachine, kNetwork, "Communication Port"), std::nullopt);
  EXPECT_EQ(store.text(Hive::LocalMachine, "Software\\Tarnwood\\Console", "Server"), std::nullopt);
  EXPECT_EQ(store.text(Hive::CurrentUser, "Software\\Tarnwood\\Console", "Server"), "pc7");

  auto key = store.open(Hive::LocalMachine, kNetwork);
  EXPECT_EQ(key.valueNames(), (std::vector<std::string>{"Communication Port", "Router 1"}));
  EXPECT_EQ(store.open(Hive::LocalMachine, "Software\\Tarnwood").subkeys(), std::vector<std::string>{"Corvane"});
}

TEST_F(SettingsStoreTest, ReplacingAValueKeepsOneEntryWithTheNewType) {
  SettingsStore store;
  auto key = store.create(Hive::LocalMachine, kNetwork);
  key.setText("Multicast TTL", "4");
  key.setNumber("MULTICAST TTL", 8);
  EXPECT_EQ(key.valueNames(), std::vector<std::string>{"MULTICAST TTL"});
  EXPECT_EQ(key.number("Multicast TTL"), 8u);
  EXPECT_TRUE(key.deleteValue("multicast ttl"));
  EXPECT_FALSE(key.deleteValue("multicast ttl"));
}

TEST_F(SettingsStoreTest, DeleteTreeRemovesEveryKeyAndValueBelow) {
  SettingsStore store;
  store.setText(Hive::LocalMachine, "Software\\Tarnwood\\Orin\\1.0\\Logging", "EnableLogging", "1");
  store.setText(Hive::LocalMachine, "Software\\Tarnwood\\Orin\\1.0\\Logging\\TableModel", "Mask", "4096");
  store.setText(Hive::LocalMachine, "Software\\Tarnwood\\Corvane", "Kept", "yes");
  auto stale = store.open(Hive::LocalMachine, "Software\\Tarnwood\\Orin\\1.0\\Logging", Access::ReadWrite);

  EXPECT_TRUE(store.deleteTree(Hive::LocalMachine, "software\\tarnwood\\orin"));
  EXPECT_FALSE(store.exists(Hive::LocalMachine, "Software\\Tarnwood\\Orin"));
  EXPECT_FALSE(store.deleteTree(Hive::LocalMachine, "Software\\Tarnwood\\Orin"));
  EXPECT_EQ(store.text(Hive::LocalMachine, "Software\\Tarnwood\\Corvane", "Kept"), "yes");
  // A handle to a deleted key reads nothing and refuses to write.
  EXPECT_EQ(stale.text("EnableLogging"), std::nullopt);
  try {
    stale.setText("EnableLogging", "1");
    FAIL() << "write to a deleted key succeeded";
  } catch (const RegistryError& e) {
    EXPECT_EQ(e.code(), RegistryError::Code::NotFound);
  }
  // Re-creating it starts empty.
  EXPECT_TRUE(store.create(Hive::LocalMachine, "Software\\Tarnwood\\Orin\\1.0\\Logging").valueNames().empty());
}

TEST_F(SettingsStoreTest, ReadersWithoutWriteRightsStillReadTheStoredValues) {
  SettingsStore(root_.path()).setText(Hive::LocalMachine, kNetwork, "Router 1", "studio-a");
  SettingsStore reader(root_.path(), SettingsStore::Mode::ReadOnly);
  EXPECT_EQ(reader.open(Hive::LocalMachine, kNetwork).text("Router 1"), "studio-a");
  EXPECT_EQ(reader.text(Hive::CurrentUser, "Software", "x"), std::nullopt);  // no user hive yet: empty, not an error

  struct Case {
    const char* what;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"open for writing", [&] { reader.open(Hive::LocalMachine, kNetwork, Access::ReadWrite); }},
      {"create", [&] { reader.create(Hive::LocalMachine, "Software\\New"); }},
      {"delete tree", [&] { reader.deleteTree(Hive::LocalMachine, kNetwork); }},
      {"write through a key opened for reading",
       [&] { SettingsStore(root_.path()).open(Hive::LocalMachine, kNetwork).setText("Router 1", "x"); }},
  };
  for (const auto& c : cases) {
    try {
      c.write();
      ADD_FAILURE() << c.what << " succeeded";
    } catch (const RegistryError& e) {
      EXPECT_EQ(e.code(), RegistryError::Code::AccessDenied) << c.what;
    }
  }
  EXPECT_EQ(SettingsStore(root_.path()).text(Hive::LocalMachine, kNetwork, "Router 1"), "studio-a");
}

TEST_F(SettingsStoreTest, BadKeyNamesAreRefused) {
  SettingsStore store;
  for (const char* path : {"Software\\\\Tarnwood", "a\\\\\\b"}) {
    EXPECT_THROW(store.create(Hive::LocalMachine, path), RegistryError) << path;
  }
  EXPECT_THROW(store.create(Hive::LocalMachine, std::string(256, 'k')), RegistryError);
  EXPECT_THROW(store.deleteTree(Hive::LocalMachine, ""), RegistryError);
  EXPECT_THROW(store.open(Hive::LocalMachine, "Software\\Missing"), RegistryError);
}

TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 100;
  SettingsStore(root_.path()).create(Hive::LocalMachine, "Software\\Tarnwood\\Shared");
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = ::fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      int status = 0;
      try {
        SettingsStore store(root_.path());
        for (int i = 0; i < kWrites; ++i) {
          store.setNumber(Hive::LocalMachine, "Software\\Tarnwood\\Shared\\P" + std::to_string(child),
                          "V" + std::to_string(i), static_cast<std::uint32_t>(i));
          store.setNumber(Hive::LocalMachine, "Software\\Tarnwood\\Shared", "Last" + std::to_string(child),
                          static_cast<std::uint32_t>(i));
        }
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  SettingsStore store(root_.path());
  for (int child = 0; child < 2; ++child) {
    auto key = store.open(Hive::LocalMachine, "Software\\Tarnwood\\Shared\\P" + std::to_string(child));
    EXPECT_EQ(key.valueNames().size(), static_cast<std::size_t>(kWrites));
    EXPECT_EQ(store.number(Hive::LocalMachine, "Software\\Tarnwood\\Shared", "Last" + std::to_string(child)),
              static_cast<std::uint32_t>(kWrites - 1));
  }
}

TEST_F(SettingsStoreTest, ByteArraysAndListsOfTextsAreKeptAsGiven) {
  SettingsStore store;
  auto key = store.create(Hive::LocalMachine, kNetwork);
  const Bytes bytes{0x00, 0x01, 0xff, '\r', '\n'};
  const MultiString texts{"studio a", "", "b\\c \"d\""};
  key.setValue("Mask", bytes);
  key.setValue("Routers", texts);
  key.setValue("None", MultiString{});
  SettingsStore again(root_.path());
  auto read = again.open(Hive::LocalMachine, kNetwork);
  EXPECT_EQ(read.value("mask"), Value(bytes));
  EXPECT_EQ(read.value("routers"), Value(texts));
  EXPECT_EQ(read.value("None"), Value(MultiString{}));
  // Neither reads as text or number.
  EXPECT_EQ(read.text("Mask"), std::nullopt);
  EXPECT_EQ(read.number("Routers"), std::nullopt);
  // A text of a list cannot hold the NUL that ends it.
  try {
    key.setValue("Routers", MultiString{std::string("a\0b", 3)});
    FAIL() << "a text with a NUL was stored";
  } catch (const RegistryError& e) {
    EXPECT_EQ(e.code(), RegistryError::Code::InvalidValue);
  }
  EXPECT_EQ(read.value("Routers"), Value(texts));
}

// What another process sees of the keys a transaction changes, read through a
// read-only store of its own.
std::string seenByAnotherProcess(const std::filesystem::path& root) {
  int fds[2];
  if (::pipe(fds) != 0)
    return "no pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string seen;
    try {
      SettingsStore store(root, SettingsStore::Mode::ReadOnly);
      seen += store.exists(Hive::LocalMachine, "Software\\Tarnwood\\Old") ? "old " : "";
      seen += store.exists(Hive::LocalMachine, "Software\\Tarnwood\\New\\Sub") ? "new " : "";
      seen += store.text(Hive::LocalMachine, "Software\\Tarnwood\\Kept", "Name").value_or("-") + " ";
      seen += std::to_string(store.number(Hive::LocalMachine, "Software\\Tarnwood\\Kept", "Port").value_or(0));
    } catch (const std::exception& e) {
      seen = e.what();
    }
    (void)!::write(fds[1], seen.data(), seen.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string seen;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  return seen;
}

TEST_F(SettingsStoreTest, ATransactionLandsWholeForOtherProcessesAndOnlyOnCommit) {
  SettingsStore store;
  store.setText(Hive::LocalMachine, "Software\\Tarnwood\\Old\\Deep", "X", "1");
  store.setText(Hive::LocalMachine, "Software\\Tarnwood\\Kept", "Name", "before");
  store.setNumber(Hive::LocalMachine, "Software\\Tarnwood\\Kept", "Port", 1);
  const std::string before = "old before 1";
  ASSERT_EQ(seenByAnotherProcess(root_.path()), before);

  auto change = [](SettingsStore::Transaction& tx) {
    EXPECT_TRUE(tx.deleteTree("Software\\Tarnwood\\Old"));
    tx.create("Software\\Tarnwood\\New\\Sub").setValue("Bytes", Bytes{1, 2});
    tx.setText("Software\\Tarnwood\\Kept", "Name", "after");
    tx.setNumber("Software\\Tarnwood\\Kept", "Port", 2);
    EXPECT_TRUE(tx.deleteValue("Software\\Tarnwood\\Kept", "Name"));
    tx.setText("Software\\Tarnwood\\Kept", "Name", "after");
    // The transaction reads its own changes.
    EXPECT_FALSE(tx.tryOpen("Software\\Tarnwood\\Old"));
    EXPECT_EQ(tx.value("Software\\Tarnwood\\Kept", "name"), Value(std::string("after")));
    EXPECT_EQ(tx.open("Software\\Tarnwood\\New\\Sub").value("Bytes"), Value(Bytes{1, 2}));
  };
  {
    SettingsStore::Transaction dropped(store, Hive::LocalMachine);
    change(dropped);
  }
  EXPECT_EQ(seenByAnotherProcess(root_.path()), before) << "a transaction without commit stored something";

  SettingsStore::Transaction tx(store, Hive::LocalMachine);
  change(tx);
  EXPECT_EQ(seenByAnotherProcess(root_.path()), before);
  tx.commit();
  EXPECT_EQ(seenByAnotherProcess(root_.path()), "new after 2");
  EXPECT_THROW(tx.setText("Software\\Tarnwood\\Kept", "Name", "late"), RegistryError);
  // The store goes on working after the transaction.
  store.setText(Hive::LocalMachine, "Software\\Tarnwood\\Kept", "Name", "later");
  EXPECT_EQ(seenByAnotherProcess(root_.path()), "new later 2");
}

TEST_F(SettingsStoreTest, ATransactionWhileAnotherWriterHoldsTheFileFailsAndStoresNothing) {
  SettingsStore store;
  store.setText(Hive::LocalMachine, "Software\\Tarnwood\\Kept", "Name", "before");
  const auto marker = root_.path() / "locked";
  const auto hiveFile = root_.path() / "Config" / "Settings" / "machine.db";
  std::string command = "sqlite3 '" + hiveFile.string() + "'";
  FILE* holder = ::popen(command.c_str(), "w");
  ASSERT_NE(holder, nullptr);
  std::fprintf(holder, "BEGIN IMMEDIATE;\n.once '%s'\nSELECT 'locked';\n", marker.c_str());
  std::fflush(holder);
  for (std::string text; text.find("locked") == std::string::npos;) {
    std::ifstream in(marker);
    std::getline(in, text);
    if (text.empty())
      ::usleep(10000);
  }
  try {
    SettingsStore::Transaction tx(store, Hive::LocalMachine);
    tx.setText("Software\\Tarnwood\\Kept", "Name", "after");
    tx.commit();
    ADD_FAILURE() << "the transaction ran while another writer held the file";
  } catch (const RegistryError& e) {
    EXPECT_EQ(e.code(), RegistryError::Code::Storage) << e.what();
  }
  std::fprintf(holder, "ROLLBACK;\n.quit\n");
  ::pclose(holder);
  EXPECT_EQ(store.text(Hive::LocalMachine, "Software\\Tarnwood\\Kept", "Name"), "before");
  // Once the other writer is gone, a transaction goes through.
  SettingsStore::Transaction tx(store, Hive::LocalMachine);
  tx.setText("Software\\Tarnwood\\Kept", "Name", "after");
  tx.commit();
  EXPECT_EQ(seenByAnotherProcess(root_.path()), "after 0");
}


// A store keeps the keys it found; what another store (another connection, as another process
// would be) or a dropped transaction changed meanwhile is never read through a kept key.
TEST_F(SettingsStoreTest, KeysChangedElsewhereOrRolledBackAreLookedUpAgain) {
  constexpr std::string_view kKey = "Software\\Tarnwood\\Kept\\Deep";
  SettingsStore store;
  SettingsStore other(root_.path());
  store.setText(Hive::LocalMachine, kKey, "Name", "first");
  ASSERT_EQ(store.text(Hive::LocalMachine, kKey, "Name"), "first");

  struct Case {
    const char* what;
    std::function<void()> change;
    std::optional<std::string> seen;
  };
  const Case cases[] = {
      {"remade elsewhere under new ids",
       [&] {
         ASSERT_TRUE(other.deleteTree(Hive::LocalMachine, "Software\\Tarnwood\\Kept"));
         // Keys made first take the ids the deleted ones had.
         other.create(Hive::LocalMachine, "Software\\Tarnwood\\Filler\\A\\B");
         other.setText(Hive::LocalMachine, "Software\\Tarnwood\\Filler\\A", "Name", "filler");
         other.setText(Hive::LocalMachine, kKey, "Name", "second");
       },
       "second"},
      {"deleted elsewhere", [&] { ASSERT_TRUE(other.deleteTree(Hive::LocalMachine, "Software\\Tarnwood\\Kept")); },
       std::nullopt},
      {"made in a dropped transaction",
       [&] {
         SettingsStore::Transaction dropped(store, Hive::LocalMachine);
         dropped.setText(kKey, "Name", "dropped");
         EXPECT_EQ(dropped.value(kKey, "Name"), Value(std::string("dropped")));
       },
       std::nullopt},
      {"remade elsewhere after a dropped transaction",
       [&] { other.setText(Hive::LocalMachine, kKey, "Name", "third"); }, "third"},
      {"deleted and remade in a transaction",
       [&] {
         SettingsStore::Transaction tx(store, Hive::LocalMachine);
         auto key = tx.create(kKey);
         ASSERT_TRUE(tx.deleteTree("Software\\Tarnwood"));
         try {
           key.setText("Name", "lost");
           ADD_FAILURE() << "a value was stored in a deleted key";
         } catch (const RegistryError& e) {
           EXPECT_EQ(e.code(), RegistryError::Code::NotFound);
         }
         tx.create("Software\\Tarnwood\\Filler\\A\\B\\C");
         tx.setText(kKey, "Name", "fourth");
         tx.commit();
       },
       "fourth"},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(store.text(Hive::LocalMachine, kKey, "Name"), c.seen) << c.what;
    EXPECT_EQ(store.exists(Hive::LocalMachine, kKey), c.seen.has_value()) << c.what;
    EXPECT_EQ(other.text(Hive::LocalMachine, kKey, "Name"), c.seen) << c.what;
  }
}

}  // namespace
}  // namespace platform::registry
