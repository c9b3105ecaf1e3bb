#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::registry::testing {

// An installation root of its own for one test, removed afterwards; CORVANE_ROOT
// points at it while the test runs.
class TempRoot {
 public:
  TempRoot() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("corvane_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    ::setenv("CORVANE_ROOT", path_.c_str(), 1);
  }
  ~TempRoot() {
    ::unsetenv("CORVANE_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform::registry::testing
