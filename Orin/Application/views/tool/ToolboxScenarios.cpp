// orin-views scenario paste|find|levels: the table views' toolbox on the
// fixtures: a paste below the last row, a fill, a numbering and their undoing;
// a find across three views; the level dialog on a sequence set's "Levels".
#include <iostream>
#include <memory>
#include <string>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/fields/frmListSelect.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/frmFind.h"
#include "Orin/Application/views/tool/Commands.h"
#include "Orin/Application/views/tool/ViewDump.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::editor::views {

namespace {

struct ToolboxStage {
  explicit ToolboxStage(const char* fixture)
      : document(orin::model::fixtures::Build(*orin::model::fixtures::Find(fixture))) {
    main.Show();
    main.TableManager().SetDocument(document);
  }
  ~ToolboxStage() { main.CloseAllViews(); }
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  std::shared_ptr<orin::model::Document> document;
  fixtures::TestMainWindow main;
};

// The rows' shown texts, a line each: "  row: cell|cell|...".
void PrintCells(BaseView& v) {
  auto& g = *v.FlexGrid;
  for (int r = 1; r <= v.LastRow(); ++r) {
    std::cout << "  " << r << ":";
    for (int c = 1; c < g.Cols(); ++c) std::cout << (c > 1 ? "|" : " ") << g.Cell(platform::ui::cellSetting::TextDisplay, r, c);
    std::cout << "\n";
  }
}

bool Run(BaseView& v, UserCommand c, const std::string& what) {
  const bool done = v.UserEdit->DoCommand(c);
  std::cout << what << (done ? "" : " (not carried out)") << ":\n";
  PrintCells(v);
  return done;
}

}  // namespace

int PasteScenario() {
  ToolboxStage s("boards");
  auto v = OpenView(s.main, orin::model::TABLE_NETWORKDESCRIPTION, "");
  auto& g = *v->FlexGrid;
  std::cout << "before:\n";
  PrintCells(*v);
  g.Select(1, 1, 2, 4);
  v->UserEdit->DoCommand(UserCommand::COPY);
  std::cout << "copied rows 1 and 2: \"" << BaseUserEdit::ConvertStringToPrintableString(s.ui.clipboardGetText())
            << "\"\n";
  // The area starts just below the last row: the rows it needs are added.
  const int32_t below = v->LastRow() + 1;
  v->UserEdit->ClipPaste(below, 1, below, 4, true);
  std::cout << "pasted below the last row:\n";
  PrintCells(*v);
  g.Select(1, 3, v->LastRow(), 3);
  Run(*v, UserCommand::FILLDOWN, "Address filled down from row 1");
  g.Select(1, 1, 1, 1);
  v->UserEdit->UserActionBegin(UserActionType::GridEdit);
  v->UserEdit->SetCellRC(1, 1, VALUE_TYPE_TEXT, true, orin::model::Value("A009"));
  v->UserEdit->UserActionEnd();
  g.Select(1, 1, v->LastRow(), 1);
  Run(*v, UserCommand::INCREMENTDOWN, "names numbered on from A009");
  for (const char* step : {"the numbering undone", "the seed undone", "the fill undone", "the paste undone"})
    Run(*v, UserCommand::UNDO, step);
  return cli::kSuccess;
}

int FindScenario() {
  ToolboxStage s("panel-sets");
  auto& manager = s.main.TableManager();
  OpenView(s.main, orin::model::TABLE_SWITCHERDESCRIPTION, "");
  auto sequences = OpenView(s.main, orin::model::TABLE_SEQUENCESET, "SEQUENCES");
  OpenView(s.main, orin::model::TABLE_OVERRIDESET, "OVERRIDES");
  sequences->Display();
  sequences->FlexGrid->Select(1, 1, 1, 1);
  s.ui.expectForm("frmFind", [](platform::ui::ModalForm& f) {
    auto& d = dynamic_cast<frmFind&>(f);
    d.chkAllOpenTables.click();
    d.cboFindString.SetText("C");
    d.btnFind.click();
  });
  auto where = [&] {
    auto& d = manager.FindDialog();
    std::cout << "  cursor: view " << d.CurrViewId() << " row " << d.CurrRow << " column " << d.CurrCol << "\n";
  };
  std::cout << "views: 1 SwitcherDescription, 2 SequenceSet SEQUENCES, 3 OverrideSet OVERRIDES; \"C\" across them, "
               "from view 2, row 1, column 1\n";
  manager.DoCommand(UserCommand::FIND);
  where();
  size_t boxes = 0;
  for (const auto c : {UserCommand::FINDNEXT, UserCommand::FINDPREV}) {
    std::cout << (c == UserCommand::FINDNEXT ? "forward:\n" : "backward:\n");
    for (int i = 0; i < 12; ++i) {
      manager.DoCommand(c);
      if (s.ui.shownBoxes().size() != boxes) {
        boxes = s.ui.shownBoxes().size();
        std::cout << "  message: " << s.ui.shownBoxes().back().text << "\n";
        break;
      }
      where();
    }
  }
  return cli::kSuccess;
}

int LevelsScenario() {
  ToolboxStage s("panel-sets");
  auto v = OpenView(s.main, orin::model::TABLE_SEQUENCESET, "SEQUENCES");
  const int32_t col = v->ColumnOfPropertyId(orin::model::SEQUENCESET_PROP_LEVELS);
  auto column = [&](const char* what) {
    std::cout << what << ":";
    for (int r = 1; r <= v->LastRow(); ++r) std::cout << " " << v->FlexGrid->TextMatrix(r, col);
    std::cout << "\n";
  };
  column("Levels before");
  s.ui.expectForm("frmListSelect", [](platform::ui::ModalForm& f) {
    auto& d = dynamic_cast<frmListSelect&>(f);
    std::cout << "dialog \"" << d.Caption() << "\":";
    for (int i = 0; i < d.lstToggleList.ListCount(); ++i)
      std::cout << " [" << (d.lstToggleList.Selected(i) ? "x" : " ") << "] " << d.lstToggleList.List(i);
    std::cout << "\n  clicks the first level, then OK\n";
    d.lstToggleList.clickItem(0);
    d.cmdOK.click();
  });
  v->FlexGrid->dblClickCell(1, col);
  column("Levels after the dialog");
  v->UserEdit->DoCommand(UserCommand::APPLY);
  orin::model::fixtures::AddRow(s.document->Table(orin::model::TABLE_SWITCHERDESCRIPTION),
                                {{orin::model::SWITDESC_PROP_SWITCHER, "MCR"}, {orin::model::SWITDESC_PROP_LEVEL, "TALLY"}});
  column("Levels after a level TALLY was added to the switcher description");
  return cli::kSuccess;
}

}  // namespace orin::editor::views
