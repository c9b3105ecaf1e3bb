#include "cli/outputFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

fs::path freshDir() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  auto dir = fs::path(testing::TempDir()) / ("cli_" + std::string(info->name()) + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ReplaceFile, ReplacesTheOldFileAndLeavesNoTemporary) {
  const auto dir = freshDir();
  std::ofstream(dir / "out") << "old contents";
  std::string error;
  ASSERT_TRUE(cli::replaceFile(dir / "out", "new", &error)) << error;
  EXPECT_EQ(slurp(dir / "out"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

TEST(ReplaceFile, AFailedWriteSaysWhyAndKeepsWhatWasThere) {
  const auto dir = freshDir();
  std::string error;
  EXPECT_FALSE(cli::replaceFile(dir / "missing" / "out", "new", &error));
  EXPECT_NE(error.find("cannot write " + (dir / "missing" / "out").string() + ": "), std::string::npos) << error;
  // A folder in the way of the name: the rename fails, the folder stays, no temporary is left.
  fs::create_directories(dir / "taken" / "inside");
  EXPECT_FALSE(cli::replaceFile(dir / "taken", "new", &error));
  EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

}  // namespace
