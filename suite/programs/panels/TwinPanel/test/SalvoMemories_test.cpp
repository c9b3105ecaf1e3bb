// SALVOMEM.DAT as text: the file the panel writes, what reading makes of hand-edited and
// damaged files, and the names the name boxes refuse.
#include "suite/programs/panels/TwinPanel/SalvoMemories.h"

#include <gtest/gtest.h>

namespace suite::panels {
namespace {

TEST(SalvoMemories, OneMemoryOfTwoEntriesIsWrittenAsSixLines) {
  SalvoMemories m = UnassignedSalvoMemories();
  m[0] = {"Show open", {{12, 3}, {7, 104}}};
  const std::string text = WriteSalvoMemories(m);
  EXPECT_EQ(text,
            "Show open\r\n\t* 12 -> 3\r\n\t* 7 -> 104\r\n<Not Assigned>\r\n<Not Assigned>\r\n<Not Assigned>\r\n");
  EXPECT_EQ(ReadSalvoMemories(text), m);
}

TEST(SalvoMemories, EveryMemoryReadsBackTheSame) {
  const SalvoMemories m{{{"Salvo  1", {{0, 0}, {-1, 5}}}, {"", {}}, {"late news", {{32767, -32768}}}, {"x", {{4, 4}}}}};
  EXPECT_EQ(ReadSalvoMemories(WriteSalvoMemories(m)), m);
}

TEST(SalvoMemories, AnUnassignedMemorysEntriesAreNeverWritten) {
  SalvoMemories m = UnassignedSalvoMemories();
  m[1].entries = {{1, 2}};
  EXPECT_EQ(WriteSalvoMemories(m), "<Not Assigned>\r\n<Not Assigned>\r\n<Not Assigned>\r\n<Not Assigned>\r\n");
}

TEST(SalvoMemories, ReadingSkipsWhatIsNoEntryAndKeepsTheRest) {
  struct Case {
    const char* text;
    SalvoMemories expected;
  };
  const SalvoMemories none = UnassignedSalvoMemories();
  auto with = [&](SalvoMemory first) {
    SalvoMemories m = none;
    m[0] = std::move(first);
    return m;
  };
  const Case cases[] = {
      {"", none},
      {" \t  Morning\r\n", with({"Morning", {}})},                      // leading blanks and tabs not kept
      {"A\n*1->2\n", with({"A", {{1, 2}}})},                            // LF alone, no blanks
      {"A\r\n\t*  3 ->  4  \r\n", with({"A", {{3, 4}}})},               // blanks around the numbers
      {"A\r\n\t* x -> 4\r\n\t* 5 -> 6\r\n", with({"A", {{5, 6}}})},     // not a number: that line skipped
      {"A\r\n\t* 40000 -> 4\r\n\t* 1 -> -40000\r\n", with({"A", {}})},  // outside 16 bits
      {"A\r\n\t* 1 2\r\n\t* 1 -> \r\n", with({"A", {}})},               // no arrow, no output
      {"*9 -> 9\r\n", with({"*9 -> 9", {}})},                           // the first line is always a name
  };
  for (const auto& c : cases) EXPECT_EQ(ReadSalvoMemories(c.text), c.expected) << c.text;
}

TEST(SalvoMemories, AFifthNameEndsTheFileAndAShortFileLeavesTheRestUnassigned) {
  const auto m = ReadSalvoMemories("1\r\n2\r\n\t* 1 -> 1\r\n3\r\n4\r\n5\r\n\t* 2 -> 2\r\n");
  EXPECT_EQ(m[3].name, "4");
  EXPECT_TRUE(m[3].entries.empty());
  EXPECT_EQ(m[1].entries, (std::vector<SalvoMemoryEntry>{{1, 1}}));
  const auto shortFile = ReadSalvoMemories("only\r\n");
  EXPECT_EQ(shortFile[0].name, "only");
  EXPECT_EQ(shortFile[1].name, kNotAssigned);
  EXPECT_FALSE(shortFile[3].assigned());
}

TEST(SalvoMemories, TheNameBoxesRefuseNamesThatWouldReadAsEntries) {
  EXPECT_TRUE(SalvoMemoryNameAllowed("Salvo  1"));
  EXPECT_TRUE(SalvoMemoryNameAllowed(""));
  EXPECT_TRUE(SalvoMemoryNameAllowed("a*b"));
  EXPECT_FALSE(SalvoMemoryNameAllowed("*news"));
  EXPECT_FALSE(SalvoMemoryNameAllowed(" \t*news"));
  EXPECT_FALSE(SalvoMemoryNameAllowed("two\r\nlines"));
}

}  // namespace
}  // namespace suite::panels
