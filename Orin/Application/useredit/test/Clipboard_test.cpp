// Copy, cut and paste of blocks of cells, Fill Down and Right, Increment Down
// and Right, and Add Rows, on the boards' network description (Name, BoardType,
// Address, RedundantAddress; 14 rows).

#include <gtest/gtest.h>

#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/frmAddRows.h"
#include "Orin/Application/useredit/test/FactsFixture.h"
#include "Orin/TableModel/core/tables/TableTypes.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using platform::ui::Answer;
constexpr int32_t kNetwork = orin::model::TABLE_NETWORKDESCRIPTION;
const char* const kShapeMessage =
    "The Clipboard cannot be pasted because its area and\r\nthe paste area are not the same size and shape.";

class ClipTest : public FactsTest {
 protected:
  ClipTest() { load("boards"); }
  // The view as it opens afresh: earlier changes are dropped.
  BaseView& fresh() {
    main_->CloseAllViews();
    view_ = open(kNetwork);
    return *view_;
  }
  BaseUserEdit& engine() { return *view_->UserEdit; }
  void select(int r1, int c1, int r2, int c2) { view_->FlexGrid->Select(r1, c1, r2, c2); }
  std::string clipboard() { return ui_.clipboardGetText(); }
  std::shared_ptr<BaseView> view_;
};

TEST_F(ClipTest, CopyWritesBlockText) {
  struct Case {
    int r1, c1, r2, c2;
    std::string text;
  };
  const Case cases[] = {
      {8, 1, 8, 1, "RedundantCP"},
      {8, 1, 9, 3, "RedundantCP\tCP (Vantor Panel)\t00A0B1C2D305\rShortPartner\tSI (SI 6100)\t00A0B1C2D307"},
      {1, 4, 1, 4, ""},
  };
  fresh();
  for (const auto& c : cases) {
    engine().ClipCopy(c.r1, c.c1, c.r2, c.c2);
    EXPECT_EQ(clipboard(), c.text) << c.r1 << "," << c.c1;
  }
  // Cut copies the selection, then clears it as Delete does.
  select(8, 3, 8, 4);
  ASSERT_TRUE(command(*view_, UserCommand::CUT));
  EXPECT_EQ(clipboard(), "00A0B1C2D305\t00A0B1C2D306");
  EXPECT_EQ(cells(*view_, 8, 8), "RedundantCP|CP (Vantor Panel)||\n");
}

TEST_F(ClipTest, ParseTakesItsWidthFromTheFirstLine) {
  struct Case {
    std::string text;
    int32_t rows, cols;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"a", 1, 1, {"a"}},
      {"a\tb\tc\rd\te\tf", 2, 3, {"a", "b", "c", "d", "e", "f"}},
      {"a\tb\r\nc\td\r\n", 2, 2, {"a", "b", "c", "d"}},
      {"a\tb\rc\td", 2, 2, {"a", "b", "c", "d"}},
      {"a\tb\nc\td\n", 2, 2, {"a", "b", "c", "d"}},
      {"", 1, 1, {""}},
      // A longer later line spills into the next line, whose own cells win.
      {"a\tb\rc\td\te\rf", 3, 2, {"a", "b", "c", "d", "f", ""}},
      {"a\tb\rc\td\te", 2, 2, {"a", "b", "c", "d"}},
      // A final lone CR opens no line, as a final LF or CR LF.
      {"a\tb\r", 1, 2, {"a", "b"}},
      {"\r\r", 2, 1, {"", ""}},
      {"a\r\n\nb", 3, 1, {"a", "", "b"}},
      {std::string("x\0y", 3), 1, 1, {std::string("x\0y", 3)}},
      {"a\t\tb", 1, 3, {"a", "", "b"}},
  };
  fresh();
  for (const auto& c : cases) {
    std::vector<std::string> cells;
    int32_t rows = 0, cols = 0;
    ASSERT_TRUE(engine().ClipParse(c.text, cells, rows, cols)) << c.text;
    EXPECT_EQ(rows, c.rows) << c.text;
    EXPECT_EQ(cols, c.cols) << c.text;
    EXPECT_EQ(cells, c.cells) << c.text;
  }
  // A block of more than 1,048,576 cells parses to nothing.
  std::vector<std::string> cells;
  int32_t rows = 0, cols = 0;
  EXPECT_FALSE(engine().ClipParse(std::string(1024, '\t') + std::string(1024, '\r'), cells, rows, cols));
  EXPECT_TRUE(cells.empty());
  EXPECT_TRUE(engine().ClipParse(std::string(1023, '\t') + std::string(1023, '\r') + "x", cells, rows, cols));
  EXPECT_EQ(rows * cols, 1024 * 1024);
}

TEST_F(ClipTest, PasteRepeatsItsBlockOverTheArea) {
  const std::string before = cells(fresh());
  struct Case {
    std::string clip;
    int r1, c1, r2, c2;
    int32_t maximumRows;
    bool refused;
    std::string rows;  // rows first..last after the paste
    int first, last;
  };
  const std::string cp = "CP (Vantor Panel)";
  const Case cases[] = {
      // The list column refuses "B" and keeps its type.
      {"A\tB", 1, 1, 3, 4, 0, false, "A|" + cp + "|A|B\nA|" + cp + "|A|B\nA|" + cp + "|A|B\n", 1, 3},
      {"A\tB", 1, 1, 3, 3, 0, true, "", 1, 3},
      {"A\tB", 1, 4, 1, 4, 0, true, "", 1, 1},
      {"A\rB", 14, 1, 14, 1, 14, true, "", 14, 14},
      {"  Q  \t R ", 1, 3, 1, 3, 0, false, "|" + cp + "|Q|R\n", 1, 1},
      {"", 1, 3, 2, 4, 0, false, "|" + cp + "||\nDup|" + cp + "||\n", 1, 2},
  };
  for (const auto& c : cases) {
    BaseView& v = fresh();
    v.SetMaximumRows(c.maximumRows);
    const std::string old = cells(v, c.first, c.last);
    ui_.clipboardSetText(c.clip);
    if (c.refused)
      ui_.expectMessageBox(kShapeMessage, Answer::Ok);
    select(c.r1, c.c1, c.r2, c.c2);
    EXPECT_TRUE(command(v, UserCommand::PASTE));
    EXPECT_EQ(cells(v, c.first, c.last), c.refused ? old : c.rows) << c.clip;
    EXPECT_EQ(v.LastRow(), 14) << c.clip;
    EXPECT_EQ(ui_.verify(), "") << c.clip;
  }
  EXPECT_EQ(before, cells(fresh()));
}

TEST_F(ClipTest, PasteBelowTheLastRowAddsRowsInOneUndoStep) {
  BaseView& v = fresh();
  const std::string before = cells(v);
  ui_.clipboardSetText("X\tY\r\nZ\tW\r\n");
  select(14, 3, 14, 3);
  ASSERT_TRUE(command(v, UserCommand::PASTE));
  EXPECT_EQ(v.LastRow(), 15);
  auto& g = grid(v);
  EXPECT_EQ(g.TextMatrix(14, 3) + g.TextMatrix(14, 4) + g.TextMatrix(15, 3) + g.TextMatrix(15, 4), "XYZW");
  int r1, c1, r2, c2;
  g.GetSelection(r1, c1, r2, c2);
  EXPECT_EQ(std::vector<int>({r1, c1, r2, c2}), std::vector<int>({14, 3, 15, 4}));
  ASSERT_TRUE(command(v, UserCommand::UNDO));
  EXPECT_EQ(v.LastRow(), 14);
  EXPECT_EQ(cells(v), before);
}

TEST_F(ClipTest, PasteKeepsCellsTheViewRefuses) {
  BaseView& v = fresh();
  v.UserEdit->events.BeforeEdit.connect([](int32_t& row, int32_t&, bool& readOnly) { readOnly = row == 2; });
  ui_.clipboardSetText("Q");
  select(1, 1, 3, 1);
  ASSERT_TRUE(command(v, UserCommand::PASTE));
  EXPECT_EQ(grid(v).TextMatrix(1, 1) + "," + grid(v).TextMatrix(2, 1) + "," + grid(v).TextMatrix(3, 1), "Q,Dup,Q");
  // Fill Down skips the read-only row and leaves the first row on the clipboard.
  grid(v).SetTextMatrix(1, 3, "SEED");
  select(1, 1, 3, 4);
  ASSERT_TRUE(command(v, UserCommand::FILLDOWN));
  EXPECT_EQ(cells(v, 1, 3),
            "Q|CP (Vantor Panel)|SEED|\nDup|CP (Vantor Panel)|00A0B1C2D302|\nQ|CP (Vantor Panel)|SEED|\n");
  EXPECT_EQ(ui_.clipboardGetText(), "Q\tCP (Vantor Panel)\tSEED\t");
}

TEST_F(ClipTest, FindNumericSuffix) {
  struct Case {
    std::string s;
    int32_t position, length, value;
  };
  const Case cases[] = {
      {"Ab12", 3, 2, 12},
      {"Ab", 3, 0, 0},
      {"", 1, 0, 0},
      {"007", 1, 3, 7},
      {"X2147483648", 12, 0, -1},
      {"X" + std::string(120, '0') + "5", 2, 121, 0},
  };
  for (const auto& c : cases) {
    int32_t length = -9, value = -9;
    EXPECT_EQ(BaseUserEdit::FindNumericSuffixOfString(c.s, length, value), c.position) << c.s;
    EXPECT_EQ(length, c.length) << c.s;
    EXPECT_EQ(value, c.value) << c.s;
  }
}

TEST_F(ClipTest, IncrementNumbersTextsOn) {
  struct Case {
    std::string seed;
    std::string down;   // rows 2 and 3 of the column
    std::string right;  // the next column of the row
  };
  const Case cases[] = {
      {"A009", "A010,A011", "A010"},
      {"A9", "A10,A11", "A10"},
      {"Source", "Source1,Source2", "Source1"},
      {"", "1,2", "1"},
      {"12", "13,14", "13"},
      {"007", "008,009", "008"},
      {"-5", "-6,-7", "-6"},
      {"1.5", "1.6,1.7", "1.6"},
      {" X5 ", "X6,X7", "X6"},
      {"2147483647", "2147483647,2147483647", "2147483647"},
      {"99999999999", "99999999999,99999999999", ""},
  };
  for (const auto& c : cases) {
    BaseView& v = fresh();
    auto& g = grid(v);
    g.SetTextMatrix(1, 3, c.seed);
    g.SetTextMatrix(1, 4, "");
    select(1, 3, 3, 3);
    ASSERT_TRUE(command(v, UserCommand::INCREMENTDOWN)) << c.seed;
    EXPECT_EQ(g.TextMatrix(2, 3) + "," + g.TextMatrix(3, 3), c.down) << c.seed;
    select(1, 3, 1, 4);
    ASSERT_TRUE(command(v, UserCommand::INCREMENTRIGHT)) << c.seed;
    EXPECT_EQ(g.TextMatrix(1, 4), c.right) << c.seed;
    // Each command is one undo step; a row left unchanged records none.
    if (!c.right.empty()) {
      ASSERT_TRUE(command(v, UserCommand::UNDO));
      EXPECT_EQ(g.TextMatrix(1, 4), "") << c.seed;
    }
    ASSERT_TRUE(command(v, UserCommand::UNDO));
    EXPECT_EQ(g.TextMatrix(2, 3) + "," + g.TextMatrix(3, 3), "00A0B1C2D302,00A0B1C2D303") << c.seed;
  }
}

TEST_F(ClipTest, IncrementRightSkipsAColumnThatDoesNotCount) {
  BaseView& v = fresh();
  auto& g = grid(v);
  v.FieldByColumn(2)->SetIsIncrementable(false);
  g.SetTextMatrix(1, 1, "P1");
  select(1, 1, 1, 3);
  ASSERT_TRUE(command(v, UserCommand::INCREMENTRIGHT));
  EXPECT_EQ(cells(v, 1, 1), "P1|CP (Vantor Panel)|P3|\n");
}

TEST_F(ClipTest, AddRowsAsksForACountWithinTheRoomLeft) {
  struct Case {
    int32_t maximum;
    std::vector<std::string> typed;  // texts put into the box, one after the other
    std::string settled;             // the box's text after the last
    int key;                         // how it ends: Return for OK, Escape, or 0 the close box
    std::string label;
    bool okEnabled;
    int32_t lastRow;
  };
  const Case cases[] = {
      {17, {"7"}, "3", platform::ui::keys::Return, "Rows to Add (max 3):", true, 17},
      {17, {"0"}, "1", platform::ui::keys::Return, "Rows to Add (max 3):", true, 15},
      {17, {"-5"}, "1", platform::ui::keys::Return, "Rows to Add (max 3):", true, 15},
      {17, {"abc"}, "1", platform::ui::keys::Return, "Rows to Add (max 3):", true, 15},
      {17, {"1e2"}, "3", platform::ui::keys::Return, "Rows to Add (max 3):", true, 17},
      {17, {""}, "", platform::ui::keys::Return, "Rows to Add (max 3):", false, 14},
      {0, {"999"}, "999", platform::ui::keys::Escape, "Rows to add:", true, 14},
      {0, {"2"}, "2", 0, "Rows to add:", true, 14},
      {0, {"2"}, "2", platform::ui::keys::Return, "Rows to add:", true, 16},
  };
  for (const auto& c : cases) {
    BaseView& v = fresh();
    v.SetMaximumRows(c.maximum);
    select(3, 2, 3, 2);
    ui_.expectForm("frmAddRows", [&](platform::ui::ModalForm& f) {
      auto& d = dynamic_cast<frmAddRows&>(f);
      EXPECT_EQ(d.lblValue[0].Caption(), "14");
      EXPECT_EQ(d.Label[1].Visible(), c.maximum != 0);
      EXPECT_EQ(d.Label[2].Caption(), c.label);
      EXPECT_EQ(d.txtCount.SelLength(), 1);  // typing replaces the first "1"
      for (const auto& t : c.typed) d.txtCount.SetText(t);
      EXPECT_EQ(d.txtCount.Text(), c.settled);
      EXPECT_EQ(d.btn[0].Enabled(), c.okEnabled);
      if (c.key == 0)
        d.closedByUser();
      else
        d.pressDialogKey(c.key);
      if (d.Visible())  // Enter with OK disabled did nothing
        d.btn_Click(1);
    });
    ASSERT_TRUE(command(v, UserCommand::ADDROWS));
    EXPECT_EQ(ui_.verify(), "");
    EXPECT_EQ(v.LastRow(), c.lastRow) << c.settled;
    if (c.lastRow > 14) {
      EXPECT_EQ(grid(v).TextMatrix(15, 1), "");
      ASSERT_TRUE(command(v, UserCommand::UNDO));
      EXPECT_EQ(v.LastRow(), 14);
    }
  }
}

TEST_F(ClipTest, ALargePasteIsUndoneWhole) {
  BaseView& v = fresh();
  const std::string before = cells(v);
  std::string block;
  for (int r = 0; r < 10000; ++r) block += (r ? "\r" : "") + std::string("N") + std::to_string(r) + "\t\tA\tB";
  ui_.clipboardSetText(block);
  select(1, 1, 1, 1);
  ASSERT_TRUE(command(v, UserCommand::PASTE));
  EXPECT_EQ(v.LastRow(), 10000);
  EXPECT_EQ(grid(v).TextMatrix(10000, 1), "N9999");
  ASSERT_TRUE(command(v, UserCommand::UNDO));
  EXPECT_EQ(v.LastRow(), 14);
  EXPECT_EQ(cells(v), before);
}

}  // namespace
}  // namespace orin::editor::testing

#include "Orin/Application/useredit/test/EditFixture.h"

namespace orin::editor::testing {
namespace {

// A copied password reaches the trace of the paste only as "********".
TEST_F(EditTest, APastedPasswordIsTracedMasked) {
  openWith({"alpha", "beta"});
  startTrace("&H7FFFFFFF", true);
  ASSERT_TRUE(engine().UserActionBegin(UserActionType::GridEdit));
  engine().SetCellRC(1, 3, VALUE_TYPE_TEXT, true, Value("hunter2"));
  engine().UserActionEnd();
  engine().ClipCopy(1, 1, 1, 3);
  EXPECT_EQ(ui_.clipboardGetText(), "alpha\tOne\thunter2");
  engine().ClipPaste(2, 1, 2, 3, false);
  EXPECT_EQ(grid().TextMatrix(2, 3), "hunter2");
  EXPECT_TRUE(traceHas("sClip=alpha<tab>One<tab>********"));
  EXPECT_FALSE(traceHas("hunter2"));
}

}  // namespace
}  // namespace orin::editor::testing
