#include "platform/sys/FolderSwap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sys/FileSystem.h"
#include "platform/sys/test/TempFolder.h"

namespace platform::sys {
namespace {

namespace fs = std::filesystem;
using testing::folderContents;
using testing::readText;
using testing::writeText;

// The real file system, with its n-th operation (counting from 1) failing.
class FailingFileSystem : public FileSystem {
 public:
  void rename(const fs::path& from, const fs::path& to) override {
    fail();
    FileSystem::rename(from, to);
  }
  void removeAll(const fs::path& path) override {
    fail();
    FileSystem::removeAll(path);
  }
  std::vector<int> failAt;

 private:
  void fail() {
    ++calls_;
    if (std::find(failAt.begin(), failAt.end(), calls_) != failAt.end()) {
      throw fs::filesystem_error("injected", std::make_error_code(std::errc::device_or_resource_busy));
    }
  }
  int calls_ = 0;
};

class FolderSwapTest : public ::testing::Test {
 protected:
  fs::path set() const { return temp_.path() / "SET1"; }
  // Names in the parent folder other than the set itself.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(temp_.path())) {
      if (e.path() != set())
        names.push_back(e.path().filename().string());
    }
    return names;
  }
  testing::TempFolder temp_;
  FailingFileSystem fileSystem_;
  FileSystemScope scope_{fileSystem_};
};

TEST_F(FolderSwapTest, NewFolderTakesThePlaceOfTheOldOrOfNone) {
  for (bool oldExists : {false, true}) {
    fs::remove_all(set());
    if (oldExists)
      writeText(set() / "OLD.TBL", "old");
    {
      FolderSwap swap(set());
      EXPECT_EQ(swap.staging().parent_path(), temp_.path());
      writeText(swap.staging() / "NEW.TBL", "new");
      swap.commit();
    }
    EXPECT_EQ(folderContents(set()), (std::map<std::string, std::string>{{"NEW.TBL", "new"}})) << oldExists;
    EXPECT_TRUE(leftovers().empty()) << oldExists;
  }
}

TEST_F(FolderSwapTest, AFailedStepLeavesOneWholeSetInPlace) {
  // Operations in order: 1 move aside, 2 move in, 3 remove old (4 restore after a failed move in).
  struct Case {
    const char* what;
    std::vector<int> failAt;
    FolderSwap::Step step;
    bool restored;
    const char* inPlace;
    size_t leftovers;
  };
  const Case cases[] = {
      {"old set cannot be moved aside", {1}, FolderSwap::Step::MoveAside, false, "old", 0},
      {"new set cannot be moved in", {2}, FolderSwap::Step::MoveIn, true, "old", 0},
      {"old set cannot be removed", {3}, FolderSwap::Step::RemoveOld, false, "new", 1},
  };
  for (const auto& c : cases) {
    fs::remove_all(temp_.path());
    fs::create_directories(temp_.path());
    writeText(set() / "SET.TBL", "old");
    fileSystem_ = FailingFileSystem();
    fileSystem_.failAt = c.failAt;
    try {
      FolderSwap swap(set());
      writeText(swap.staging() / "SET.TBL", "new");
      swap.commit();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const FolderSwap::Error& e) {
      EXPECT_EQ(e.step(), c.step) << c.what;
      EXPECT_EQ(e.restored(), c.restored) << c.what;
      if (c.leftovers) {
        EXPECT_EQ(readText(e.aside() / "SET.TBL"), "old") << c.what;
      }
    }
    EXPECT_EQ(readText(set() / "SET.TBL"), c.inPlace) << c.what;
    EXPECT_EQ(leftovers().size(), c.leftovers) << c.what;
  }
}

TEST_F(FolderSwapTest, WhenTheOldSetCannotBeRestoredItsPlaceIsReported) {
  writeText(set() / "SET.TBL", "old");
  fileSystem_.failAt = {2, 3};
  try {
    FolderSwap swap(set());
    swap.commit();
    ADD_FAILURE() << "no error";
  } catch (const FolderSwap::Error& e) {
    EXPECT_EQ(e.step(), FolderSwap::Step::MoveIn);
    EXPECT_FALSE(e.restored());
    EXPECT_EQ(readText(e.aside() / "SET.TBL"), "old");
  }
}

}  // namespace
}  // namespace platform::sys
