// orin-views dump: one table opened in its view (the facts view when its type has
// no view class registered) inside a test main window, then printed: headings,
// widths, cells, row states, hidden rows, marks and the dirty state.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/views/tool/Commands.h"
#include "Orin/Application/views/tool/EditScript.h"
#include "Orin/Application/views/tool/ViewDump.h"
#include "Orin/TableModel/core/document/ProcessListener.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/Translator/TranslationManager.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/UiApplication.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::editor::views {

const char* const kDumpUsage =
    "  dump (--fixture NAME | --set FOLDER) TYPE [SET] [--script FILE] [--locks] [--screenshot FILE.png] [--dump]\n"
    "      opens the table TYPE (its name or number; SET names the set of a kind of named sets) of\n"
    "      the fixture NAME, or of the set folder FOLDER read through the translators, in its view\n"
    "      inside a main window and prints the view's columns, rows with their states, marks and\n"
    "      dirty state. --script runs the input script FILE on the view first (select R C [R2 C2],\n"
    "      type TEXT, key NAME [+shift] [+ctrl] [+alt], click R C [right], pick R C TEXT,\n"
    "      command NAME, answer TEXT ANSWER, dump) and adds the undo and redo stacks. Under an X\n"
    "      display (DISPLAY set) the script's clipboard is the display's, shared with other programs.\n"
    "      --locks adds, per row, the cells of editable columns that the view locks.\n"
    "      --screenshot writes the view's window as a picture, --dump its widgets.\n";

namespace {

// The script's user: message boxes and dialogs as the script answers them, the clipboard
// the display's when there is one (so another program's copy pastes into the view).
class ScriptUser : public platform::ui::ScriptedUi {
 public:
  ScriptUser() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
      return;
    static int argc = 1;
    static char name[] = "orin-views";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    system_ = std::make_unique<platform::ui::qt::QtServices>();
  }
  void clipboardClear() override {
    system_ ? system_->clipboardClear() : ScriptedUi::clipboardClear();
  }
  void clipboardSetText(const std::string& text) override {
    system_ ? system_->clipboardSetText(text) : ScriptedUi::clipboardSetText(text);
  }
  std::string clipboardGetText() override {
    return system_ ? system_->clipboardGetText() : ScriptedUi::clipboardGetText();
  }

 private:
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<platform::ui::qt::QtServices> system_;
};

// A report of several lines as one, its lines parted by "; ".
std::string oneLine(std::string text) {
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  for (auto p = text.find('\n'); p != std::string::npos; p = text.find('\n')) text.replace(p, 1, "; ");
  return text;
}

}  // namespace

int DumpCommand(const cli::Program& program, int argc, char** argv) {
  std::string fixture, folder, scriptFile;
  std::vector<std::string> positional, window;
  bool locks = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--fixture" || a == "--set" || a == "--screenshot" || a == "--script") {
      if (i + 1 >= argc)
        return program.usageError(a + " wants a value");
      const std::string v = argv[++i];
      if (a == "--fixture")
        fixture = v;
      else if (a == "--set")
        folder = v;
      else if (a == "--script")
        scriptFile = v;
      else
        window = {a, v};
    } else if (a == "--dump") {
      window.push_back(a);
    } else if (a == "--locks") {
      locks = true;
    } else if (a.starts_with("--")) {
      return program.usageError("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (fixture.empty() == folder.empty())
    return program.usageError("dump wants either --fixture NAME or --set FOLDER");
  if (positional.empty() || positional.size() > 2)
    return program.usageError("dump wants a table type and, for a kind of named sets, the set's name");
  const int32_t type = TableTypeOf(positional[0]);
  if (type == orin::model::TABLE_NONE)
    return program.usageError("unknown table type " + positional[0]);
  const std::string set = positional.size() > 1 ? positional[1] : "";
  if (orin::model::IsSingleTableType(type) != set.empty())
    return program.usageError(set.empty() ? positional[0] + " is a kind of named sets: name the set"
                                          : positional[0] + " is a single table: it takes no set name");

  std::shared_ptr<orin::model::Document> document;
  if (!fixture.empty()) {
    const auto* f = orin::model::fixtures::Find(fixture);
    if (!f)
      return program.usageError("unknown fixture " + fixture);
    document = orin::model::fixtures::Build(*f);
  } else {
    if (!std::filesystem::is_directory(folder))
      return program.fail("no set folder " + folder);
    document = orin::model::Document::Create();
    orin::model::ProcessListener listener;
    bool cancel = false;
    std::cerr << "reading " << folder << " through the translators...\n";
    if (!orin::translator::TranslationManager::Create()->Import(document, folder, listener, cancel))
      return program.fail("the set folder " + folder + " could not be read");
  }
  if (!document->Table(type, set.empty() ? std::nullopt : std::optional<orin::model::Value>(set)))
    return program.fail("no table " + positional[0] + (set.empty() ? "" : " named " + set));

  std::ifstream script;
  if (!scriptFile.empty()) {
    script.open(scriptFile);
    if (!script)
      return program.fail("cannot read the script " + scriptFile);
  }
  fixtures::TestMainWindow main;
  main.Show();
  main.TableManager().SetDocument(document);
  auto view = OpenView(main, type, set);
  if (!view || !view->FlexGrid)
    return program.fail("the view of " + positional[0] + " did not open");
  if (!scriptFile.empty()) {
    ScriptUser ui;
    platform::ui::ServicesScope scope(ui);
    std::string error;
    const bool ran = RunEditScript(script, *view, main, ui, std::cout, error);
    if (ran && !ui.verify().empty())
      error = "the script's message boxes did not come as written: " + oneLine(ui.verify());
    if (!ran || !error.empty()) {
      std::cout.flush();
      int32_t result = 0;
      if (view->Form)
        view->Form->Shutdown(result, true);
      return program.fail(scriptFile + ": " + error);
    }
    PrintViewAndStacks(std::cout, *view);
  } else {
    PrintView(std::cout, *view);
  }
  if (locks)
    PrintLocks(std::cout, *view);
  std::cout.flush();
  int code = cli::kSuccess;
  if (!window.empty()) {
    std::vector<char*> drawing = {argv[0]};
    for (auto& a : window) drawing.push_back(a.data());
    drawing.push_back(nullptr);
    int count = static_cast<int>(drawing.size()) - 1;
    platform::ui::qt::UiApplication app(count, drawing.data(), program.usage());
    code = app.run(*view->Form);
    // The view's window goes while its renderer still lives.
    int32_t result = 0;
    view->Form->Shutdown(result, true);
    DeferredRelease::Flush();
    return code;
  }
  int32_t result = 0;
  view->Form->Shutdown(result, true);
  return code;
}

}  // namespace orin::editor::views
