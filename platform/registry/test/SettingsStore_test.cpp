#include "platform/registry/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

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

}  // namespace
}  // namespace platform::registry
