#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/ui-qt/QtLoop.h"
#include "platform/ui/services/HeadlessUi.h"
#include "platform/ui/services/UiServices.h"

namespace platform::ui::qt {

class FormWindow;

// The services of a program with a screen: Qt's message boxes, file and printer
// dialogs, clipboard and printer; a window for each form shown; program settings
// in the settings store. Needs a QApplication; used on its thread.
class QtServices : public UiServices {
 public:
  QtServices();
  ~QtServices() override;

  Answer messageBox(const MessageBox& box) override;
  // A Form gets its window and a nested loop until it is hidden or unloaded;
  // any other modal form is closed at once.
  void showModal(ModalForm& form) override;
  int mousePointer() const override { return pointer_; }
  void setMousePointer(int pointer) override;
  ShellOpenResult shellOpen(const std::filesystem::path& document) override { return headless_.shellOpen(document); }
  // A QInputDialog; unattended, cancelled.
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  std::optional<FileChoice> fileDialog(const FileDialog& dialog) override;
  std::optional<PrinterDialog> printerDialog(const PrinterDialog& dialog) override;
  bool printerAvailable() const override;
  Menu* popupMenu(Menu& menu) override;
  void clipboardClear() override;
  void clipboardSetText(const std::string& text) override;
  std::string clipboardGetText() override;
  void beep() override;
  ScreenMetrics screen() const override;
  // To a PDF file when CORVANE_PRINT_TO_PDF or the document's outputFile names one
  // (the environment first), else to the default printer: the document's
  // orientation, `copies` times its pages, the runs in their colour, weight,
  // underline and indent. A printer (or file) that cannot start prints nothing
  // and is reported on standard error.
  void print(const PrintDocument& document) override;
  EventLoop& loop() override { return loop_; }
  void formShown(Form& form) override;
  void formDestroyed(Form& form) override;

  // Unattended (a screenshot or dump run): message boxes go to standard error, after the
  // program's name, and take their default answer, dialogs and popups are cancelled.
  void setUnattended(bool on) { unattended_ = on; }

  // The window of a form, made when first asked for.
  FormWindow& windowOf(Form& form);
  // Closes every window made so far while their forms live on (a renderer made for one
  // screenshot): each window undoes its links to its form, so later changes of the form
  // reach no window. A form that may already be gone goes through formDestroyed first.
  void closeWindows();
  // The loaded forms with windows of their own (not MDI children).
  std::vector<Form*> topLevelForms() const;

 private:
  std::map<Form*, std::unique_ptr<FormWindow>> windows_;
  QtLoop loop_;
  HeadlessUi headless_;
  int pointer_ = 0;
  bool unattended_ = false;
};

// "Text files|*.txt|All|*.*" as Qt's "Text files (*.txt);;All (*.*)"; a name that already ends
// in its own patterns ("Log Database (*.mdb)|*.mdb") keeps them once.
std::string qtFilter(const std::string& filter);

}  // namespace platform::ui::qt
