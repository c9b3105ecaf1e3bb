#include "Orin/Application/app/ScriptRun.h"

#include <QApplication>
#include <QBuffer>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "Orin/Application/app/ShellScriptLine.h"
#include "Orin/Application/fixtures/EditScriptLine.h"
#include "Orin/Application/lifecycle/RunWindow.h"
#include "Orin/Application/lifecycle/frmCompile.h"
#include "Orin/Application/lifecycle/frmProgress.h"
#include "Orin/Application/lifecycle/frmRuzAda.h"
#include "Orin/Application/shell/Startup.h"
#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/Application/views/tool/ViewDump.h"
#include "cli/outputFile.h"
#include "cli/program.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui/Keys.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/OptionButton.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/MdiForm.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::editor::app {

namespace {

using platform::ui::Form;

bool Shot(Form& form, const std::string& file, std::string& error);

// Where the files a script writes go: a path with a folder as written, a bare name into
// the output folder, which is made (a fresh one in the temporary folder, unless given)
// when the first file needs it. Relative paths are taken from the folder the run started
// in: the editor moves its own working folder (a compile leaves it in the installation's
// bin), and a picture named "out/a.png" must not follow it there.
class OutputFolder {
 public:
  OutputFolder(const std::string& given, std::ostream& out) : start_(StartFolder()), out_(out) {
    if (!given.empty())
      folder_ = fromStart(given);
  }

  std::optional<std::string> path(const std::string& name, std::string& error) {
    if (std::filesystem::path(name).has_parent_path())
      return fromStart(name);
    if (folder_.empty()) {
      std::error_code ec;
      std::string pattern = (std::filesystem::temp_directory_path(ec) / "orin-run-XXXXXX").string();
      if (ec || !::mkdtemp(pattern.data())) {
        error = "cannot make an output folder in the temporary folder";
        return std::nullopt;
      }
      folder_ = pattern;
    } else if (std::error_code ec; !std::filesystem::is_directory(folder_, ec)) {
      std::filesystem::create_directories(folder_, ec);
      if (ec) {
        error = "cannot make the output folder " + folder_ + ": " + ec.message();
        return std::nullopt;
      }
    }
    return (std::filesystem::path(folder_) / name).string();
  }
  // Says where a file went, as the whole path it was written to.
  void wrote(const std::string& file) { out_ << "wrote " << file << '\n'; }
  // A path of the script's as the folder the run started in reads it.
  std::string fromStart(const std::string& path) const { return (start_ / path).lexically_normal().string(); }

 private:
  static std::filesystem::path StartFolder() {
    std::error_code ec;
    auto folder = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path() : folder;
  }

  const std::filesystem::path start_;
  std::string folder_;
  std::ostream& out_;
};

// One user action on a modal form.
struct FormAction {
  bool click = false;
  std::string control;
  std::string text;
  int line = 0;
  bool shot = false;  // text is the PNG file
};

// The scripted services: modal forms take the script's form lines, file dialogs
// its file lines; the progress window's messages are printed when it closes.
class ScriptUi : public platform::ui::ScriptedUi {
 public:
  ScriptUi(std::ostream& out, OutputFolder& output) : out_(out), output_(output) {}

  std::deque<FormAction> formActions;
  // The file lines, each with its line number.
  std::deque<std::pair<int, std::string>> files;
  // A form line that could not be carried out: its number and why.
  std::vector<std::pair<int, std::string>> failures;
  // The form line after which something unexpected came (a message box), 0 for none: the
  // run names that line, and the form's later lines are not carried out.
  int unexpectedAfter = 0;
  // The last form or file line carried out, 0 for none since the run's command line: a box
  // that comes once the form has closed came after it (a dialog's button that runs its
  // work when the dialog is gone), and the run names that line rather than the command's.
  int lastActed = 0;

  // A question the script does not answer fails the run at its line; until then it is
  // answered as leaving the set as it was: Cancel where the box offers it, else No
  // (or Abort), never the default button, which may save or apply.
  platform::ui::Answer messageBox(const platform::ui::MessageBox& box) override {
    const std::size_t before = unexpected().size();
    const platform::ui::Answer answer = ScriptedUi::messageBox(box);
    return unexpected().size() == before ? answer : Refusal(box.buttons);
  }

  static platform::ui::Answer Refusal(platform::ui::Buttons buttons) {
    using platform::ui::Answer;
    using platform::ui::Buttons;
    switch (buttons) {
      case Buttons::OkCancel:
      case Buttons::YesNoCancel:
      case Buttons::RetryCancel:
        return Answer::Cancel;
      case Buttons::YesNo:
        return Answer::No;
      case Buttons::AbortRetryIgnore:
        return Answer::Abort;
      case Buttons::Ok:
        break;
    }
    return Answer::Ok;
  }

  void showModal(platform::ui::ModalForm& modal) override {
    auto* form = dynamic_cast<Form*>(&modal);
    if (!form || formActions.empty()) {
      ScriptedUi::showModal(modal);  // unexpected: recorded, the form closed
      return;
    }
    while (!formActions.empty() && form->Loaded()) {
      FormAction action = formActions.front();
      formActions.pop_front();
      const std::size_t before = unexpected().size();
      lastActed = action.line;
      Act(*form, action);
      // A line that failed, or a box it brought that the script does not answer, ends the
      // form's lines there: the form is closed as its user would, the run stops at that line.
      if (!failures.empty() || unexpected().size() != before) {
        if (unexpected().size() != before && unexpectedAfter == 0)
          unexpectedAfter = action.line;
        if (form->Loaded())
          form->closedByUser();
        return;
      }
      // A click ends the form's lines unless the form stays open after it (a dialog
      // of several steps): the lines after it are then still its own.
      if (action.click && !(form->Loaded() && keepsOpen(*form)))
        break;
    }
  }

  std::optional<platform::ui::FileChoice> fileDialog(const platform::ui::FileDialog& dialog) override {
    if (files.empty())
      return ScriptedUi::fileDialog(dialog);
    // The script names its files from where the run started, as its pictures.
    std::string path = output_.fromStart(files.front().second);
    lastActed = files.front().first;
    files.pop_front();
    return platform::ui::FileChoice{path, dialog.FilterIndex};
  }

  void formDestroyed(Form& form) override {
    if (auto* progress = dynamic_cast<frmProgress*>(&form)) {
      out_ << progress->Caption() << '\n';
      for (int i = 1; i <= progress->lstMessages.Count(); ++i)
        out_ << "  " << progress->lstMessages.ItemAt(i).smallIcon << ": " << progress->lstMessages.ItemAt(i).text
             << '\n';
      out_ << "  Errors: " << progress->m_nErrors << ".  Warnings: " << progress->m_nWarnings << ".\n";
      // The counts are the file run's own: a value marked as refused in an open table window
      // is told beside them, so that a clean save does not hide it.
      if (main)
        for (const auto& [key, view] : main->TableManager().TableViews()) {
          auto engine = view ? view->BaseView() : nullptr;
          if (!engine || !engine->FlexGrid || !engine->Form)
            continue;
          int marked = 0;
          for (int r = 0; r < engine->FlexGrid->Rows(); ++r)
            for (int c = 0; c < engine->FlexGrid->Cols(); ++c) marked += engine->ErrorTip(r, c).empty() ? 0 : 1;
          if (marked > 0)
            out_ << "  Marked as refused in the window " << engine->Form->Caption() << ": " << marked
                 << (marked == 1 ? " cell" : " cells") << " (not among the counts above, which are the files')\n";
        }
    }
  }

  // The editor's main window, once it has started.
  frmMain* main = nullptr;

 private:
  // The dialogs that stay open across many clicks of their buttons.
  static bool keepsOpen(const Form& form) {
    return form.Name() == "frmSelectCPSet" || form.Name() == "frmSelectVantorSet";
  }

  void Act(Form& form, const FormAction& action) {
    auto fail = [&](const std::string& why) {
      failures.push_back({action.line, why + " on " + form.Name()});
    };
    if (action.shot) {
      std::string error;
      const auto file = output_.path(action.text, error);
      if (!file || !Shot(form, *file, error))
        return fail(error);
      output_.wrote(*file);
      return;
    }
    auto* control = form.control(action.control);
    if (!control)
      return fail("no control " + action.control);
    if (auto* option = dynamic_cast<platform::ui::OptionButton*>(control); option && action.click) {
      if (!option->Enabled() || !option->Visible())
        return fail(action.control + " is no enabled option");
      option->click();
    } else if (action.click) {
      auto* button = dynamic_cast<platform::ui::CommandButton*>(control);
      if (!button || !button->Enabled() || !button->Visible())
        return fail(action.control + " is no enabled button");
      button->click();
    } else if (auto* list = dynamic_cast<platform::ui::ListBox*>(control)) {
      for (int i = 0; i < list->ListCount(); ++i)
        if (list->List(i) == action.text)
          return list->clickItem(i);
      fail("no entry \"" + action.text + "\" in " + action.control);
    } else if (auto* combo = dynamic_cast<platform::ui::ComboBox*>(control)) {
      const int i = combo->FindExact(action.text);
      if (i < 0)
        return fail("no entry \"" + action.text + "\" in " + action.control);
      combo->SetListIndex(i);
    } else if (auto* box = dynamic_cast<platform::ui::TextBox*>(control)) {
      box->SetSelStart(0);
      box->SetSelLength(static_cast<int>(box->Text().size()));
      box->typeText(action.text);
    } else {
      fail(action.control + " takes no selection");
    }
  }

  std::ostream& out_;
  OutputFolder& output_;
};

std::shared_ptr<BaseView> ActiveView(frmMain& main) {
  frmView* active = main.TableManager().ActiveView();
  for (const auto& [key, view] : main.TableManager().TableViews()) {
    auto engine = view ? view->BaseView() : nullptr;
    if (engine && engine->Form.get() == active)
      return engine;
  }
  return nullptr;
}

bool Shot(Form& form, const std::string& file, std::string& error) {
  platform::ui::qt::QtServices renderer;
  auto* mdiForm = dynamic_cast<platform::ui::MdiForm*>(&form);
  Form* const active = mdiForm ? mdiForm->ActiveForm() : nullptr;
  auto& window = renderer.windowOf(form);
  // An MDI form is drawn with the windows it holds (the table views), as the user sees it;
  // the active one comes last, so that the area, which activates each window it takes,
  // leaves the form's active window as it was.
  if (auto* mdi = dynamic_cast<platform::ui::MdiForm*>(&form)) {
    for (Form* child : mdi->children())
      if (child != mdi->ActiveForm() && child->Loaded() && child->Visible())
        renderer.windowOf(*child);
    if (active && active->Loaded() && active->Visible())
      renderer.windowOf(*active);
  }
  window.show();
  QApplication::processEvents();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  const bool drawn = window.grab().save(&buffer, "PNG");
  // The form lives on: the windows let go of it, so its later changes reach no freed window.
  renderer.closeWindows();
  // Drawing is no user's act: the window that was active stays so.
  if (auto* mdi = dynamic_cast<platform::ui::MdiForm*>(&form);
      mdi && active && mdi->ActiveForm() != active && active->Loaded())
    mdi->activate(*active);
  if (!drawn) {
    error = "cannot draw " + form.Name();
    return false;
  }
  return cli::replaceFile(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())), &error);
}

// The open run window of that form name, or null.
RunWindow* OpenRunWindow(frmMain& main, const std::string& name) {
  RunWindow* window = nullptr;
  if (name == "frmCompile")
    window = main.m_oDocMan().CompileWindow().get();
  else if (name == "frmRuzAda")
    window = main.m_oDocMan().RuzAdaWindow().get();
  return window && window->Loaded() ? window : nullptr;
}

// A table-view line of orin-views --script, on the active view.
bool ViewLine(frmMain& main, ScriptUi& ui, const fixtures::ScriptStep& step, std::ostream& out, std::string& why) {
  if (step.verb == fixtures::ScriptStep::Answer) {
    ui.expectMessageBox(step.text, step.answer);
    return true;
  }
  if (step.verb == fixtures::ScriptStep::Command) {
    main.TableManager().DoCommand(step.command);
    return true;
  }
  auto view = ActiveView(main);
  if (!view || !view->FlexGrid || !view->Form) {
    why = "no table view is active";
    return false;
  }
  auto& g = *view->FlexGrid;
  const auto& cells = step.cells;
  // A cell the grid does not have is an impossible step: the grid would take its nearest
  // cell instead, and the lines after it would edit that one.
  for (std::size_t i = 0; i + 1 < cells.size(); i += 2) {
    if (cells[i] < 0 || cells[i] >= g.Rows()) {
      why = "there is no row " + std::to_string(cells[i]) + " (the last row is " + std::to_string(g.Rows() - 1) + ")";
      return false;
    }
    if (cells[i + 1] < 0 || cells[i + 1] >= g.Cols()) {
      why = "there is no column " + std::to_string(cells[i + 1]) + " (the last column is " +
            std::to_string(g.Cols() - 1) + ")";
      return false;
    }
  }
  switch (step.verb) {
    case fixtures::ScriptStep::Select:
      g.Select(cells[0], cells[1], cells.size() == 4 ? cells[2] : cells[0], cells.size() == 4 ? cells[3] : cells[1]);
      break;
    case fixtures::ScriptStep::Type:
      for (unsigned char c : step.text) g.typeKey(c);
      break;
    case fixtures::ScriptStep::Key:
      if (!view->Form->pressKey(step.key, step.shift) && !main.pressKey(step.key, step.shift))
        g.pressKey(step.key, step.shift);
      break;
    case fixtures::ScriptStep::Click:
      g.clickCell(cells[0], cells[1], 0, step.right ? platform::ui::buttons::Right : platform::ui::buttons::Left);
      break;
    case fixtures::ScriptStep::Pick: {
      g.Select(cells[0], cells[1], cells[0], cells[1]);
      const auto entries = g.listEntries(cells[1]);
      const int picked = fixtures::PickedEntry(entries, step.text);
      if (picked < 0) {
        why = "no list entry \"" + step.text + "\" in row " + std::to_string(cells[0]) + ", column " +
              std::to_string(cells[1]) + fixtures::PickChoices(entries);
        return false;
      }
      g.pickListItem(picked);
      break;
    }
    case fixtures::ScriptStep::Dump:
      views::PrintView(out, *view);
      break;
    default:
      break;
  }
  return true;
}

// What a key's menu item is when the key did nothing: ": its menu item Tools > Compile is
// disabled" (the editor's Compile and Generate items wait for a set saved on disk), or
// nothing when no menu item has the key.
std::string KeyMenuState(frmMain& main, int key) {
  std::vector<platform::ui::Menu*> pending(main.shownMenus().begin(), main.shownMenus().end());
  while (!pending.empty()) {
    platform::ui::Menu* m = pending.back();
    pending.pop_back();
    if (m->ShortcutKey() == key && m->ShortcutShift() == 0) {
      std::string path;
      bool shown = true;
      for (platform::ui::Menu* up = m; up; up = up->ParentMenu()) {
        std::string caption = up->Caption();
        std::erase(caption, '&');
        path = path.empty() ? caption : caption + " > " + path;
        shown = shown && up->Visible();
      }
      std::string state = ": its menu item " + path + (shown ? " is disabled" : " is hidden");
      if (m->Name() == "mnuToolsCompile" || m->Name() == "mnuToolsRuzAda")
        state += " (it needs an open set that is saved on disk)";
      return state;
    }
    pending.insert(pending.end(), m->items().begin(), m->items().end());
  }
  return {};
}

}  // namespace

int RunScript(const std::string& programName, const std::string& file, const std::string& outputFolder,
              std::ostream& out, std::ostream& err) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err << programName << ": cannot read the script " << file << '\n';
    return cli::kFailure;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }

  OutputFolder output(outputFolder, out);
  ScriptUi ui(out, output);
  platform::ui::ServicesScope scope(ui);
  auto& loop = ui.loop();
  // The form and file lines that follow a command are what it will meet: they are queued first.
  std::size_t n = 0;
  auto queueAnswers = [&] {
    while (n < lines.size()) {
      std::string why;
      const auto shell = ParseShellLine(lines[n], why);
      if (!shell)
        return;
      switch (shell->verb) {
        case ShellStep::None:
          break;
        case ShellStep::FormClick:
          ui.formActions.push_back({true, shell->args[0], {}, static_cast<int>(n + 1)});
          break;
        case ShellStep::FormSelect:
          ui.formActions.push_back({false, shell->args[0], shell->args[1], static_cast<int>(n + 1)});
          break;
        case ShellStep::FormShot:
          ui.formActions.push_back({false, {}, shell->args[0], static_cast<int>(n + 1), true});
          break;
        case ShellStep::File:
          ui.files.push_back({static_cast<int>(n + 1), shell->args[0]});
          break;
        case ShellStep::View: {
          auto step = fixtures::ParseScriptLine(lines[n], why, kShellVerbs);
          if (!step || step->verb != fixtures::ScriptStep::Answer)
            return;
          ui.expectMessageBox(step->text, step->answer);
          break;
        }
        default:
          return;
      }
      ++n;
    }
  };

  Startup startup;
  queueAnswers();
  frmMain* main = startup.Main();
  if (!main) {
    const std::string problems = ui.verify();
    if (!startup.InstallationFailed() && problems.empty()) {
      out << "activated the running instance\n";
      return cli::kSuccess;
    }
    err << programName << ": the editor did not start" << (problems.empty() ? "" : ":\n" + problems) << '\n';
    return cli::kFailure;
  }
  ui.main = main;
  out << "caption: " << main->Caption() << '\n';
  // The line, as written, and why it failed: "line 5 (form-click cmdOk): why". A why of several
  // lines (a box's text) puts each further line on an error line of its own.
  auto failLine = [&](std::size_t number, const std::string& why) {
    std::istringstream whyLines(why);
    std::string first;
    std::getline(whyLines, first);
    err << programName << ": " << file << ": line " << number << " (" << lines[number - 1] << "): " << first << '\n';
    for (std::string more; std::getline(whyLines, more);) err << programName << ":   " << more << '\n';
    return cli::kFailure;
  };
  // The first of the form and file lines a command left unused, as "line 3 (form-click cmdOk)".
  auto firstUnused = [&] {
    int first = 0;
    if (!ui.formActions.empty())
      first = ui.formActions.front().line;
    if (!ui.files.empty() && (first == 0 || ui.files.front().first < first))
      first = ui.files.front().first;
    return "line " + std::to_string(first) + " (" + lines[first - 1] + ")";
  };
  while (n < lines.size() && main->Loaded()) {
    const std::size_t number = ++n;
    ui.lastActed = 0;
    std::string why;
    const auto shell = ParseShellLine(lines[number - 1], why);
    if (!shell)
      return failLine(number, why);
    switch (shell->verb) {
      case ShellStep::None:
        break;
      case ShellStep::Menu: {
        platform::ui::Menu* item = main->FindMenu(shell->args);
        if (!item)
          return failLine(number, "no such menu item");
        queueAnswers();
        platform::ui::Menu* top = item;
        while (top->ParentMenu()) top = top->ParentMenu();
        top->click();  // the menu drops down first
        if (!item->click())
          return failLine(number, "the item is disabled or hidden");
        out << "caption: " << main->Caption() << '\n';
        break;
      }
      case ShellStep::Advance:
        queueAnswers();
        loop.advance(shell->ms);
        break;
      case ShellStep::Shot: {
        std::string error;
        const auto shot = output.path(shell->args[0], error);
        if (!shot || !Shot(*main, *shot, error))
          return failLine(number, error);
        output.wrote(*shot);
        break;
      }
      case ShellStep::Press: {
        queueAnswers();
        const bool waiting = !ui.formActions.empty() || !ui.files.empty();
        if (!main->pressKey(shell->key, 0) && !main->pressDialogKey(shell->key) && waiting)
          return failLine(number, "the key did nothing" + KeyMenuState(*main, shell->key) + "; " + firstUnused() +
                                      " had no form or dialog to act on");
        break;
      }
      case ShellStep::WindowText:
      case ShellStep::WindowShot: {
        RunWindow* window = OpenRunWindow(*main, shell->args[0]);
        if (!window)
          return failLine(number, "no " + shell->args[0] + " window is open");
        std::string error;
        const auto target = output.path(shell->args[1], error);
        if (!target)
          return failLine(number, error);
        if (shell->verb == ShellStep::WindowShot) {
          if (!Shot(*window, *target, error))
            return failLine(number, error);
        } else {
          std::string text = window->txtDisplay.Text();
          std::erase(text, '\r');
          if (!cli::replaceFile(*target, text, &error))
            return failLine(number, error);
        }
        output.wrote(*target);
        break;
      }
      case ShellStep::Quit:
        queueAnswers();
        main->mnuFileExit_Click();
        break;
      case ShellStep::FormClick:
      case ShellStep::FormSelect:
      case ShellStep::FormShot:
      case ShellStep::File:
        return failLine(number, "no command before it shows a form or a dialog");
      case ShellStep::View: {
        auto step = fixtures::ParseScriptLine(lines[number - 1], why, kShellVerbs);
        if (!step)
          return failLine(number, why);
        if (step->verb != fixtures::ScriptStep::Answer)
          queueAnswers();
        if (!ViewLine(*main, ui, *step, out, why))
          return failLine(number, why);
        break;
      }
    }
    if (!ui.failures.empty())
      return failLine(ui.failures.front().first, ui.failures.front().second);
    // Something the script did not expect stops the run at once, before a later line
    // applies or saves what it left behind.
    if (const auto unexpected = ui.unexpected(); !unexpected.empty())
      return failLine(ui.unexpectedAfter > 0 ? ui.unexpectedAfter : std::max<std::size_t>(number, ui.lastActed),
                      "unexpected " + unexpected.front());
    // Form and file lines are the next form's or dialog's: when the command's own are left,
    // it showed none for them (or closed it before them).
    if (shell->verb != ShellStep::None && (!ui.formActions.empty() || !ui.files.empty()))
      return failLine(number, "no form or dialog was open for " + firstUnused() + " after this line");
  }
  const std::string problems = ui.verify();
  if (!problems.empty()) {
    err << programName << ": the script did not run as written:\n" << problems;
    return cli::kFailure;
  }
  if (!ui.formActions.empty() || !ui.files.empty()) {
    err << programName << ": " << file << ": " << firstUnused() << ": no form or dialog was open for it\n";
    return cli::kFailure;
  }
  return cli::kSuccess;
}

}  // namespace orin::editor::app
