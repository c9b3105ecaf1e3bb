// The time standard, video reference and display options views edited as a user
// edits them: the GMT offset's normal form, the fixed rows and the lists.
#include <gtest/gtest.h>

#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/tables/status/KXVgaOptionTable.h"
#include "Orin/TableModel/tables/time/TimeStandardTable.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;

class TimeAndDisplayViewsTest : public ViewsTest {
 protected:
  static void typeIn(BaseView& view, int row, int col, const std::string& text) {
    auto& g = *view.FlexGrid;
    g.Select(row, col, row, col);
    for (unsigned char c : text) g.typeKey(c);
    g.Select(row, col - 1, row, col - 1);
  }
  static std::vector<std::string> entries(BaseView& view, int col) {
    std::vector<std::string> texts;
    for (const auto& e : view.FlexGrid->listEntries(col)) texts.push_back(e.text);
    return texts;
  }
};

TEST_F(TimeAndDisplayViewsTest, TheGMTOffsetIsNormalised) {
  load("mastercontrol");
  auto view = open(TABLE_TIMESTANDARD);
  ASSERT_TRUE(view);
  ASSERT_EQ(shown(*view, 1, 1), "RV1");
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"5", "+05:00"},     {"-7", "-07:00"},     {"5:30", "+05:30"}, {"-5:30", "-05:30"}, {"0:45", "+00:45"},
      {"-0:45", "-00:45"}, {"5:75", "+06:15"},   {"5:-30", "+05:00"}, {"13", "+12:00"},   {"-13:30", "-12:00"},
      {"abc", "+00:00"},   {"99999", "+12:00"},
  };
  for (const auto& c : cases) {
    typeIn(*view, 1, 9, c.typed);
    EXPECT_EQ(shown(*view, 1, 9), c.shown) << c.typed;
  }
  EXPECT_EQ(NormalisedGMTOffset("99999999999:00"), "+00:00");
  // Any other column keeps what was typed.
  typeIn(*view, 1, 8, "mst");
  EXPECT_EQ(shown(*view, 1, 8), "mst");
  command(*view, UserCommand::APPLY);
  EXPECT_FALSE(view->IsTableDirty());
}

TEST_F(TimeAndDisplayViewsTest, TheTimeStandardRowsAreTheBoardsOwn) {
  load("mastercontrol");
  auto view = open(TABLE_TIMESTANDARD);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->LastRow(), 2) << "RV1 and SB1, no empty row";
  EXPECT_FALSE(view->UserEdit->CanDoCommand(UserCommand::INSERTROWS));
  view->FlexGrid->Select(1, 1, 1, view->LastColumn());
  command(*view, UserCommand::DELETE);
  EXPECT_EQ(view->LastRow(), 2);
  EXPECT_EQ(shown(*view, 1, 1), "RV1") << "the board stays";
  EXPECT_FALSE(editable(*view, 1, 1));
  for (int col : {1, 4, 6}) EXPECT_EQ(entries(*view, col), (std::vector<std::string>{" ", "RV1", "SB1"})) << col;
  EXPECT_EQ(entries(*view, 10).front(), " ") << "the DST columns start blank";
  EXPECT_EQ(shown(*view, 2, 8), "GMT");
  main_->CloseAllViews();
  load("passwords");
  view = open(TABLE_TIMESTANDARD);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->LastRow(), 0);
}

TEST_F(TimeAndDisplayViewsTest, TheVideoReferenceHoldsOneRow) {
  load("mastercontrol");
  auto view = open(TABLE_VIDEOREFERENCE);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->LastRow(), 1);
  view->FlexGrid->Select(1, 1, 1, 1);
  press(*view, platform::ui::keys::Return);
  view->UserEdit->InsertRows(1, 1, true);
  EXPECT_EQ(view->LastRow(), 1);
  EXPECT_TRUE(help(*view, 1).ends_with("setting is 6.5.    ***Deleting this field sets value to a reasonable "
                                       "default if row is non-empty."));
}

TEST_F(TimeAndDisplayViewsTest, TheDisplayOptionsAreFiveFixedRows) {
  load("status");
  auto view = open(TABLE_KXVGAOPTION);
  ASSERT_TRUE(view);
  const char* const names[] = {"Configuration Swapping", "PMEM Clear", "Local Reboot", "Global Reboot",
                               "User-Defined Options"};
  ASSERT_EQ(view->LastRow(), 5);
  for (int r = 1; r <= 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(shown(*view, r, 1), names[r - 1]);
    EXPECT_FALSE(editable(*view, r, 1));
    EXPECT_TRUE(editable(*view, r, 2));
    EXPECT_EQ(editable(*view, r, 3), r == 5);
  }
  EXPECT_FALSE(view->UserEdit->CanDoCommand(UserCommand::INSERTROWS));
  // On/Off toggles in every row (the fixture has rows 1 and 5 on), then a command text in row 5.
  for (int r = 1; r <= 5; ++r) {
    view->FlexGrid->clickCell(r, 2);
  }
  view->FlexGrid->Select(5, 3, 5, 3);
  for (unsigned char c : std::string("RESET ALL")) view->FlexGrid->typeKey(c);
  view->FlexGrid->Select(4, 3, 4, 3);
  command(*view, UserCommand::APPLY);
  auto options = doc_->Table(TABLE_KXVGAOPTION)->Rows();
  ASSERT_EQ(options.size(), 5u);
  for (std::size_t r = 0; r < 5; ++r)
    EXPECT_EQ(options[r]->GetValue(KXVGAOPTION_PROP_OPTIONBOOLEAN).Number() != 0, r >= 1 && r <= 3) << r;
  EXPECT_EQ(options[4]->GetValue(KXVGAOPTION_PROP_OPTIONTEXT).Text(), "RESET ALL");
  // No assertion for an unknown id.
  EXPECT_EQ(help(*view, 7), "");
  EXPECT_EQ(traceCount("nPropertyId=7"), 0);
}

}  // namespace
}  // namespace orin::editor::testing
