#include "Orin/TableModel/global/Global.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::model {
namespace {

TEST(Global, MembersAnswerWithoutAnObject) {
  EXPECT_EQ(Global::TableTypeString(40), "InputSet");
  EXPECT_EQ(Global::GetRowId(nullptr), 0);
  EXPECT_EQ(Global::GetCategoryLimit(CPCATSETTYPE_ESXTND_OUT), 98);
  EXPECT_EQ(Global::GetNumberOfPortPairs(NETDESC_TYPE_S), SERPROT_PORTPAIRS_S);
  EXPECT_EQ(Global::GetTableTypeFromMCType(MC_TYPE_VANTOR), TABLE_MASTERCONTROLDESC);
  EXPECT_EQ(Global::ConvertSecondsFramesStringToFrames("5:10"), 160);
  EXPECT_EQ(Global::ConvertMinutesToTimeOffset(-330), "-05:30");
  EXPECT_EQ(Global::CLong(Value("2.5")), 2);
  Global::Pause(0);
}

TEST(Global, ArgumentsComeBackAsTheHelperLeftThem) {
  int16_t start = 1;
  EXPECT_EQ(Global::GetStrtok("A,B", ",", start), "A");
  EXPECT_EQ(start, 3);
  std::string name = "LONGNAME99";
  EXPECT_EQ(Global::Append_i(name), "LONGNAME i");
  EXPECT_EQ(name, "LONGNAME");
  std::string time;
  Global::GetTimeHour(time);
  EXPECT_FALSE(time.empty());  // the current time of day
  time = "13:45:07";
  EXPECT_EQ(Global::GetTimeHour(time), 13);
  EXPECT_EQ(Global::GetTimeMinute(time), 45);
  EXPECT_EQ(Global::GetTimeSecond(time), 7);
  std::string message = "unchanged";
  EXPECT_FALSE(Global::CompressFolder("/nonexistent/folder", "/tmp/x.zip", message));
  EXPECT_EQ(message, "The source folder does not exist.");
}

TEST(Global, AnErrorInsideAHelperReachesTheClientAsAnEmptyAnswer) {
  test::TraceRecorder trace;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  ui.expectMessageBox("An unexpected error has occurred (modUtility Function ConvertMinutesToTimeOffset",
                      platform::ui::Answer::Yes);
  EXPECT_EQ(Global::ConvertMinutesToTimeOffset(INT16_MIN), "");
  EXPECT_EQ(trace.errors.size(), 1u);
  EXPECT_EQ(ui.pending(), 0u);
}

}  // namespace
}  // namespace orin::model
