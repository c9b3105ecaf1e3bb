#pragma once
// A test with a board folder of its own: each test's boards in a parent folder of their own
// (boards that share a parent share a frame), removed after the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/programs/boardShell.h"

namespace test {

class BoardFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::path(::testing::TempDir()) /
           (std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // routercontrol on `board` under virtual time, ending at the end of its input: the one
  // program of the test's run, whatever a build does meanwhile.
  static std::vector<std::string> command(const std::filesystem::path& board) {
    return {ProgramOfTheRun(ROUTERCONTROL), "--board", board.string(), "--virtual-time", "--exit-on-eof"};
  }

  std::filesystem::path root;
};

}  // namespace test
