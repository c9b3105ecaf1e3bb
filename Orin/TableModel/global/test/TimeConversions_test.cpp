#include "Orin/TableModel/global/TimeConversions.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::model {
namespace {

TEST(TimeConversions, SecondsAndFramesTextsGiveFramesAtThirtyPerSecond) {
  struct Case {
    const char* text;
    int16_t defaultValue;
    bool noColonAssumeFrames;
    int16_t maxFrames;
    int16_t frames;
  };
  const Case cases[] = {
      {"5:10", 0, true, 299, 160},  {"10", 0, true, 299, 10},    {":12", 0, true, 299, 12},
      {"5:", 0, true, 299, 150},    {"-1:15", 0, true, 299, 0},  {"2:-3", 0, true, 299, 60},
      {"20:00", 0, true, 299, 299}, {"", 7, true, 299, 7},       {"abc", 7, true, 299, 0},
      {"10", 0, false, 299, 299},   {"10", 0, false, 1770, 300}, {"20:00", 0, true, 1770, 600},
      {"1:45", 0, true, 299, 75},   {"9:29", 0, true, 299, 299}, {"59:00", 0, false, 1770, 1770},
      {"1:2:3", 0, true, 299, 30},  {"2.5:0", 0, true, 299, 60}, {"99999999:0", 4, true, 299, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertSecondsFramesStringToFrames(c.text, c.defaultValue, c.noColonAssumeFrames, c.maxFrames), c.frames)
        << c.text;
  }
}

TEST(TimeConversions, FramesGiveSecondsAndFramesTexts) {
  struct Case {
    Value frames;
    int16_t maxFrames;
    const char* text;
  };
  const Case cases[] = {
      {int32_t{299}, 299, "09:29"}, {int32_t{75}, 299, "02:15"}, {int32_t{0}, 299, "00:00"},
      {"45", 299, "01:15"},         {int32_t{-5}, 299, "00:00"}, {int32_t{500}, 299, "09:29"},
      {"", 299, "00:00"},           {Value(), 299, "00:00"},     {int16_t{4500}, 4500, "150:00"},
      {30.5, 299, "01:00"},         {31.5, 299, "01:02"},        {int32_t{1770}, 1770, "59:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertFramesToSecondsFramesString(c.frames, c.maxFrames), c.text);
  // A pre-roll normalised the way the machine-control row does it.
  EXPECT_EQ(ConvertFramesToSecondsFramesString(Value(ConvertSecondsFramesStringToFrames("1:45", 0, false, 1770)), 1770),
            "02:15");
}

TEST(TimeConversions, HoursAndMinutesTextsGiveMinutesWithinTwelveHours) {
  struct Case {
    const char* text;
    int16_t minutes;
  };
  const Case cases[] = {
      {"5:30", 330},    {"5", 300},     {"+5:30", 330}, {"-0:30", -30}, {"0:-30", 0}, {"12:30", 720},
      {"-13:00", -720}, {"-1:30", -90}, {"", 0},        {"0:800", 720}, {"x:15", 15}, {"99999999:0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertHoursMinutesStringToMinutes(c.text), c.minutes) << c.text;
}

TEST(TimeConversions, MinutesGiveOffsetTexts) {
  struct Case {
    Value minutes;
    const char* text;
  };
  const Case cases[] = {
      {int32_t{0}, "+00:00"},    {int32_t{330}, "+05:30"}, {int32_t{-90}, "-01:30"}, {int32_t{800}, "+12:00"},
      {int32_t{-800}, "-12:00"}, {"", "+00:00"},           {"303", "+05:03"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertMinutesToHoursMinutesString(c.minutes), c.text) << c.text;
  // An offset normalised the way the time-standard row does it.
  EXPECT_EQ(ConvertMinutesToHoursMinutesString(Value(ConvertHoursMinutesStringToMinutes("5:3"))), "+05:03");
}

TEST(TimeConversions, TimeOffsetRecordsAnOffsetBeyondTwelveHoursWithoutLimitingIt) {
  struct Case {
    int16_t minutes;
    const char* text;
    bool asserted;
  };
  const Case cases[] = {
      {0, "+00:00", false},    {-1, "-00:01", false}, {720, "+12:00", false},
      {-330, "-05:30", false}, {800, "+13:20", true}, {-721, "-12:01", true},
  };
  for (const auto& c : cases) {
    test::TraceRecorder trace;
    EXPECT_EQ(ConvertMinutesToTimeOffset(c.minutes), c.text);
    EXPECT_EQ(trace.Asserted("The offset is larger than anticipated (" + std::to_string(c.minutes) + ")"), c.asserted)
        << c.minutes;
  }
}

TEST(TimeConversions, ValuesThatAreNoNumberAreReportedFailures) {
  test::TraceRecorder trace;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  ui.expectMessageBox("An unexpected error has occurred (modUtility Function ConvertFramesToSecondsFramesString",
                      platform::ui::Answer::Yes)
      .expectMessageBox("An unexpected error has occurred (modUtility Function ConvertMinutesToHoursMinutesString",
                        platform::ui::Answer::Yes)
      .expectMessageBox("An unexpected error has occurred (modUtility Function ConvertMinutesToTimeOffset",
                        platform::ui::Answer::Yes);
  EXPECT_EQ(ConvertFramesToSecondsFramesString("abc"), "");
  EXPECT_EQ(ConvertMinutesToHoursMinutesString(Value::Null()), "");
  EXPECT_EQ(ConvertMinutesToTimeOffset(INT16_MIN), "");
  EXPECT_EQ(trace.errors.size(), 3u);
  EXPECT_EQ(ui.pending(), 0u);
}

}  // namespace
}  // namespace orin::model
