#include "platform/ui/services/ScriptedUi.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"

namespace platform::ui {

namespace {

// A form as its user reads it: its caption, then its labels' texts line by line (labels
// side by side, as "Row:" and its value, on one line), and its name for a script's lines.
std::string describeForm(ModalForm& modal) {
  auto* form = dynamic_cast<Form*>(&modal);
  if (!form)
    return "form: " + std::string(modal.formName());
  std::vector<const Label*> labels;
  for (const Control* c : form->controls())
    if (const auto* label = dynamic_cast<const Label*>(c);
        label && label->Visible() && label->Caption().find_first_not_of(" \r\n") != std::string::npos)
      labels.push_back(label);
  std::stable_sort(labels.begin(), labels.end(), [](const Label* a, const Label* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });
  std::string text = "window \"" + form->Caption() + "\" (" + std::string(form->formName()) + ")";
  int lineTop = -1000000;
  for (const Label* label : labels) {
    std::string caption = label->Caption();
    std::replace(caption.begin(), caption.end(), '\r', ' ');
    std::replace(caption.begin(), caption.end(), '\n', ' ');
    const bool sameLine = std::abs(label->Top() - lineTop) < 120;
    text += (sameLine ? " " : "\n") + caption;
    if (!sameLine)
      lineTop = label->Top();
  }
  return text;
}

}  // namespace

ScriptedUi::ScriptedUi() {
  loop_.setYieldHook([this](int n) {
    std::vector<std::function<void()>> due;
    {
      std::lock_guard lock(mutex_);
      for (auto it = yields_.begin(); it != yields_.end();) {
        if (it->first == n) {
          due.push_back(std::move(it->second));
          it = yields_.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& action : due) action();
  });
}

ScriptedUi::~ScriptedUi() = default;

ScriptedUi& ScriptedUi::expectMessageBox(std::string textPart, Answer answer) {
  std::lock_guard lock(mutex_);
  script_.emplace_back(Kind::Box, std::move(textPart), answer);
  return *this;
}

ScriptedUi& ScriptedUi::expectForm(std::string formName, std::function<void(ModalForm&)> act) {
  std::lock_guard lock(mutex_);
  Expectation e{Kind::Form, std::move(formName)};
  e.act = std::move(act);
  script_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::expectFileDialog(FileDialog::Kind kind, std::string titlePart,
                                         std::optional<std::string> fileName) {
  std::lock_guard lock(mutex_);
  Expectation e{Kind::File, std::move(titlePart)};
  e.fileKind = kind;
  e.fileName = std::move(fileName);
  script_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::expectPrinterDialog(std::optional<PrinterDialog> answer) {
  std::lock_guard lock(mutex_);
  Expectation e{Kind::Printer, {}};
  e.printer = answer;
  script_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::expectInputBox(std::string promptPart, std::optional<std::string> answer) {
  std::lock_guard lock(mutex_);
  Expectation e{Kind::Input, std::move(promptPart)};
  e.text = std::move(answer);
  script_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::setPrinterAvailable(bool available) {
  std::lock_guard lock(mutex_);
  printerAvailable_ = available;
  return *this;
}

bool ScriptedUi::printerAvailable() const {
  std::lock_guard lock(mutex_);
  return printerAvailable_;
}

ScriptedUi& ScriptedUi::setShellOpenResult(ShellOpenResult result) {
  std::lock_guard lock(mutex_);
  shellOpenResult_ = result;
  return *this;
}

ScriptedUi& ScriptedUi::expectPopupMenu(std::string itemName) {
  std::lock_guard lock(mutex_);
  script_.emplace_back(Kind::Popup, std::move(itemName));
  return *this;
}

ScriptedUi& ScriptedUi::onYield(int n, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  yields_.emplace_back(n, std::move(action));
  return *this;
}

std::optional<ScriptedUi::Expectation> ScriptedUi::take(Kind kind,
                                                        const std::function<bool(const Expectation&)>& matches,
                                                        const std::string& what) {
  if (script_.empty() || script_.front().kind != kind || !matches(script_.front())) {
    unexpected_.push_back(what);
    return std::nullopt;
  }
  Expectation e = std::move(script_.front());
  script_.pop_front();
  return e;
}

Answer ScriptedUi::messageBox(const MessageBox& box) {
  std::lock_guard lock(mutex_);
  shown_.push_back(box);
  // Reported with the box's lines on lines of their own (a lone carriage return would let
  // the next line overwrite the first on a terminal).
  std::string shown;
  for (const std::string& line : box.lines()) shown += (shown.empty() ? "" : "\n") + line;
  auto e = take(
      Kind::Box, [&](const Expectation& x) { return box.text.find(x.match) != std::string::npos; },
      "message box: " + shown);
  return e ? e->answer : box.defaultAnswer();
}

void ScriptedUi::showModal(ModalForm& form) {
  std::function<void(ModalForm&)> act;
  {
    std::lock_guard lock(mutex_);
    auto e = take(
        Kind::Form, [&](const Expectation& x) { return x.match == form.formName(); },
        describeForm(form));
    if (e)
      act = std::move(e->act);
  }
  // The user's part runs unlocked: it may itself cause message boxes.
  if (act)
    act(form);
  else
    form.closedByUser();
}

std::optional<FileChoice> ScriptedUi::fileDialog(const FileDialog& dialog) {
  std::lock_guard lock(mutex_);
  const char* kind = dialog.kind == FileDialog::Kind::Open ? "open dialog: " : "save dialog: ";
  auto e = take(
      Kind::File,
      [&](const Expectation& x) {
        return x.fileKind == dialog.kind && dialog.DialogTitle.find(x.match) != std::string::npos;
      },
      kind + dialog.DialogTitle);
  if (!e || !e->fileName)
    return std::nullopt;
  return FileChoice{*e->fileName, dialog.FilterIndex};
}

std::optional<PrinterDialog> ScriptedUi::printerDialog(const PrinterDialog&) {
  std::lock_guard lock(mutex_);
  auto e = take(
      Kind::Printer, [](const Expectation&) { return true; }, "printer dialog");
  return e ? e->printer : std::nullopt;
}

Menu* ScriptedUi::popupMenu(Menu& menu) {
  std::lock_guard lock(mutex_);
  auto e = take(
      Kind::Popup, [](const Expectation&) { return true; }, "popup menu: " + menu.Name());
  if (!e)
    return nullptr;
  for (Menu* item : menu.items())
    if (item->Name() == e->match)
      return item;
  if (!e->match.empty())
    unexpected_.push_back("popup menu item: " + e->match);
  return nullptr;
}

int ScriptedUi::mousePointer() const {
  std::lock_guard lock(mutex_);
  return pointer_;
}

void ScriptedUi::setMousePointer(int pointer) {
  std::lock_guard lock(mutex_);
  pointer_ = pointer;
}

ShellOpenResult ScriptedUi::shellOpen(const std::filesystem::path& document) {
  std::lock_guard lock(mutex_);
  opened_.push_back(document);
  return shellOpenResult_;
}

std::optional<std::string> ScriptedUi::inputBox(const std::string& prompt, const std::string&, const std::string&) {
  std::lock_guard lock(mutex_);
  auto e = take(
      Kind::Input, [&](const Expectation& x) { return prompt.find(x.match) != std::string::npos; },
      "input box: " + prompt);
  return e ? e->text : std::nullopt;
}

bool ScriptedUi::interactive() const {
  std::lock_guard lock(mutex_);
  return unexpected_.empty();
}

void ScriptedUi::clipboardClear() {
  std::lock_guard lock(mutex_);
  clipboard_.clear();
}

void ScriptedUi::clipboardSetText(const std::string& text) {
  std::lock_guard lock(mutex_);
  clipboard_ = text;
}

std::string ScriptedUi::clipboardGetText() {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

void ScriptedUi::beep() {
  std::lock_guard lock(mutex_);
  ++beeps_;
}

void ScriptedUi::SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                             const std::string& value) {
  {
    std::lock_guard lock(mutex_);
    settings_.push_back(application + "\\" + section + "\\" + key + "=" + value);
  }
  UiServices::SaveSetting(application, section, key, value);
}

void ScriptedUi::print(const PrintDocument& document) {
  std::lock_guard lock(mutex_);
  printed_.push_back(document);
}

std::vector<MessageBox> ScriptedUi::shownBoxes() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<std::filesystem::path> ScriptedUi::openedDocuments() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

std::vector<std::string> ScriptedUi::unexpected() const {
  std::lock_guard lock(mutex_);
  return unexpected_;
}

std::size_t ScriptedUi::pending() const {
  std::lock_guard lock(mutex_);
  return script_.size();
}

int ScriptedUi::beeps() const {
  std::lock_guard lock(mutex_);
  return beeps_;
}

std::vector<PrintDocument> ScriptedUi::printed() const {
  std::lock_guard lock(mutex_);
  return printed_;
}

std::vector<std::string> ScriptedUi::savedSettings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

std::string ScriptedUi::describe(const Expectation& e) {
  switch (e.kind) {
    case Kind::Box:
      return "message box: " + e.match;
    case Kind::Form:
      return "form: " + e.match;
    case Kind::File:
      return std::string(e.fileKind == FileDialog::Kind::Open ? "open dialog: " : "save dialog: ") + e.match;
    case Kind::Printer:
      return "printer dialog";
    case Kind::Popup:
      return "popup menu: " + e.match;
    case Kind::Input:
      return "input box: " + e.match;
  }
  return {};
}

std::string ScriptedUi::verify() const {
  std::lock_guard lock(mutex_);
  std::string report;
  for (const auto& u : unexpected_) report += "unexpected " + u + "\n";
  for (const auto& e : script_) report += "still expected " + describe(e) + "\n";
  for (const auto& y : yields_) report += "still expected yield " + std::to_string(y.first) + "\n";
  return report;
}

}  // namespace platform::ui
