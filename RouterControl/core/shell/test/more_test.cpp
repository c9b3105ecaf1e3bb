#include "RouterControl/core/shell/more.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"

namespace rc {
namespace {

class MoreTest : public test::BoardTest {
 protected:
  std::string Page(const std::vector<std::string>& names, std::vector<std::string> keys = {}, int answer = 0) {
    test::CapturedOutput out;
    std::size_t next = 0;
    MaintenanceConsole console{out.File(), [&](std::string& key) {
                                 if (next == keys.size())
                                   return false;
                                 key = keys[next++];
                                 return true;
                               }};
    EXPECT_EQ(more(names, console), answer);
    keysUsed_ = next;
    return out.Text();
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(Aux(name), std::ios::binary) << text; }
  std::size_t keysUsed_ = 0;
};

TEST_F(MoreTest, LongLinesWrapAtEightyAndLineEndPairsCountOnce) {
  Write("LONG.TXT", std::string(200, 'x') + "\r\nnext\n\r" + "tab\there\x01\n");
  const std::string text = Page({"/ata1/LONG.TXT"});
  EXPECT_EQ(text, std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" + std::string(40, 'x') +
                      "\rnext\ntab\there~\n\n");
}

TEST_F(MoreTest, PagesAfterTwentyThreeLinesAndObeysTheKeys) {
  std::string lines;
  for (int i = 1; i <= 60; ++i) lines += "line " + std::to_string(i) + "\n";
  Write("A.TXT", lines);
  Write("B.TXT", "second file\n");

  // An empty answer shows one more line, another key a page, "n" the next file.
  const std::string text = Page({"/ata1/A.TXT", "/ata1/B.TXT"}, {"", " ", "n"});
  EXPECT_EQ(keysUsed_, 3u);
  EXPECT_NE(text.find("line 23\n--more--\r        \rline 24\n--more--\r        \rline 25\n"), std::string::npos);
  EXPECT_NE(text.find("line 47\n--more--\r        \r\n"), std::string::npos);
  EXPECT_EQ(text.find("line 48"), std::string::npos);
  EXPECT_NE(text.find(std::string(28, '*') + " File: /ata1/B.TXT " + std::string(28, '*') + ":\nsecond file\n"),
            std::string::npos);

  const std::string quit = Page({"/ata1/A.TXT", "/ata1/B.TXT"}, {"q"});
  EXPECT_EQ(quit.find("second file"), std::string::npos);
}

TEST_F(MoreTest, AFileThatCannotBeReadOrWrittenIsSaidAndAnsweredMinusOne) {
  Write("A.TXT", "text\n");
  struct Case {
    std::vector<std::string> arguments;
    const char* said;
  };
  const Case cases[] = {
      {{"/ata1/NONE"}, "Input file /ata1/NONE not found.\n"},
      {{"/etc/passwd"}, "Input file /etc/passwd is not on the board's disks.\n"},
      {{"/ata1/../../etc/passwd"}, "Input file /ata1/../../etc/passwd is not on the board's disks.\n"},
      {{"/ata1/A.TXT", "-o", "/ata1/NODIR/X"}, "Unable to open output file /ata1/NODIR/X.\n"},
      {{"/ata1/A.TXT", "-o", "/etc/X"}, "Unable to open output file /etc/X.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Page(c.arguments, {}, -1).find(c.said), std::string::npos) << c.said;
  }
  // The files that can be read are still shown.
  EXPECT_NE(Page({"/ata1/NONE", "/ata1/A.TXT"}, {}, -1).find("text\n"), std::string::npos);
}

TEST_F(MoreTest, OutputOptionWritesTheTextIntoAFileWithoutPaging) {
  std::string lines;
  for (int i = 1; i <= 30; ++i) lines += "row\n";
  Write("A.TXT", lines);
  EXPECT_EQ(Page({"/ata1/A.TXT", "-o", "/ata1/COPY.TXT"}), "");
  std::ifstream in(Aux("COPY.TXT"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), lines + "\n");
}

}  // namespace
}  // namespace rc
