#include "Orin/SetPages/VgaOptionGenCtl.h"

#include "Orin/ClassicSet/test/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace suite::display {
namespace {

namespace fs = std::filesystem;
using orin::classic::testing::readBytes;
using orin::classic::testing::TempFolder;
using orin::classic::testing::writeBytes;

fs::path sourceDir() {
  return fs::path(std::getenv("CORVANE_SOURCE_DIR"));
}

class CommandPage : public ::testing::Test {
 protected:
  fs::path set() const { return dir / "TINY"; }
  std::int32_t generate(std::int32_t flags = 0, std::int32_t user = 0, const std::string& text = {}) {
    return generator.GenerateVgaOptionFile(set().string(), flags, flags, flags, flags, user, text);
  }
  std::string page() const { return readBytes(set() / "vga_opts.vga"); }
  static std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  TempFolder dir;
  VgaOptionGenCtl generator;
};

TEST_F(CommandPage, GoldenPageOfTheTinySetWithEveryOption) {
  fs::create_directories(set());
  fs::copy_file(sourceDir() / "Orin/SetPages/generation/test/golden/Config/TINY/networkd", set() / "networkd");
  writeBytes(set() / "VGA_OPTS.VGA", "old page");
  EXPECT_EQ(generate(-1, -1, "100% on air"), 1);
  EXPECT_EQ(readBytes(set() / "VGA_OPTS.VGA"),
            readBytes(sourceDir() / "Orin/SetPages/test/golden/vga_opts.vga"));
}

TEST_F(CommandPage, WithoutSbBoardsOrOptionsThePageHoldsTheMenuAlone) {
  writeBytes(set() / "networkd", "CTRLA     R  RV  10.0.0.1\r\n");
  EXPECT_EQ(generate(0, -1, ""), 1);
  const std::string text = page();
  EXPECT_EQ(count(text, "B5"), 0u);
  EXPECT_NE(text.find("\r\nT1\tX1Exit\r\nT1      User-Defined Option: \tX1\r\n"), std::string::npos);
  EXPECT_EQ(count(text, "P#"), 1u);
}

TEST_F(CommandPage, BoardsAreNumberedByPositionAndElevenFitOnAPage) {
  std::string boards = "CTRLA     R  RV  10.0.0.1\r\n";
  for (int i = 1; i <= 12; ++i) {
    std::string line = "SB" + std::to_string(i);
    line.resize(13, ' ');
    boards += line + "SB\r\n";
  }
  writeBytes(set() / "networkd", boards);
  EXPECT_EQ(generate(), 1);
  const std::string text = page();
  EXPECT_EQ(count(text, "P#"), 2u);
  EXPECT_NE(text.find("B5000A\t"), std::string::npos);
  const std::string rule = "T6----------+---------------------------------+-----------------------------------\r\n";
  // The eleventh board closes page 0; the twelfth opens page 1.
  EXPECT_NE(text.find("B5000B\tT6|\tV5\tT6|\tW5\r\n" + rule + "P#01\r\n"), std::string::npos);
  EXPECT_GT(text.find("B5000C"), text.find("P#01"));
}

TEST_F(CommandPage, FailuresReturnZero) {
  // No network table: the page is written without boards.
  fs::create_directories(set());
  EXPECT_EQ(generate(), 0);
  EXPECT_NE(page().find("X1Exit"), std::string::npos);
  // No set folder: no page.
  EXPECT_EQ(generator.GenerateVgaOptionFile((dir / "NONE").string(), 0, 0, 0, 0, 0, ""), 0);
  EXPECT_FALSE(fs::exists(dir / "NONE"));
}

}  // namespace
}  // namespace suite::display
