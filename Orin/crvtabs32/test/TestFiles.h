#pragma once
// Test support: a private installation root per test and composite files written from
// hand-made bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Orin/crvtabs32/io/Settings.h"
#include "formats/listContainer.h"

namespace suite::crvtabs::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// 8-character blank-padded name field.
inline Bytes name8(const std::string& text, std::size_t width = 8) {
  Bytes bytes(width, ' ');
  std::copy_n(text.begin(), std::min(text.size(), width), bytes.begin());
  return bytes;
}

inline Bytes be16(std::uint16_t v) {
  return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A composite file image with its header; list bodies are hand-written by the caller.
inline Bytes container(std::initializer_list<formats::ContainerList> lists, bool withHeader = true) {
  const std::vector<formats::ContainerList> all(lists);
  return formats::encodeContainer(all, withHeader);
}

class RootSettings : public Settings {
 public:
  explicit RootSettings(std::filesystem::path root) : root_(std::move(root)) {}
  std::filesystem::path InstallRoot() const override { return root_; }

 private:
  std::filesystem::path root_;
};

// Gives each test its own installation root, used through Settings.
class InstallRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            ("crvtabs-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "active");
    Settings::Use(std::make_shared<RootSettings>(root_));
  }
  void TearDown() override {
    Settings::Use(nullptr);
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;
};

}  // namespace suite::crvtabs::test
