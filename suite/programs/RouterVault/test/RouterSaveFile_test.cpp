#include "suite/programs/RouterVault/RouterSaveFile.h"

#include <gtest/gtest.h>

#include "platform/ui/services/ScriptedUi.h"

namespace suite::routervault {
namespace {

using platform::ui::Answer;

const ActiveSet kSet{"STUDIO", 7, 10, 8, 3};  // 10 outputs, 8 inputs, 3 levels
const std::string kHeader = "\"STUDIO\",7,\"6.0.0\",\"12/19/2026 14:05:09\"\r\n";

std::vector<std::vector<RestoreEntry>> Requests(const std::string& bytes, bool group = false, bool* quit = nullptr) {
  RouterSaveReader reader(bytes);
  std::vector<std::vector<RestoreEntry>> all;
  if (reader.CheckHeader(kSet) != RouterSaveReader::HeaderCheck::Accepted)
    return all;
  RestoreRequests requests(reader, group);
  for (auto r = requests.Next(); !r.empty(); r = requests.Next()) all.push_back(r);
  if (quit)
    *quit = requests.quit();
  return all;
}

TEST(RouterSaveFile, TheFileOfTwoStatusesHasFourLines) {
  std::tm t{};
  t.tm_year = 126, t.tm_mon = 0, t.tm_mday = 5, t.tm_hour = 7, t.tm_min = 3, t.tm_sec = 9;
  const std::string bytes = HeaderLine({"STUDIO", 7, "6.0.0", FormatSavedAt(t)}) + StatusLine({1, 0, 7, 2, 4}) +
                            StatusLine({3, 2, 5, static_cast<std::int16_t>(0x0F8F), -1}) + TerminatorLine();
  EXPECT_EQ(bytes,
            "\"STUDIO\",7,\"6.0.0\",\"01/05/2026 07:03:09\"\r\n"
            "1,0,7,2,4\r\n"
            "3,2,5,142,-1\r\n"
            "-1,-1,-1,-1,-1\r\n");
}

TEST(RouterSaveFile, DatesReadWithAnySingleSeparator) {
  struct Case {
    const char* text;
    bool date;
  } cases[] = {
      {"12/19/2026 14:05:09", true}, {"12.19.2026 14.05.09", true},       {"12-19-2026 14h05m09", true},
      {"2/29/2024 0:0:0", true},     {"2/29/2026 00:00:00", false},       {"13/01/2026 00:00:00", false},
      {"12/19/26 14:05:09", false},  {"12//19/2026 14:05:09", false},     {"12/19/2026 24:00:00", false},
      {"12/19/2026", false},         {"Saved by another program", false}, {"12/19/2026 14:05:09x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadsAsDate(c.text), c.date) << c.text;
}

TEST(RouterSaveFile, SecurityCodesComeFromTheFlags) {
  EXPECT_EQ(SecurityCode(0x0006), 3);
  EXPECT_EQ(SecurityCode(0x0004), 3);
  EXPECT_EQ(SecurityCode(0x0002), 1);
  EXPECT_EQ(SecurityCode(0x0088), 0);
}

TEST(RouterSaveFile, HeaderAndTerminatorOnlySendNothing) {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  EXPECT_TRUE(Requests(kHeader + "-1,-1,-1,-1,-1\r\n").empty());
  EXPECT_EQ(ui.verify(), "");
}

TEST(RouterSaveFile, AHeaderThatIsNoSaveFileHeaderIsIncompatible) {
  const char* headers[] = {
      "\"STUDIO\",7,\"6.0.0\",\"not a date\"",               // fourth item no date
      "\"STUDIO\",7,\"6.0.0\"",                              // three items
      "\"STUDIO\",\"7\",\"6.0.0\",\"12/19/2026 14:05:09\"",  // a set number in quotes
      "\"STUDIO\",70000,\"6.0.0\",\"12/19/2026 14:05:09\"",  // beyond 16 bits
      "STUDIO,7,6.0.0,12/19/2026 14:05:09",                  // texts unquoted
      "",
  };
  for (const char* h : headers) {
    platform::ui::ScriptedUi ui;
    platform::ui::ServicesScope scope(ui);
    ui.expectMessageBox("is not compatible with this\rVersion of 'RouterVault'.", Answer::Ok);
    RouterSaveReader reader(std::string(h) + "\r\n1,0,1,0,0\r\n-1,-1,-1,-1,-1\r\n");
    EXPECT_EQ(reader.CheckHeader(kSet), RouterSaveReader::HeaderCheck::Incompatible) << h;
    EXPECT_EQ(ui.verify(), "") << h;
    EXPECT_EQ(ui.shownBoxes().at(0).title, "Incompatible File");
  }
}

TEST(RouterSaveFile, AnotherSetNumberUnderTheSameNameAsksTheSetQuestion) {
  for (Answer answer : {Answer::Yes, Answer::No}) {
    platform::ui::ScriptedUi ui;
    platform::ui::ServicesScope scope(ui);
    ui.expectMessageBox("was not saved under the current configuration set.  Are you sure", answer);
    RouterSaveReader reader("\"STUDIO\",8,\"6.0.0\",\"12/19/2026 14:05:09\"\r\n-1,-1,-1,-1,-1\r\n");
    EXPECT_EQ(reader.CheckHeader(kSet), answer == Answer::Yes ? RouterSaveReader::HeaderCheck::Accepted
                                                              : RouterSaveReader::HeaderCheck::Declined);
    EXPECT_EQ(ui.verify(), "");
    EXPECT_EQ(ui.shownBoxes().at(0).title, "WARNING!");
  }
}

TEST(RouterSaveFile, AFileWrittenUnderOneDateFormatReadsUnderAnother) {
  // A file saved where the locale writes "." and "h" still restores.
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  RouterSaveReader reader("\"STUDIO\",7,\"6.0.0\",\"12.19.2026 14h05m09\"\r\n1,0,1,0,0\r\n-1,-1,-1,-1,-1\r\n");
  EXPECT_EQ(reader.CheckHeader(kSet), RouterSaveReader::HeaderCheck::Accepted);
  EXPECT_EQ(ui.verify(), "");
}

const std::string kOutOfRange = kHeader +
                                "1,0,1,0,0\r\n"
                                "12,0,1,0,0\r\n"  // line 2: output 12 of 10
                                "2,0,1,0,0\r\n"
                                "10,1,1,0,0\r\n"
                                "11,1,1,0,0\r\n"
                                "3,1,1,0,0\r\n"
                                "-1,-1,-1,-1,-1\r\n";

TEST(RouterSaveFile, YesToTheRangeQuestionSkipsEveryOutOfRangeLine) {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  ui.expectMessageBox(
      "InputLine 2 designates restoration of a\r\nnonexistent status (Level 0, Output 12)\r\nin the current "
      "configuration (only 10 outputs).\r\nIf you continue, input lines with out-of-range\r\noutputs/levels will be "
      "ignored.\r\n\r\nContinue?",
      Answer::Yes);
  auto requests = Requests(kOutOfRange);
  EXPECT_EQ(ui.verify(), "");
  ASSERT_EQ(requests.size(), 1u);
  std::vector<RestoreEntry> expected{{1, 0, 1, 0, 0}, {2, 0, 1, 0, 0}, {3, 1, 1, 0, 0}};
  EXPECT_EQ(requests[0], expected);
}

TEST(RouterSaveFile, NoToTheRangeQuestionKeepsTheLinesBefore) {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  ui.expectMessageBox("InputLine 2 designates", Answer::No);
  auto requests = Requests(kOutOfRange);
  EXPECT_EQ(ui.verify(), "");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], (std::vector<RestoreEntry>{{1, 0, 1, 0, 0}}));
}

TEST(RouterSaveFile, ANegativeLevelOrAnInputBeyondTheSetRaisesTheRangeQuestion) {
  struct Case {
    const char* line;
    const char* note;
  } cases[] = {
      {"1,-1,1,0,0", "(Level -1, Output 1)\r\nin the current configuration (only 3 levels)."},
      {"1,3,1,0,0", "(Level 3, Output 1)\r\nin the current configuration (only 3 levels)."},
      {"1,0,8,0,0", "(only 8 inputs)."},
      {"1,0,-1,0,0", "(only 8 inputs)."},
      {"-2,0,1,0,0", "(only 10 outputs)."},
  };
  for (const auto& c : cases) {
    platform::ui::ScriptedUi ui;
    platform::ui::ServicesScope scope(ui);
    ui.expectMessageBox(c.note, Answer::Yes);
    auto requests = Requests(kHeader + c.line + "\r\n2,0,1,0,0\r\n-1,-1,-1,-1,-1\r\n");
    EXPECT_EQ(ui.verify(), "") << c.line;
    ASSERT_EQ(requests.size(), 1u) << c.line;
    EXPECT_EQ(requests[0], (std::vector<RestoreEntry>{{2, 0, 1, 0, 0}})) << c.line;
  }
}

TEST(RouterSaveFile, BadLinesAskWhetherToResume) {
  struct Case {
    const char* body;
    const char* prompt;
    Answer answer;
    std::size_t entries;
    bool quit;
  } cases[] = {
      // no terminator: the prompt at the end of the file; what came before is sent
      {"1,0,1,2,0\r\n", "Error Sending Restore Switches: 62:Input past end of file. InputLine = 2. Resume?",
       Answer::Yes, 1, false},
      {"1,0,1,2,0\r\n", "62:Input past end of file. InputLine = 2.", Answer::No, 0, true},
      {"1,0,1\r\n2,0,1,0,0\r\n-1,-1,-1,-1,-1\r\n", "13:Type mismatch. InputLine = 1.", Answer::Yes, 1, false},
      {"1,0,1,0,0,9\r\n-1,-1,-1,-1,-1\r\n", "13:Type mismatch. InputLine = 1.", Answer::Yes, 0, false},
      {"1,0,\"1\",0,0\r\n-1,-1,-1,-1,-1\r\n", "13:Type mismatch. InputLine = 1.", Answer::Yes, 0, false},
      {"1,0,1,40000,0\r\n-1,-1,-1,-1,-1\r\n", "6:Overflow. InputLine = 1.", Answer::Yes, 0, false},
      {"2,0,1,0,0\r\n1,0,x,0,0\r\n3,0,1,0,0\r\n-1,-1,-1,-1,-1\r\n", "13:Type mismatch. InputLine = 2.", Answer::No, 0,
       true},
  };
  for (const auto& c : cases) {
    platform::ui::ScriptedUi ui;
    platform::ui::ServicesScope scope(ui);
    ui.expectMessageBox(c.prompt, c.answer);
    bool quit = false;
    auto requests = Requests(kHeader + c.body, false, &quit);
    EXPECT_EQ(ui.verify(), "") << c.body;
    std::size_t entries = 0;
    for (auto& r : requests) entries += r.size();
    EXPECT_EQ(entries, c.entries) << c.body;
    EXPECT_EQ(quit, c.quit) << c.body;
  }
}

TEST(RouterSaveFile, RequestsHoldAtMost18EntriesAndGroupBySecurity) {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  std::string lines;
  for (int i = 0; i < 19; ++i) lines += std::to_string(i % 10) + ",0,1,0,0\r\n";
  auto requests = Requests(kHeader + lines + TerminatorLine());
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].size(), 18u);
  EXPECT_EQ(requests[1].size(), 1u);
  // Codes 0, 0, 1, 0: three requests when grouped, one when not.
  const std::string codes = kHeader + "1,0,1,0,0\r\n2,0,1,0,0\r\n3,0,1,2,0\r\n4,0,1,0,0\r\n" + TerminatorLine();
  std::vector<std::size_t> sizes;
  for (auto& r : Requests(codes, true)) sizes.push_back(r.size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 1, 1}));
  EXPECT_EQ(Requests(codes, false).size(), 1u);
  EXPECT_EQ(ui.verify(), "");
}

TEST(RouterSaveFile, CountingStopsAtTheFirstNegativeOutput) {
  RouterSaveReader reader(kHeader + "1,0,1,0,0\r\n2,0,1,0,0\r\n-1,-1,-1,-1,-1\r\n5,0,1,0,0\r\n");
  EXPECT_EQ(reader.CountLines(), 2);
}

}  // namespace
}  // namespace suite::routervault
