#include "Orin/TableModel/global/SetFolders.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/sys/FileSystem.h"
#include "platform/sys/test/RawArchive.h"
#include "platform/sys/test/TempFolder.h"

namespace orin::model {
namespace {

namespace fs = std::filesystem;
using platform::sys::testing::folderContents;
using platform::sys::testing::readText;
using platform::sys::testing::writeArchive;
using platform::sys::testing::writeText;

// The real file system with one of its renames failing (counting from 1).
class FailingRename : public platform::sys::FileSystem {
 public:
  explicit FailingRename(int failAt) : failAt_(failAt) {}
  void rename(const fs::path& from, const fs::path& to) override {
    if (++calls_ == failAt_)
      throw fs::filesystem_error("busy", std::make_error_code(std::errc::device_or_resource_busy));
    FileSystem::rename(from, to);
  }

 private:
  int failAt_, calls_ = 0;
};

// An installation root of its own, with one set "SET1" in its Config folder.
class SetFolders : public ::testing::Test {
 protected:
  SetFolders() {
    writeText(set() / "SWITCHER.TBL", "SW1     1\r\n");
    writeText(set() / "sub" / "PANELS.TBL", "P1\r\n");
  }
  fs::path config() const { return root_.path() / "Config"; }
  fs::path set() const { return config() / "SET1"; }
  fs::path archive() const { return root_.path() / "set.zip"; }
  // Names in Config other than the sets the test expects.
  std::vector<std::string> configNames() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(config())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  platform::registry::testing::TempRoot root_;
  test::TraceRecorder trace_;
  std::string message_;
};

TEST_F(SetFolders, PackThenUnpackGivesTheSameSet) {
  ASSERT_TRUE(CompressFolder(set().string(), archive().string(), message_)) << message_;
  EXPECT_EQ(message_, "The folder was successfully compressed into " + archive().string() + ".");
  auto original = folderContents(set());
  for (const char* name : {"SET2", "SET1"}) {  // a new set, then over the existing one
    ASSERT_TRUE(DeCompressFolder(name, archive().string(), message_)) << message_;
    EXPECT_EQ(message_, "The file was successfully decompressed into " + (config() / name).string() + ".");
    EXPECT_EQ(folderContents(config() / name), original) << name;
  }
  EXPECT_EQ(configNames(), (std::vector<std::string>{"SET1", "SET2"}));
}

TEST_F(SetFolders, MissingSourcesAndBadNamesChangeNothing) {
  writeText(root_.path() / "notzip.zip", "no archive");
  auto before = folderContents(set());
  struct Case {
    const char* what;
    std::function<bool()> run;
    const char* message;
  };
  const Case cases[] = {
      {"no folder", [&] { return CompressFolder((root_.path() / "none").string(), archive().string(), message_); },
       "The source folder does not exist."},
      {"empty folder",
       [&] {
         fs::create_directories(root_.path() / "empty");
         return CompressFolder((root_.path() / "empty").string(), archive().string(), message_);
       },
       "The ZIP utility failed with error code: 101."},
      {"no archive", [&] { return DeCompressFolder("SET1", (root_.path() / "none.zip").string(), message_); },
       "The source file does not exist."},
      {"not an archive", [&] { return DeCompressFolder("SET1", (root_.path() / "notzip.zip").string(), message_); },
       "The UNZIP utility failed with error code: 19."},
      {"set name with a parent part", [&] { return DeCompressFolder("../SET1", archive().string(), message_); },
       "The set name \"../SET1\" is not a valid folder name."},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.run()) << c.what;
    EXPECT_EQ(message_, c.message) << c.what;
    EXPECT_EQ(folderContents(set()), before) << c.what;
    EXPECT_EQ(configNames(), std::vector<std::string>{"SET1"}) << c.what;
  }
  EXPECT_FALSE(fs::exists(archive()));
}

TEST_F(SetFolders, HostileArchiveIsRefusedAndTheSetKept) {
  auto before = folderContents(set());
  writeArchive(archive(), {{"SWITCHER.TBL", "evil"}, {"../../escaped", "x"}});
  EXPECT_FALSE(DeCompressFolder("SET1", archive().string(), message_));
  EXPECT_EQ(message_, "The UNZIP utility failed with error code: 100.");
  writeArchive(archive(), {{"SWITCHER.TBL", "evil"}, {"link", "../..", true}});
  EXPECT_FALSE(DeCompressFolder("SET1", archive().string(), message_));
  EXPECT_EQ(message_, "The UNZIP utility failed with error code: 100.");
  EXPECT_EQ(folderContents(set()), before);
  EXPECT_EQ(configNames(), std::vector<std::string>{"SET1"});
  EXPECT_FALSE(fs::exists(root_.path() / "escaped"));
  EXPECT_FALSE(fs::exists(root_.path().parent_path() / "escaped"));
  // The reason is logged.
  EXPECT_TRUE(std::any_of(trace_.messages.begin(), trace_.messages.end(),
                          [](const std::string& m) { return m.find("refused") != std::string::npos; }));
}

TEST_F(SetFolders, InterruptedSwapLeavesTheOldSetInPlace) {
  ASSERT_TRUE(CompressFolder(set().string(), archive().string(), message_));
  writeText(set() / "SWITCHER.TBL", "old");
  auto before = folderContents(set());
  struct Case {
    const char* what;
    int failAt;
    std::string messageStart;
  };
  const Case cases[] = {
      {"old set cannot be moved aside", 1, "Unable to remove original " + set().string() + ". Make sure"},
      {"unpacked set cannot be renamed", 2, "Unable to rename "},
  };
  for (const auto& c : cases) {
    FailingRename failing(c.failAt);
    platform::sys::FileSystemScope scope(failing);
    EXPECT_FALSE(DeCompressFolder("SET1", archive().string(), message_)) << c.what;
    EXPECT_EQ(message_.rfind(c.messageStart, 0), 0u) << c.what << ": " << message_;
    EXPECT_EQ(folderContents(set()), before) << c.what;
    EXPECT_EQ(configNames(), std::vector<std::string>{"SET1"}) << c.what;
  }
}

TEST_F(SetFolders, InstallationRootComesFromTheSettingsStore) {
  EXPECT_EQ(GetCorvaneFolder(), "");
  auto setRoot = [&](const fs::path& root) {
    platform::registry::SettingsStore(root_.path())
        .setText(platform::registry::Hive::LocalMachine, "Software\\Tarnwood\\Corvane\\Path", "Root", root.string());
  };
  // A Root that is gone, or that is another installation with settings of its own, is where
  // this installation was laid out before it was moved or copied: the root named holds.
  setRoot(root_.path() / "gone");
  EXPECT_EQ(GetCorvaneFolder(), root_.path().string());
  fs::create_directories(root_.path() / "original" / "Config" / "Settings");
  setRoot(root_.path() / "original");
  EXPECT_EQ(GetCorvaneFolder(), root_.path().string());
  fs::create_directories(root_.path() / "elsewhere");
  setRoot(root_.path() / "elsewhere");
  EXPECT_EQ(GetCorvaneFolder(), (root_.path() / "elsewhere").string());
  ASSERT_TRUE(CompressFolder(set().string(), archive().string(), message_));
  ASSERT_TRUE(DeCompressFolder("SET9", archive().string(), message_)) << message_;
  EXPECT_TRUE(fs::is_directory(root_.path() / "elsewhere" / "Config" / "SET9"));
}

}  // namespace
}  // namespace orin::model
