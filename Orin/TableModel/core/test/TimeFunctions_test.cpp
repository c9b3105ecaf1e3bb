#include "Orin/TableModel/core/values/TimeFunctions.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/ProcessListener.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/StringFunctions.h"

namespace orin::model {
namespace {

TEST(TimeFunctions, PartsOfATimeText) {
  test::TraceRecorder trace;
  struct Case {
    const char* time;
    int16_t hour, hour12, minute, second;
    bool minuteFails;
  };
  const Case cases[] = {
      {"3:45:12 pm", 15, 3, 45, 12, false}, {"3:45:12 PM", 3, 3, 45, 12, false},  // only the lower-case letters count
      {"12:05:00 pm", 12, 12, 5, 0, false}, {"12:05:00 am", 0, 12, 5, 0, false},  // midnight hour, not noon
      {"23:59:59", 23, 23, 59, 59, false},  {"3:45", 3, 3, 0, 45, true},
  };
  for (const auto& c : cases) {
    std::string t = c.time;
    trace.Clear();
    EXPECT_EQ(TimeHour(t), c.hour) << c.time;
    EXPECT_EQ(TimeHour(t, false), c.hour12) << c.time;
    EXPECT_EQ(TimeMin(t), c.minute) << c.time;
    EXPECT_EQ(TimeSec(t), c.second) << c.time;
    EXPECT_EQ(trace.errors.size(), c.minuteFails ? 1u : 0u) << c.time;
  }
  std::string noColon = "345", notNumber = "ab:cd:ef";
  EXPECT_EQ(TimeHour(noColon), 0);
  EXPECT_EQ(TimeMin(notNumber), 0);
}

TEST(TimeFunctions, EmptyTextTakesTheCurrentTimeIntoTheCallersVariable) {
  std::string t;
  const int16_t hour = TimeHour(t);
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(hour, std::stoi(t.substr(0, 2)));
  EXPECT_GE(hour, 0);
  EXPECT_LT(hour, 24);
}

TEST(TimeFunctions, ShortNameOfAnExistingPathIsAPathToTheSameFile) {
  EXPECT_EQ(GetShortName("/"), "/");
  EXPECT_EQ(GetShortName("/no/such/folder/file.txt"), "");
}

TEST(StringFunctions, SpansAndTokens) {
  EXPECT_EQ(strspn("1234x", "0123456789"), 4);
  EXPECT_EQ(strspn("", "0123"), 0);
  EXPECT_EQ(strspn("123", ""), 0);
  EXPECT_EQ(strspn("ABC", "abc"), 0);
  EXPECT_EQ(strispn("ABC", "abc"), 3);
  EXPECT_EQ(strispn("0x1F", "0123456789abcdef"), 1);

  struct Case {
    const char* str;
    const char* separators;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"192.168.1.10", ".", {"192", "168", "1", "10"}},
      {"1..2", ".", {"1", "", "2"}},
      {"1.", ".", {"1"}},
      {"aXXbxxc", "xx", {"a", "Xb", "xc"}},  // found ignoring case; the scan goes on one after the match
      {"rest", "", {"rest"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> tokens;
    int16_t at = 1;
    while (at != 0) tokens.push_back(strtok(c.str, c.separators, at));
    EXPECT_EQ(tokens, c.tokens) << c.str;
  }
  int16_t past = 9;
  EXPECT_EQ(strtok("abc", ".", past), "");
  EXPECT_EQ(past, 0);

  EXPECT_EQ(CaseAdjust("MiXed", true).Text(), "mixed");
  EXPECT_EQ(CaseAdjust("MiXed", false).Text(), "MiXed");
  EXPECT_EQ(CaseAdjust(int32_t{42}, true).Number(), 42);
}

TEST(ProcessListener, RaisesEachCallUnchanged) {
  ProcessListener listener;
  std::vector<std::string> seen;
  auto a = listener.OnProgress.Connect(
      [&](int32_t c, int32_t t) { seen.push_back(std::to_string(c) + "/" + std::to_string(t)); });
  auto b = listener.OnCurrentTask.Connect([&](const std::string& t) { seen.push_back(t); });
  auto m = listener.OnMessage.Connect([&](const std::string& t, Message_Types type, const std::shared_ptr<IRow>& row) {
    seen.push_back(t + " " + std::to_string(type) + (row ? " row" : ""));
  });
  listener.Progress(5, 0);
  listener.SetCurrentTask("Loading");
  listener.SetCurrentTask("Loading");
  listener.Message("Imported");
  listener.Message("Bad row", Message_Error);
  EXPECT_EQ(seen, (std::vector<std::string>{"5/0", "Loading", "Loading", "Imported 0", "Bad row 2"}));
}

}  // namespace
}  // namespace orin::model
