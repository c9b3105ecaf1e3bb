// The path-finding views edited as a user edits them, on the pathfinding fixture:
// the destination-level lock, the group-deletion warning, the row warnings of the
// exceptions and Y-lines, none for exclusions, and the columns' lists.
#include <gtest/gtest.h>

#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/tables/pathfinding/ExclusionTable.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/pathfinding/YLineTable.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;
using platform::ui::Answer;

const char* const kGroupWarning = "Check the STUDIO Switcher Input table's VIDEO column\r\nfor any references to ";
const char* const kGroupsDeleteAsk = "Press Ok to continue with the Delete.";
const char* const kGroupsInsertAsk = "Press Ok to continue with the Insert.";

class PathFindingViewsTest : public ViewsTest {
 protected:
  PathFindingViewsTest() { load("pathfinding"); }
  static void selectRows(BaseView& view, int first, int last) {
    view.FlexGrid->Select(first, 1, last, view.LastColumn());
  }
  static void deleteSelected(BaseView& view) { view.UserEdit->DeleteRows(0, 0, true); }
  static std::vector<std::string> entries(BaseView& view, int col) {
    std::vector<std::string> texts;
    for (const auto& e : view.FlexGrid->listEntries(col)) texts.push_back(e.text);
    return texts;
  }
};

TEST_F(PathFindingViewsTest, AnAppliedGroupKeepsItsDestinationLevelUnlessWholeRowsAreEdited) {
  auto view = open(TABLE_PATHFINDINGSEQ);
  ASSERT_TRUE(view);
  ASSERT_EQ(shown(*view, 1, 1), "TIE1");
  view->FlexGrid->Select(1, 4, 1, 4);
  EXPECT_FALSE(editable(*view, 1, 4));
  EXPECT_TRUE(editable(*view, 1, 2)) << "the source level stays editable";
  selectRows(*view, 1, 1);
  EXPECT_TRUE(editable(*view, 1, 4));
  // The blank group has no destination yet: it may be given one.
  ASSERT_EQ(shown(*view, 3, 4), " ") << "the blank entry";
  view->FlexGrid->Select(3, 4, 3, 4);
  EXPECT_TRUE(editable(*view, 3, 4));
  // A new row is free.
  view->FlexGrid->Select(view->LastRow(), 1, view->LastRow(), 1);
  press(*view, platform::ui::keys::Return);
  const int row = view->LastRow();
  view->FlexGrid->Select(row, 1, row, 1);
  for (unsigned char c : std::string("NEW")) view->FlexGrid->typeKey(c);
  view->FlexGrid->Select(row, 4, row, 4);
  ASSERT_TRUE(pick(*view, row, 4, view->FlexGrid->listEntries(4).back().text));
  view->FlexGrid->Select(row, 4, row, 4);
  EXPECT_TRUE(editable(*view, row, 4));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PathFindingViewsTest, DeletingAGroupWithADestinationWarnsEveryTime) {
  auto view = open(TABLE_PATHFINDINGSEQ);
  ASSERT_TRUE(view);
  const int rows = view->LastRow();
  // The first row decides: TIE1 with TIE2 below.
  ui_.expectMessageBox(std::string(kGroupWarning) + "TIE1 before deleting this row!", Answer::Cancel);
  selectRows(*view, 1, 2);
  deleteSelected(*view);
  EXPECT_EQ(view->LastRow(), rows);
  ui_.expectMessageBox(std::string(kGroupWarning) + "TIE1 before deleting this row!", Answer::Ok);
  deleteSelected(*view);
  EXPECT_EQ(ui_.verify(), "");
  // Accepted: the blank group (no destination) deletes without warning 2, an insert
  // within the rows without warning 5; the group warning still comes, also at the end.
  ASSERT_EQ(shown(*view, 1, 1), "");
  selectRows(*view, 1, 1);
  deleteSelected(*view);
  view->UserEdit->InsertRows(1, 1, true);
  EXPECT_EQ(ui_.verify(), "");
  const int last = view->LastNonEmptyRow();
  ASSERT_EQ(shown(*view, last, 1), "BIG");
  ui_.expectMessageBox("Check the MCR Switcher Input table's VIDEO column\r\nfor any references to BIG", Answer::Ok);
  selectRows(*view, last, last);
  deleteSelected(*view);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PathFindingViewsTest, ARowWithoutDestinationWarnsOnceAndOnlyWithinTheRows) {
  auto view = open(TABLE_PATHFINDINGSEQ);
  ASSERT_TRUE(view);
  ASSERT_EQ(shown(*view, 3, 1), "");
  ui_.expectMessageBox(kGroupsDeleteAsk, Answer::Cancel);
  selectRows(*view, 3, 3);
  deleteSelected(*view);
  ui_.expectMessageBox(kGroupsDeleteAsk, Answer::Ok);
  deleteSelected(*view);
  view->UserEdit->InsertRows(1, 1, true);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(ui_.shownBoxes().size(), 2u);
}

TEST_F(PathFindingViewsTest, SequentialChecksAndHelp) {
  auto view = open(TABLE_PATHFINDINGSEQ);
  ASSERT_TRUE(view);
  ui_.expectMessageBox("That name is already being used by another group.  Each group's name must be unique.",
                       Answer::Ok);
  view->FlexGrid->Select(1, 1, 1, 1);
  for (unsigned char c : std::string("TIE2")) view->FlexGrid->typeKey(c);
  view->FlexGrid->Select(1, 2, 1, 2);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(help(*view, PATHFINDINGSEQ_PROP_COUNT),
            "The count specifies the number of tie lines in the path finding group.");
  EXPECT_EQ(help(*view, -6), "");
  EXPECT_EQ(traceCount("nPropertyId=-6"), 1);
}

TEST_F(PathFindingViewsTest, ExceptionsAndYLinesWarnOnceExclusionsNever) {
  for (int32_t type : {TABLE_PATHFINDINGNONSEQ, TABLE_YLINE}) {
    SCOPED_TRACE(type);
    auto view = open(type);
    ASSERT_TRUE(view);
    ASSERT_GE(view->LastNonEmptyRow(), 1);
    // At the end: no warning.
    const int last = view->LastNonEmptyRow();
    view->UserEdit->InsertRows(1, last + 1, true);
    EXPECT_EQ(ui_.verify(), "");
    ui_.expectMessageBox(kGroupsInsertAsk, Answer::Cancel);
    view->UserEdit->InsertRows(1, 1, true);
    ui_.expectMessageBox(kGroupsInsertAsk, Answer::Ok);
    view->UserEdit->InsertRows(1, 1, true);
    selectRows(*view, 1, 1);
    deleteSelected(*view);
    EXPECT_EQ(ui_.verify(), "");
    EXPECT_EQ(help(*view, 0), "");
    main_->CloseAllViews();
  }
  auto view = open(TABLE_EXCLUSION);
  ASSERT_TRUE(view);
  ASSERT_GE(view->LastNonEmptyRow(), 2);
  view->UserEdit->InsertRows(1, 1, true);
  selectRows(*view, 1, 1);
  deleteSelected(*view);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_TRUE(ui_.shownBoxes().size() == 4u);
}

TEST_F(PathFindingViewsTest, ListsAndIncrementableColumns) {
  auto ylines = open(TABLE_YLINE);
  ASSERT_TRUE(ylines);
  // The levels in table order, the logical inputs and outputs by name.
  auto levels = entries(*ylines, 1);
  ASSERT_GE(levels.size(), 3u);
  EXPECT_EQ(levels[1], "VIDEO (MCR)");
  EXPECT_EQ(levels[2], "VIDEO (STUDIO)");
  auto inputs = entries(*ylines, 2);
  EXPECT_TRUE(std::is_sorted(inputs.begin(), inputs.end()));
  EXPECT_FALSE(ylines->IsIncrementable(1));
  EXPECT_TRUE(ylines->IsIncrementable(2) && ylines->IsIncrementable(3));
  auto exceptions = open(TABLE_PATHFINDINGNONSEQ);
  ASSERT_TRUE(exceptions);
  auto groups = entries(*exceptions, 1);
  EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
  for (int c = 1; c <= 4; ++c) EXPECT_TRUE(exceptions->IsIncrementable(c)) << c;
  auto exclusions = open(TABLE_EXCLUSION);
  ASSERT_TRUE(exclusions);
  auto outputs = entries(*exclusions, 2);
  EXPECT_TRUE(std::is_sorted(outputs.begin(), outputs.end()));
}

}  // namespace
}  // namespace orin::editor::testing
