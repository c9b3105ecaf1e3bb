#include "RouterControl/core/shell/copyboot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"

namespace rc {
namespace {

namespace fs = std::filesystem;

class CopybootTest : public test::BoardTest {
 protected:
  fs::path Boot(const std::string& name) const { return dir_ / "b1" / "ata0" / name; }
  void Write(const std::string& name, const std::string& text) { std::ofstream(Boot(name), std::ios::binary) << text; }
  std::string Read(const std::string& name) {
    std::ifstream in(Boot(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Copy(const char* source, const char* destination, int expected) {
    test::CapturedOutput out;
    EXPECT_EQ(copyboot(source, destination, out.File()), expected);
    return out.Text();
  }
};

TEST_F(CopybootTest, InstallsTheImageAndDropsTheOldOne) {
  Write("bootrom.bin", std::string(5000, 'n'));
  Write("bootrom.sys", "old");
  EXPECT_EQ(Copy(nullptr, nullptr, 0), "Copy contiguous /ata0/bootrom.bin -> /ata0/bootrom.sys 5000 bytes.\n");
  EXPECT_EQ(Read("bootrom.sys"), std::string(5000, 'n'));
  EXPECT_FALSE(fs::exists(Boot("bootrom.tmp")));
  EXPECT_EQ(readFileSize("/ata0/bootrom.sys"), 5000);
}

TEST_F(CopybootTest, FailureKeepsTheOldDestination) {
  Write("bootrom.sys", "old");
  EXPECT_NE(Copy(nullptr, nullptr, -1).find("No source file: /ata0/bootrom.bin open: "), std::string::npos);
  EXPECT_EQ(Read("bootrom.sys"), "old");

  Write("EMPTY.BIN", "");
  Write("BOOT", "old boot");
  EXPECT_NE(Copy("/ata0/EMPTY.BIN", "/ata0/BOOT", -1).find("Unable to get valid file size: 0 /ata0/EMPTY.BIN stat: "),
            std::string::npos);
  EXPECT_EQ(Read("BOOT"), "old boot");
  EXPECT_FALSE(fs::exists(Boot("BOOT.tmp")));
  EXPECT_EQ(Copy("/ata0/EMPTY.BIN", "/ata0/../../escape", -1).find("Copy contiguous"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "escape"));
}

}  // namespace
}  // namespace rc
