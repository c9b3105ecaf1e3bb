#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/services/UiServices.h"

namespace platform::ui {

// Services for tests: a queue of expected message boxes, forms, dialogs and popup
// menus, answered in order. Anything unexpected (out of turn, or with other text)
// is recorded and answered with the default button, a close or a cancel, so a
// test ends with `EXPECT_EQ(ui.verify(), "")`. Clipboard, beeps, prints and the
// settings written are recorded; settings go to the settings store. Its loop is a
// HeadlessLoop; onYield acts during a long loop's processEvents calls.
// Thread-safe, except loop(), which belongs to the thread of the user interface.
class ScriptedUi : public UiServices {
 public:
  ScriptedUi();
  ~ScriptedUi() override;

  // Expects a message box whose text contains textPart; answers it.
  ScriptedUi& expectMessageBox(std::string textPart, Answer answer);
  // Expects the named form; act plays the user's part on it (type, click).
  ScriptedUi& expectForm(std::string formName, std::function<void(ModalForm&)> act);
  // Expects an open or save dialog whose title contains titlePart; answers the
  // file name, or cancels with nothing.
  ScriptedUi& expectFileDialog(FileDialog::Kind kind, std::string titlePart, std::optional<std::string> fileName);
  // Expects the printer dialog; answers with its settings, or cancels with nothing.
  ScriptedUi& expectPrinterDialog(std::optional<PrinterDialog> answer);
  // Expects an input box whose prompt contains promptPart; answers the text, or
  // cancels with nothing.
  ScriptedUi& expectInputBox(std::string promptPart, std::optional<std::string> answer);
  // What shellOpen answers from now on (opened unless set).
  ScriptedUi& setShellOpenResult(ShellOpenResult result);
  // What printerAvailable answers from now on (true unless set).
  ScriptedUi& setPrinterAvailable(bool available);
  bool printerAvailable() const override;
  // Expects a popup menu; chooses the item of that name ("" chooses nothing).
  ScriptedUi& expectPopupMenu(std::string itemName);
  // Runs action during the n-th call of processEvents (from 1): the user's click
  // on Cancel while a long loop runs.
  ScriptedUi& onYield(int n, std::function<void()> action);

  Answer messageBox(const MessageBox& box) override;
  void showModal(ModalForm& form) override;
  int mousePointer() const override;
  void setMousePointer(int pointer) override;
  ShellOpenResult shellOpen(const std::filesystem::path& document) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  // False once something unexpected happened, so a repeated question cannot hang a test.
  bool interactive() const override;
  std::optional<FileChoice> fileDialog(const FileDialog& dialog) override;
  std::optional<PrinterDialog> printerDialog(const PrinterDialog& dialog) override;
  Menu* popupMenu(Menu& menu) override;
  void clipboardClear() override;
  void clipboardSetText(const std::string& text) override;
  std::string clipboardGetText() override;
  void beep() override;
  void SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                   const std::string& value) override;
  void print(const PrintDocument& document) override;
  HeadlessLoop& loop() override { return loop_; }

  // Every message box shown, in order.
  std::vector<MessageBox> shownBoxes() const;
  // Every document asked to be opened, in order (nothing is started).
  std::vector<std::filesystem::path> openedDocuments() const;
  std::vector<std::string> unexpected() const;
  // Expectations not yet met.
  std::size_t pending() const;
  int beeps() const;
  std::vector<PrintDocument> printed() const;
  // "application\section\key=value" for each setting written, in order.
  std::vector<std::string> savedSettings() const;
  // One line for each unexpected call and each expectation still pending; empty
  // when the script ran as written.
  std::string verify() const;

 private:
  enum class Kind { Box, Form, File, Printer, Popup, Input };
  struct Expectation {
    Expectation(Kind k, std::string m, Answer a = Answer::Ok) : kind(k), match(std::move(m)), answer(a) {}
    Kind kind;
    std::string match;
    Answer answer = Answer::Ok;
    std::function<void(ModalForm&)> act;
    FileDialog::Kind fileKind = FileDialog::Kind::Open;
    std::optional<std::string> fileName;
    std::optional<PrinterDialog> printer;
    std::optional<std::string> text;  // an input box's answer
  };
  static std::string describe(const Expectation& e);
  // The front expectation when it is of kind and matches; records the call as unexpected otherwise.
  std::optional<Expectation> take(Kind kind, const std::function<bool(const Expectation&)>& matches,
                                  const std::string& what);

  mutable std::mutex mutex_;  // guards every member below but loop_
  std::deque<Expectation> script_;
  std::vector<std::pair<int, std::function<void()>>> yields_;
  std::vector<MessageBox> shown_;
  std::vector<std::filesystem::path> opened_;
  ShellOpenResult shellOpenResult_;
  bool printerAvailable_ = true;
  std::vector<std::string> unexpected_;
  std::string clipboard_;
  int beeps_ = 0;
  std::vector<PrintDocument> printed_;
  std::vector<std::string> settings_;
  int pointer_ = 0;
  HeadlessLoop loop_;
};

}  // namespace platform::ui
