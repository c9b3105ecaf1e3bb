#include "RouterControl/core/shell/dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"

namespace rc {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::size_t bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < bytes; ++i) {
    out.put(static_cast<char>(i & 0xFF));
  }
}

class DirTest : public test::BoardTest {
 protected:
  template <typename F>
  std::string Print(F&& command, int expected = 0) {
    test::CapturedOutput out;
    EXPECT_EQ(command(out.File()), expected);
    return out.Text();
  }
};

TEST_F(DirTest, ListsADirectoryOfTheAuxiliaryDisk) {
  WriteFile(Aux("LOG/LOG.000"), 1000);
  WriteFile(Aux("LOG/STATE"), 524);
  fs::create_directories(Aux("LOG/OLD"));
  for (const char* name : {"LOG", "/ata1/LOG", "/ATA1/log/"}) {
    const std::string text = Print([&](std::FILE* out) { return dir(name, out); });
    EXPECT_NE(text.find("Directory listing for "), std::string::npos) << name;
    EXPECT_EQ(test::LinesWith(text, "LOG.000").size(), 1u) << name;
    EXPECT_EQ(test::LinesWith(text, "LOG.000")[0].substr(0, 29), "    A      LOG.000      1000 ") << name;
    EXPECT_EQ(test::LinesWith(text, "OLD")[0].substr(0, 18), "   D           OLD") << name;
    EXPECT_NE(text.find("        2 Files 1,524 Bytes Used\n"), std::string::npos) << text;
    EXPECT_NE(text.find("        1 Dirs  "), std::string::npos) << name;
    EXPECT_EQ(test::LinesWith(text, "Max Contiguous").size(), 1u) << name;
  }
  const std::string missing = Print([](std::FILE* out) { return dir("/ata1/NONE", out); }, -1);
  EXPECT_NE(missing.find("Error: Can't open directory /ata1/NONE/"), std::string::npos);
  // A name that climbs out of the disks is refused, relative or not, and never lists the root.
  for (const char* name : {"/ata1/../..", "../..", "../../etc/passwd", "..", "LOG/../../.."}) {
    const std::string outside = Print([&](std::FILE* out) { return dir(name, out); }, -1);
    EXPECT_NE(outside.find("is not on the board's disks\n"), std::string::npos) << name << ":\n" << outside;
    EXPECT_EQ(outside.find("Directory listing"), std::string::npos) << name;
  }
}

TEST_F(DirTest, TranslateModeLettersAndBlanks) {
  EXPECT_STREQ(TranslateMode(0x21), "R   A");
  EXPECT_STREQ(TranslateMode(0x37), "RHSDA");
  EXPECT_STREQ(TranslateMode(0), "     ");
}

TEST_F(DirTest, MemoryDumpRowsStartAtTheAlignedAddress) {
  alignas(16) std::uint8_t bytes[48] = {};
  for (int i = 0; i < 48; ++i) bytes[i] = static_cast<std::uint8_t>('A' + i % 26);
  const std::string text = Print([&](std::FILE* out) { return bdump(bytes + 8, 20, nullptr, -1, out); });
  const auto rows = test::LinesWith(text, "|");
  ASSERT_EQ(rows.size(), 2u);
  auto cells = [](const std::string& row) { return row.substr(row.find("  ") + 2); };
  EXPECT_EQ(cells(rows[0]), "           |           |49 4A 4B 4C|4D 4E 4F 50      |    |IJKL|MNOP");
  EXPECT_EQ(cells(rows[1]), "51 52 53 54|55 56 57 58|59 5A 41 42|             QRST|UVWX|YZAB|    ");
}

TEST_F(DirTest, FileDumpShowsExactlyTheSizeAtFileOffsets) {
  WriteFile(Aux("DATA.BIN"), 3000);
  const std::string text = Print([](std::FILE* out) { return fdump("/ata1/DATA.BIN", 1500, 0, out); });
  EXPECT_EQ(test::LinesWith(text, "Dump 1024 bytes").size(), 1u);
  EXPECT_EQ(test::LinesWith(text, "Dump 476 bytes").size(), 1u);
  EXPECT_EQ(test::LinesWith(text, "000005D0  ").size(), 1u);  // 1488: the last row, 12 bytes
  EXPECT_EQ(test::LinesWith(text, "000005D0  ")[0].substr(10, 36), "D0 D1 D2 D3|D4 D5 D6 D7|D8 D9 DA DB|");
  EXPECT_TRUE(test::LinesWith(text, "000005E0").empty());

  const std::string error = Print([](std::FILE* out) { return fdump("/ata1/NONE", 0, 0, out); }, -1);
  EXPECT_NE(error.find("Error: Can't open file \"/ata1/NONE\"\n       (0x2) "), std::string::npos);
}

TEST_F(DirTest, FormatWarnsFirstThenEmptiesTheAuxiliaryDiskOnly) {
  WriteFile(Aux("LOG/LOG.000"), 10);
  WriteFile(dir_ / "b1" / "ata0" / "KEEP", 10);
  const std::string warning = Print([](std::FILE* out) { return hdFormat(nullptr, out); });
  EXPECT_NE(warning.find("Enter the command again to continue.\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(Aux("LOG/LOG.000")));

  const std::string format = Print([](std::FILE* out) { return hdFormat(nullptr, out); });
  EXPECT_NE(format.find("/ata1/ removed from the device list\n"), std::string::npos);
  EXPECT_NE(format.find("Please reboot system now ...\n"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(Aux("")));
  EXPECT_TRUE(fs::exists(dir_ / "b1" / "ata0" / "KEEP"));
  EXPECT_NE(Print([](std::FILE* out) { return hdFormat(nullptr, out); }).find("Enter the command again"),
            std::string::npos)
      << "the warning is armed again";
}

class NoAuxDiskTest : public DirTest {
  void Configure(rtos::HostOptions& options) override { options.board.noAuxDisk = true; }
};

TEST_F(NoAuxDiskTest, FormatRefusesTheBootDiskAndBadMountPoints) {
  struct Case {
    const char* mount;
    const char* text;
  };
  const Case cases[] = {{nullptr, "Can't find auxilary drive.\n"},
                        {"ata1/", "Can't find auxilary drive \"ata1/\".\n"},
                        {"/ata1", "Drive name must end with /\n"},
                        {"/ata0/", "Isn't that the wrong drive?\n"},
                        {"/ata1/", "ERROR: Cannot make dos file system\n"}};
  WriteFile(dir_ / "b1" / "ata0" / "KEEP", 10);
  for (const auto& c : cases) {
    Print([](std::FILE* out) { return hdFormat(nullptr, out); });  // the warning
    const std::string text = Print([&](std::FILE* out) { return hdFormat(c.mount, out); }, -1);
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
  EXPECT_TRUE(fs::exists(dir_ / "b1" / "ata0" / "KEEP"));
  EXPECT_NE(Print([](std::FILE* out) { return dir("LOG", out); }, -1).find("Error: No disk drive\n"),
            std::string::npos);
}

}  // namespace
}  // namespace rc
