// orin-views scenario: the table-view framework's demonstrations on the `boards`
// fixture's network description in the facts view: a commit, a second writer
// asking for the write flag, and the validation marks through an edit.
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Orin/Application/fixtures/FactsView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/frmChangesPending.h"
#include "Orin/Application/views/tool/Commands.h"
#include "Orin/Application/views/tool/EditScript.h"
#include "Orin/Application/views/tool/ViewDump.h"
#include "Orin/TableModel/core/tables/IWriter.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::editor::views {

const char* const kScenarioUsage =
    "  scenario commit|writer|validate|edit|paste|find|levels\n"
    "      commit: rows of the boards' network description marked changed, new and deleted, then\n"
    "      committed: the document's events in order and the grid before and after; writer: a\n"
    "      second writer asks for the write flag while the view has pending changes: the dialog's\n"
    "      texts and each answer's outcome; validate: the marks before an edit, faded while the\n"
    "      view is dirty, and after the commit; edit: two boards typed in, a row deleted, a sort,\n"
    "      undo and redo, then Apply, through the grid's input calls: after each step the view, its\n"
    "      undo and redo stacks and the document's events. paste: two boards copied and pasted below\n"
    "      the last row, a column filled down, the names numbered from A009, each undone in one step;\n"
    "      find: \"C\" across three views of the panel sets, forward and backward; levels: a sequence\n"
    "      set's Levels edited in the level dialog, then a level added to the switcher description.\n";

namespace {

using orin::model::Value;
constexpr int32_t kNetwork = orin::model::TABLE_NETWORKDESCRIPTION;
constexpr int32_t kName = 0;

class Writer : public orin::model::IWriter {
 public:
  bool ReleaseFlag(orin::model::IWriter&) override { return true; }
  std::string Name() const override { return "Translation of STUDIO"; }
};

struct Stage {
  std::shared_ptr<orin::model::Document> document =
      orin::model::fixtures::Build(*orin::model::fixtures::Find("boards"));
  // The framework alone: the table in the facts view, without the rules of its own view.
  TableManager::Registration facts{kNetwork, fixtures::FactsViewFactory(kNetwork)};
  fixtures::TestMainWindow main;
  std::shared_ptr<BaseView> view;
  Stage() {
    main.Show();
    main.TableManager().SetDocument(document);
    view = OpenView(main, kNetwork, "");
  }
  ~Stage() {
    if (view && view->Form) {
      int32_t result = 0;
      view->Form->Shutdown(result, true);
    }
  }
  // The user edits the name of row r, as the editing engine records it.
  void rename(int32_t r, const std::string& name) {
    view->WritePermission();
    view->SetCell(r, kName, VALUE_TYPE_TEXT, Value(name));
    view->GetRowData(r)->OnUserEdit(r > view->LastNonEmptyRow() ? UserItemType::TypedEdit : UserItemType::TextEdit);
    view->SetIsTableDirty(true);
  }
};

// The document's change brackets and row events, each as one line ("OnRowAdded \"A\" source 2").
std::vector<orin::model::ScopedConnection> WatchDocument(orin::model::Document& doc,
                                                         std::function<void(const std::string&)> out) {
  std::vector<orin::model::ScopedConnection> watch;
  auto& ev = doc.Events();
  auto row = [out](const char* what, const orin::model::RowPtr& r, orin::model::EventSources source) {
    out(std::string(what) + " \"" + r->Name() + "\" source " + std::to_string(source));
  };
  watch.push_back(ev.OnBeginChanges.Connect([out] { out("OnBeginChanges"); }));
  watch.push_back(ev.OnEndChanges.Connect([out] { out("OnEndChanges"); }));
  watch.push_back(ev.OnRowAdded.Connect([row](const auto& r, auto src) { row("OnRowAdded", r, src); }));
  watch.push_back(ev.OnRowChanged.Connect([row](const auto& r, auto src) { row("OnRowChanged", r, src); }));
  watch.push_back(ev.OnRowDeleted.Connect([row](const auto& r, auto src) { row("OnRowDeleted", r, src); }));
  return watch;
}

int Commit() {
  Stage s;
  auto& v = *s.view;
  std::cout << "before:\n";
  PrintView(std::cout, v);
  s.rename(2, "RENAMED");
  v.InsertRow(v.LastRow() + 1);
  s.rename(v.LastRow(), "NEWBOARD");
  v.GetRowData(3)->OnUserEdit(UserItemType::DeleteRow);
  v.HideRow(3);
  std::cout << "pending:\n";
  PrintView(std::cout, v);
  auto watch = WatchDocument(*s.document, [](const std::string& e) { std::cout << "  " << e << "\n"; });
  std::cout << "commit:\n";
  const bool ok = v.OnCommit();
  std::cout << "  committed: " << (ok ? "True" : "False") << "\nafter:\n";
  PrintView(std::cout, v);
  return ok ? cli::kSuccess : cli::kFailure;
}

int WriterScenario() {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  Stage s;
  auto writer = std::make_shared<Writer>();
  struct Answer {
    const char* what;
    int button;  // -1: the close box
  };
  const Answer answers[] = {{"Cancel attempt", 2}, {"the close box", -1}, {"Apply these changes", 0}};
  for (const auto& a : answers) {
    if (!s.view->IsTableDirty())
      s.rename(1, "EDITED");
    ui.expectForm("frmChangesPending", [&](platform::ui::ModalForm& f) {
      auto& d = dynamic_cast<frmChangesPending&>(f);
      std::cout << "dialog \"" << d.Caption() << "\"\n  " << d.lblMsg[0].Caption() << "\n";
      for (auto& label : d.lblTableName) {
        std::string text = label.Caption();
        for (auto p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n")) text.replace(p, 2, " | ");
        std::cout << "  [" << text << "]\n";
      }
      std::cout << "  answered: " << a.what << "\n";
      if (a.button < 0)
        d.closedByUser();
      else
        d.btnChoice[a.button].click();
    });
    const bool granted = s.document->RequestFlag(writer);
    std::cout << "  the writer " << (granted ? "has" : "was refused") << " the flag; the view is "
              << (s.view->IsTableDirty() ? "dirty" : "clean") << "; row 1 of the table is named \""
              << s.document->Table(kNetwork)->Item(Value(1))->Name() << "\"\n";
    if (granted)
      s.document->RelinquishFlag(writer);
  }
  return ui.verify().empty() ? cli::kSuccess : cli::kFailure;
}

int Validate() {
  Stage s;
  auto& v = *s.view;
  std::cout << "after the fill:\n";
  PrintMarks(std::cout, v);
  s.rename(1, "EDITED");
  std::cout << "while the view is dirty:\n";
  PrintMarks(std::cout, v);
  const bool ok = v.OnCommit();
  std::cout << "after the commit:\n";
  PrintMarks(std::cout, v);
  return ok ? cli::kSuccess : cli::kFailure;
}

// The steps of the edit scenario, each a few lines of an input script.
struct EditStep {
  const char* title;
  const char* script;
};

const EditStep kEditSteps[] = {
    {"type a board below the last row: Enter adds a row, a name, a type picked from its list, Tab, Enter",
     "select 14 1\nkey ENTER\ntype NEWSI\nkey TAB\npick 15 2 SI (SI 6100)\nkey TAB\ntype 00A0B1C2D3F1\nkey ENTER\n"},
    {"type a second board", "type NEWPC\nkey TAB\npick 16 2 PC (TKS PC)\nkey TAB\ntype 10.0.0.9\nkey ENTER\n"},
    {"delete row 2 (the whole row selected, Delete)", "select 2 0 2 4\nkey DELETE\n"},
    {"sort by name (a right click on the heading, Sort Ascending)", "click 0 1 right\ncommand CTX_SORT_ASCENDING\n"},
    {"undo the sort", "command UNDO\n"},
    {"undo the deletion", "command UNDO\n"},
    {"redo the deletion", "command REDO\n"},
    {"apply (the flag goes back, the history with it)", "command APPLY\n"},
};

int EditScenario() {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  Stage s;
  std::vector<std::string> events;
  auto watch = WatchDocument(*s.document, [&](const std::string& e) { events.push_back(e); });
  std::cout << "before:\n";
  PrintViewAndStacks(std::cout, *s.view);
  for (const auto& step : kEditSteps) {
    std::cout << "\n== " << step.title << "\n";
    std::istringstream script(step.script);
    std::string error;
    if (!RunEditScript(script, *s.view, s.main, ui, std::cout, error)) {
      std::cerr << "orin-views: " << error << "\n";
      return cli::kFailure;
    }
    PrintViewAndStacks(std::cout, *s.view);
    std::cout << "document events:" << (events.empty() ? " none\n" : "\n");
    for (const auto& e : events) std::cout << "  " << e << "\n";
    events.clear();
  }
  return ui.verify().empty() ? cli::kSuccess : cli::kFailure;
}

}  // namespace

int ScenarioCommand(const cli::Program& program, int argc, char** argv) {
  if (argc != 3)
    return program.usageError("scenario wants one name: commit, writer, validate, edit, paste, find or levels");
  const std::string name = argv[2];
  if (name == "commit")
    return Commit();
  if (name == "writer")
    return WriterScenario();
  if (name == "validate")
    return Validate();
  if (name == "edit")
    return EditScenario();
  if (name == "paste")
    return PasteScenario();
  if (name == "find")
    return FindScenario();
  if (name == "levels")
    return LevelsScenario();
  return program.usageError("unknown scenario " + name);
}

}  // namespace orin::editor::views
