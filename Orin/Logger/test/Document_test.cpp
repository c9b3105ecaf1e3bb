#include "Orin/Logger/Document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Orin/Logger/ManualClock.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::logger {
namespace {

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// 6:04:42 PM on 12/15/2026.
constexpr LocalTime kStart{2026, 12, 15, 18, 4, 42, 18 * 3600 + 4 * 60 + 42};

class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() : clockScope_(clock_), uiScope_(ui_) {
    dir_ = std::filesystem::temp_directory_path() / ("trace_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  ~DocumentTest() override { std::filesystem::remove_all(dir_); }

  ManualClock clock_{kStart};
  ClockScope clockScope_;
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope uiScope_;
  std::filesystem::path dir_;
};

TEST_F(DocumentTest, SmallRunWritesTheGoldenFileAndReadsItBack) {
  Document trace;
  trace.SetName("Orin");
  trace.StepIn("frmMain Sub Load ()");
  trace.StepIn("modGlobal Function LoadSet (sName=Studio A)");
  clock_.advance(1.37);
  trace.AddMessage("Assertion Failed: index in range", "Application", Icon_RedFlag);
  trace.StartTimer("load");
  trace.StepOut("modGlobal Function LoadSet (sName=Studio A)");
  clock_.advance(75.5);
  trace.StopTimer("load", "Load set", "TableModel", Icon_Timer);
  trace.StopTimer("never started", "Nothing", "TableModel", Icon_Timer);

  auto file = dir_ / "run.nci";
  ASSERT_TRUE(trace.Save(file));
  const auto golden = std::filesystem::path(CORVANE_LOGGER_TEST_DIR) / "golden" / "small-run.nci";
  EXPECT_EQ(readFile(file), readFile(golden));

  Document loaded;
  ASSERT_TRUE(loaded.Load(golden));
  EXPECT_EQ(loaded.Name(), "Orin");
  ASSERT_EQ(loaded.Count(), 2u);
  const Message& first = loaded.Item(1);
  EXPECT_EQ(first.Component(), "Application");
  EXPECT_EQ(first.Icon(), Icon_RedFlag);
  EXPECT_EQ(first.Text(), "Assertion Failed: index in range");
  EXPECT_EQ(first.Time(), "12/15/2026 18:04:43.37");
  ASSERT_EQ(first.GetCallStack().Count(), 2);
  EXPECT_EQ(first.GetCallStack().Item(1), "modGlobal Function LoadSet (sName=Studio A)");
  EXPECT_EQ(first.GetCallStack().Item(2), "frmMain Sub Load ()");
  EXPECT_EQ(loaded.Item(2).Text(), "Load set - 0:01:15.50");
}

TEST_F(DocumentTest, EmptyTraceIsTheGeneralSectionOnly) {
  Document trace;
  trace.SetName("Orin");
  auto file = dir_ / "empty.nci";
  ASSERT_TRUE(trace.Save(file));
  EXPECT_EQ(readFile(file), "[General]\r\nName=Orin\r\nTimeStamp=12/15/2026 6:04:42 PM\r\nMessages=0\r\n\r\n");
  Document loaded;
  EXPECT_TRUE(loaded.Load(file));
  EXPECT_EQ(loaded.Count(), 0u);
}

TEST_F(DocumentTest, LineBreaksAreEscapedAndBlanksTrimmedOnReading) {
  Document trace;
  trace.AddMessage("a\r\nb", "X", Icon_None);
  trace.AddMessage("  padded  ", "X", Icon_None);
  auto file = dir_ / "text.nci";
  ASSERT_TRUE(trace.Save(file));
  EXPECT_NE(readFile(file).find("Text=a<CR><LF>b\r\n"), std::string::npos);
  Document loaded;
  ASSERT_TRUE(loaded.Load(file));
  EXPECT_EQ(loaded.Item(1).Text(), "a<CR><LF>b");
  EXPECT_EQ(loaded.Item(2).Text(), "padded");
}

TEST_F(DocumentTest, BrokenFilesFailToLoad) {
  const std::string general = "[General]\r\nName=Orin\r\nTimeStamp=12/15/2026 6:04:42 PM\r\n";
  const std::string message =
      "[Message1]\r\nComponent=A\r\nIcon=3\r\nDate=12/15/2026 6:04:43 PM\r\nTimer=1.00\r\nText=t\r\n\r\n\r\n";
  struct Case {
    const char* what;
    std::string content;
    std::size_t messagesKept;
  };
  const Case cases[] = {
      {"more messages counted than present", general + "Messages=2\r\n\r\n" + message, 1},
      {"date in another convention",
       general + "Messages=1\r\n\r\n" +
           "[Message1]\r\nComponent=A\r\nIcon=3\r\nDate=2026-12-15 18:04:43\r\n"
           "Timer=1.00\r\nText=t\r\n\r\n\r\n",
       0},
      {"count that is not a number", general + "Messages=many\r\n\r\n", 0},
      {"timer that is infinite",
       general + "Messages=1\r\n\r\n" +
           "[Message1]\r\nComponent=A\r\nIcon=3\r\nDate=12/15/2026 6:04:43 PM\r\nTimer=inf\r\nText=t\r\n\r\n\r\n",
       0},
      {"timer that is no number",
       general + "Messages=1\r\n\r\n" +
           "[Message1]\r\nComponent=A\r\nIcon=3\r\nDate=12/15/2026 6:04:43 PM\r\nTimer=nan\r\nText=t\r\n\r\n\r\n",
       0},
      {"truncated header", "[General]\r\nName=Orin\r\n", 0},
  };
  for (const auto& c : cases) {
    auto file = dir_ / "broken.nci";
    writeFile(file, c.content);
    Document loaded;
    EXPECT_FALSE(loaded.Load(file)) << c.what;
    EXPECT_EQ(loaded.Count(), c.messagesKept) << c.what;
  }
  Document missing;
  EXPECT_FALSE(missing.Load(dir_ / "none.nci"));
}

TEST_F(DocumentTest, UncreatableFileTellsTheUserAndFails) {
  ui_.expectMessageBox("The log file cannot be created because the Path does not exist.", platform::ui::Answer::Ok);
  Document trace;
  EXPECT_FALSE(trace.Save(dir_ / "no such folder" / "x.nci"));
  EXPECT_EQ(ui_.pending(), 0u);
  EXPECT_TRUE(ui_.unexpected().empty());
}

TEST_F(DocumentTest, MoreThan32767MessagesKeepTheirNumbers) {
  Document trace;
  for (int i = 0; i < 32770; ++i) trace.AddMessage("m", "X", Icon_None);
  auto file = dir_ / "many.nci";
  ASSERT_TRUE(trace.Save(file));
  auto text = readFile(file);
  EXPECT_NE(text.find("Messages=32770\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Message32768]\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Message32770]\r\n"), std::string::npos);
  Document loaded;
  ASSERT_TRUE(loaded.Load(file));
  EXPECT_EQ(loaded.Count(), 32770u);
}

}  // namespace
}  // namespace orin::logger
