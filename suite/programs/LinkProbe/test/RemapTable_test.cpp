#include "suite/programs/LinkProbe/RemapTable.h"

#include <gtest/gtest.h>

namespace linkprobe {
namespace {

// The lines of `text` as the read window gives them from a file of that content.
std::vector<std::string> Lines(const std::string& text) {
  std::size_t at = 0;
  LineWindow window([&](std::size_t n) -> std::optional<std::string> {
    const std::size_t take = std::min(n, text.size() - at);
    at += take;
    return text.substr(at - take, take);
  });
  std::vector<std::string> lines;
  std::string line;
  while (window.ReadLine(line)) lines.push_back(line);
  return lines;
}

RemapTableRead Read(const std::string& text, std::uint16_t crc = 0x1234) {
  auto lines = Lines(text);
  std::size_t i = 0;
  return ReadRemapTable(
      [&](std::string& line) {
        if (i == lines.size())
          return false;
        line = lines[i++];
        return true;
      },
      crc);
}

TEST(RemapWindow, LinesWholeWithTheirLineFeedAndTheLastWithout) {
  EXPECT_EQ(Lines("a\nbb\nccc\n"), (std::vector<std::string>{"a\n", "bb\n", "ccc\n"}));
  EXPECT_EQ(Lines("a\nlast"), (std::vector<std::string>{"a\n", "last"}));
  EXPECT_TRUE(Lines("").empty());
  // A line across two windows, and one longer than a window, come whole.
  const std::string first(1000, 'a'), second(3000, 'b');
  EXPECT_EQ(Lines(first + "\n" + second + "\nz"),
            (std::vector<std::string>{first + "\n", second + "\n", "z"}));
}

TEST(RemapWindow, AFailedReadEndsTheLines) {
  int calls = 0;
  LineWindow window([&](std::size_t) -> std::optional<std::string> {
    if (calls++ == 0)
      return std::string(LineWindow::kWindow - 4, 'a') + "\nbcd";
    return std::nullopt;
  });
  std::string line;
  EXPECT_TRUE(window.ReadLine(line));
  EXPECT_EQ(line.size(), LineWindow::kWindow - 3);
  EXPECT_TRUE(window.ReadLine(line));  // what was read before the failure
  EXPECT_EQ(line, "bcd");
  EXPECT_FALSE(window.ReadLine(line));
  EXPECT_TRUE(window.failed());
}

TEST(RemapTable, TheConfigurationLineAgainstTheActiveSet) {
  const struct {
    std::string first;
    std::uint16_t crc;
    bool mismatch;
  } cases[] = {{"CONFIGCRC(4660)\n", 0x1234, false}, {"CONFIGCRC(4661)\n", 0x1234, true},
               {"CONFIGCRC(-1)\n", 0xFFFF, false},  {"CONFIGCRC(65535)\n", 0xFFFF, false},
               {"CONFIGCRC()\n", 0, false},         {"made CONFIGCRC(12)x\n", 12, false}};
  for (const auto& c : cases) {
    const auto r = Read(c.first + "a,b,SW,LV,0,5,7,21,0,end\n", c.crc);
    EXPECT_TRUE(r.ok) << c.first;
    EXPECT_EQ(r.crcMismatch, c.mismatch) << c.first;
    EXPECT_EQ(r.records.size(), 1u) << c.first;
  }
}

TEST(RemapTable, RecordsTheirFieldsAndRuns) {
  const auto r = Read("a,b,SW,LV,0,5,7,21,9,the rest, with a comma\r\nCONFIGCRC(1)\n\n0x10,b,S,L,0x10,1,1,2,0,z");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.records.size(), 4u);
  const auto& first = r.records[0];
  EXPECT_EQ(first.SwitcherName, "SW");
  EXPECT_EQ(first.LevelName, "LV");
  EXPECT_EQ(first.OriginalFirst, 5);
  EXPECT_EQ(first.OriginalLast, 7);
  EXPECT_EQ(first.NewFirst, 21);
  EXPECT_EQ(first.Rest, "the rest, with a comma\r\n");
  EXPECT_EQ(FormatRemapRecordLine(first), "a,b,SW,LV,0,5,7,21,9,the rest, with a comma\r\n");
  // A configuration line that is not first is a record of whole-line texts and zeros.
  EXPECT_EQ(r.records[1].Text1, "CONFIGCRC(1)\n");
  EXPECT_EQ(r.records[1].Rest, "CONFIGCRC(1)\n");
  EXPECT_EQ(r.records[1].NewFirst, 0);
  EXPECT_EQ(r.records[2].Text1, "\n");  // a line of only its line end
  EXPECT_EQ(r.records[3].Text1, "10");  // the "x" rule
  EXPECT_EQ(r.records[3].Value5, 10);
  const auto rows = RemapRows({first});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].original, 5);
  EXPECT_EQ(rows[0].renumbered, 21);
  EXPECT_EQ(rows[2].original, 7);
  EXPECT_EQ(rows[2].renumbered, 23);
}

TEST(RemapTable, BadLinesAndRunsPastTheLastNumber) {
  EXPECT_TRUE(Read("").records.empty());
  EXPECT_TRUE(Read("").ok);
  // A last line ending in a comma has no field left: the table is refused.
  EXPECT_FALSE(Read("a,b,SW,LV,0,5,7,21,0,ok\na,b,c,").ok);
  CRemapRecord run;
  run.OriginalFirst = 65530, run.OriginalLast = 70000, run.NewFirst = 65533;
  const auto rows = RemapRows({run});
  ASSERT_EQ(rows.size(), 3u);  // stops where the new numbers reach 65535
  EXPECT_EQ(rows.back().renumbered, 65535);
  run.OriginalFirst = -4;
  EXPECT_TRUE(RemapRows({run}).empty());
}

}  // namespace
}  // namespace linkprobe
