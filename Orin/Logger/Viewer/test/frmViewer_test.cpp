#include "Orin/Logger/Viewer/frmViewer.h"

#include <gtest/gtest.h>

#include "Orin/Logger/Builder.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::logger {
namespace {

using platform::ui::Answer;

class ViewerTest : public ::testing::Test {
 protected:
  // A trace of texts: message i (from 0) has icon i and a call stack of i + 1
  // entries; the last has icon 15 and no stack.
  std::string writeTrace(const std::vector<std::string>& texts) {
    Builder builder("Viewer");
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i + 1 < texts.size())
        builder.StepIn("mod" + std::to_string(i) + " Sub Step");
      else
        for (std::size_t j = 0; j + 1 < texts.size(); ++j) builder.StepOut("mod" + std::to_string(j) + " Sub Step");
      builder.AddMessage(texts[i], i % 2 ? "TableModel" : "Application",
                         static_cast<Icons>(i + 1 < texts.size() ? i : 15));
    }
    std::string file = (root_.path() / "trace.nci").string();
    EXPECT_TRUE(builder.Save(file));
    return file;
  }
  std::string column(frmViewer& form, int col) {
    std::string out;
    for (int i = 1; i <= form.lstMessages.Count(); ++i) out += form.lstMessages.itemText(i, col) + "|";
    return out;
  }
  std::string setting(const std::string& name) {
    return ui_.GetSetting(frmViewer::kTitle, frmViewer::kSection, name, "unset");
  }

  platform::registry::testing::TempRoot root_;
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
};

TEST_F(ViewerTest, NoFileOrAnUnreadableOneShowsItsBoxAndNoWindow) {
  ui_.expectMessageBox("You must specify the path of a log file when running the JournalViewer.", Answer::Ok)
      .expectMessageBox("Could not open the log file: \"" + (root_.path() / "x.nci").string() +
                            "\".  Check to ensure that the file exists and is a valid log file.",
                        Answer::Ok);
  EXPECT_EQ(StartViewer(""), nullptr);
  EXPECT_EQ(StartViewer("\"" + (root_.path() / "x.nci").string() + "\""), nullptr);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(ui_.shownBoxes()[0].title, "Log Viewer");
  EXPECT_EQ(ui_.shownBoxes()[1].icon, platform::ui::MessageIcon::Exclamation);
}

TEST_F(ViewerTest, TheGoldenTraceFillsTheFourColumns) {
  std::string file = std::string(CORVANE_LOGGER_TEST_DIR) + "/golden/small-run.nci";
  auto form = StartViewer(file);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Log Viewer - " + file);
  ASSERT_EQ(form->lstMessages.Count(), 2);
  const auto& first = form->lstMessages.ItemAt(1);
  EXPECT_EQ(first.text, "Assertion Failed: index in range");
  EXPECT_EQ(first.smallIcon, "Flag");
  EXPECT_EQ(first.tag, "1");
  EXPECT_EQ(form->lstMessages.itemText(1, 2), "Application");
  EXPECT_EQ(form->lstMessages.itemText(1, 3).substr(0, 10), "12/15/2026");
  EXPECT_EQ(form->lstMessages.itemText(1, 4), "modGlobal Function LoadSet (sName=Studio A)");
  EXPECT_EQ(form->lstMessages.ColumnHeader(3).text, "Time/Date");
  // The first row is selected: its stack, innermost first.
  ASSERT_EQ(form->lstCallStack.ListCount(), 2);
  EXPECT_EQ(form->lstCallStack.List(1), "frmMain Sub Load ()");
  // Without a placement of the user's own, the list is wide enough for every column whole.
  int columns = 0;
  for (int i = 1; i <= form->lstMessages.ColumnCount(); ++i) columns += form->lstMessages.ColumnHeader(i).width;
  EXPECT_GT(form->lstMessages.Width(), columns);
  EXPECT_GE(form->lstMessages.ColumnHeader(3).width, 2700) << "a whole date and time";
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ViewerTest, SortingByTimeGivesTheFileOrderBack) {
  std::vector<std::string> texts;
  for (char c : std::string("lkjihgfedcba")) texts.push_back(std::string(1, c) + " message");
  auto form = StartViewer(writeTrace(texts));
  ASSERT_NE(form, nullptr);
  form->lstMessages.clickColumnHeader(1);
  EXPECT_EQ(form->lstMessages.ItemAt(1).text, "a message");
  form->lstMessages.clickColumnHeader(3);
  std::string tags;
  for (int i = 1; i <= 12; ++i) tags += form->lstMessages.ItemAt(i).tag + " ";
  EXPECT_EQ(tags, "1 2 3 4 5 6 7 8 9 10 11 12 ");
  EXPECT_TRUE(form->lstMessages.Visible());
  // Icons by value: 0 and anything past 14 show "None".
  EXPECT_EQ(form->lstMessages.ItemAt(1).smallIcon, "None");
  EXPECT_EQ(form->lstMessages.ItemAt(12).smallIcon, "None");
  EXPECT_EQ(form->lstMessages.ItemAt(2).smallIcon, "Error");
}

TEST_F(ViewerTest, AnEmptyStackShowsItsOneLine) {
  auto form = StartViewer(writeTrace({"first", "second", "last"}));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(column(*form, 4), "mod0 Sub Step|mod1 Sub Step|<No call stack information>|");
  form->lstMessages.clickItem(3);
  ASSERT_EQ(form->lstCallStack.ListCount(), 1);
  EXPECT_EQ(form->lstCallStack.List(0), "<No call stack information>");
  form->lstMessages.clickItem(2);
  EXPECT_EQ(form->lstCallStack.List(0), "mod1 Sub Step");
  EXPECT_EQ(form->lstCallStack.List(1), "mod0 Sub Step");
}

TEST_F(ViewerTest, TheSplitterStopsAt500AndLaysOutAt1500) {
  auto form = StartViewer(writeTrace({"one"}));
  ASSERT_NE(form, nullptr);
  auto& bar = form->imgSplitter;
  bar.mouseDown(1, 0, 100, 50);
  EXPECT_TRUE(form->picSplitter.Visible());
  EXPECT_EQ(form->picSplitter.Width(), bar.Width() - 20);
  EXPECT_EQ(form->picSplitter.Height(), 75);
  bar.mouseMove(1, 0, 100, -bar.Top());
  EXPECT_EQ(form->picSplitter.Top(), 500);
  bar.mouseUp(1, 0, 100, -bar.Top());
  EXPECT_FALSE(form->picSplitter.Visible());
  EXPECT_FALSE(form->dragging());
  EXPECT_EQ(bar.Top(), 1500);
  EXPECT_EQ(form->lstMessages.Height(), 1500);
  EXPECT_EQ(form->lstCallStack.Top(), 1540);
  EXPECT_EQ(form->lstCallStack.Height(), form->ScaleHeight() - 1540);
  EXPECT_EQ(form->lstMessages.Width(), form->ScaleWidth());
  // The far end: the window height less 500, laid out at less 1500.
  bar.mouseDown(1, 0, 100, 0);
  bar.mouseMove(1, 0, 100, 10000);
  EXPECT_EQ(form->picSplitter.Top(), form->Height() - 500);
  bar.mouseUp(1, 0, 100, 10000);
  EXPECT_EQ(bar.Top(), form->Height() - 1500);
  // A window made too low is set to 3000 twips.
  form->resizeByUser(5000, 1000);
  EXPECT_EQ(form->Height(), 3000);
}

TEST_F(ViewerTest, ClosingStoresTheWidthsAndThePlacementUnlessMinimized) {
  std::string file = writeTrace({"one"});
  {
    auto form = StartViewer(file);
    form->Move(100, 200, 7000, 8000);
    form->lstMessages.resizeColumnByUser(2, 1234);
    EXPECT_TRUE(form->Unload());
  }
  EXPECT_EQ(setting("Component"), "1234");
  EXPECT_EQ(setting("MainHeight"), "8000");
  {
    auto form = StartViewer(file);
    EXPECT_EQ(form->Top(), 200);
    EXPECT_EQ(form->lstMessages.ColumnHeader(2).width, 1234);
    form->lstMessages.resizeColumnByUser(1, 3000);
    form->SetWindowState(platform::ui::WindowState::Minimized);
    form->Move(0, 0, 1000, 1000);
    EXPECT_TRUE(form->Unload());
  }
  EXPECT_EQ(setting("Message"), "3000");
  EXPECT_EQ(setting("MainLeft"), "100");
  EXPECT_EQ(setting("MainWidth"), "7000");
}

}  // namespace
}  // namespace orin::logger
