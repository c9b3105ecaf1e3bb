// SETS.DAT and the memory files as text.
#include "suite/programs/panels/core/PanelFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace suite::panels {
namespace {

TEST(PanelFiles, TheSetsFileReadsWhatItWroteNamesWithCommasWhole) {
  const SetsChoice c{0, 2, 1, "STUDIO, A", "OUT,PUTS", "KEYS"};
  const auto text = WriteSetsFile(c);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "0,2,1\r\n\"STUDIO, A\",\"OUT,PUTS\",\"KEYS\"\r\n");
  SetsChoice back;
  ReadSetsFile(*text, back);
  EXPECT_EQ(back, c);
}

TEST(PanelFiles, ANameWithADoubleQuoteIsNotWritten) {
  EXPECT_FALSE(WriteSetsFile({0, 0, 0, "A\"B", "O", "L"}));
}

// What cannot be read keeps the value it had.
TEST(PanelFiles, FieldsThatCannotBeReadKeepTheirValues) {
  struct Case {
    const char* text;
    SetsChoice expected;
  } cases[] = {
      {"", {-1, -1, -1, "", "", ""}},
      {"1,2\r\n", {1, 2, -1, "", "", ""}},
      {"1,x,3\r\n\"A\"\r\n", {1, -1, 3, "A", "", ""}},
      {"40000,-2,3\r\n\"A\",\"B\",\"C\"", {-1, -2, 3, "A", "B", "C"}},
      {" 4 , 5 ,6\n\"A\", \"B\" ,\"C\"\n", {4, 5, 6, "A", "B", "C"}},
      {"1,2,3\r\n\"unclosed, name", {1, 2, 3, "unclosed, name", "", ""}},
  };
  for (const auto& c : cases) {
    SetsChoice got;
    ReadSetsFile(c.text, got);
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

Presets TwoLevelPresets() {
  Presets p;
  for (auto& preset : p) preset.sources = {-1, -1};
  p[0] = {"CAM1", "keys", {4, 4}};
  p[11] = {"VTR, 2", "other", {-1, 7}};
  return p;
}

TEST(PanelFiles, AMemoryFileHoldsItsNameAndTwelvePresetsOfItsLevelsAndReadsBack) {
  const auto text = WriteMemoryFile("Morning", TwoLevelPresets());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 12 * (3 + 2));
  EXPECT_EQ(text.rfind("Morning\r\n 1 \r\nCAM1\r\nkeys\r\n 4\t\r\n 4\t\r\n 2 \r\n\r\n\r\n-1\t\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\n 12 \r\nVTR, 2\r\nother\r\n-1\t\r\n 7\t\r\n"), std::string::npos);
  const auto m = ReadMemoryFile(text, 2, 16);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "Morning");
  EXPECT_EQ(m->presets, TwoLevelPresets());
  EXPECT_EQ(MemoryFileName(text), "Morning");
}

// A file that does not fit the reader's set is never read as presets.
TEST(PanelFiles, AMemoryFileThatDoesNotFitIsRefused) {
  const auto good = WriteMemoryFile("M", TwoLevelPresets());
  struct Case {
    std::string text;
    int levels;
    const char* why;
  } cases[] = {
      {good, 3, "written for two levels, read with three"},
      {good, 1, "written for two levels, read with one"},
      {good.substr(0, good.size() - 5), 2, "cut short"},
      {[&] {
         auto t = good;
         t.replace(t.find(" 4\t"), 3, "x4\t");
         return t;
       }(),
       2, "a source that is no number"},
      {[&] {
         auto t = good;
         t.replace(t.find(" 7\t"), 3, " 16");
         return t;
       }(),
       2, "a source beyond the inputs"},
      {[&] {
         auto t = good;
         t.replace(t.find("-1\t"), 3, "-2\t");
         return t;
       }(),
       2, "a source below -1"},
      {[&] {
         auto t = good;
         t.replace(t.find(" 2 \r\n"), 5, " 9 \r\n");
         return t;
       }(),
       2, "a number line out of place"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReadMemoryFile(c.text, c.levels, 16)) << c.why;
  EXPECT_FALSE(MemoryFileName(""));
}

}  // namespace
}  // namespace suite::panels
