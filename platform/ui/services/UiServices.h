#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/EventLoop.h"
#include "platform/ui/forms/Dialogs.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/ModalForm.h"
#include "platform/ui/services/PrintDocument.h"

namespace platform::ui {

class Form;
class Menu;

// What became of a request to open a document with the program registered for it.
struct ShellOpenResult {
  enum class Outcome {
    Opened,     // the opener ended successfully, or still ran after two seconds
    NoProgram,  // no opener (xdg-open missing) or no program for the document (its exit status 3)
    Failed,     // the opener failed: exitStatus says how (2 a missing file, 4 the action failed)
  };
  Outcome outcome = Outcome::Opened;
  int exitStatus = 0;  // the opener's exit status; 128 + the signal when a signal ended it
  bool opened() const { return outcome == Outcome::Opened; }
  friend bool operator==(const ShellOpenResult&, const ShellOpenResult&) = default;
};

// What library code may ask of the user interface. Libraries never show a window
// themselves; they go through services(). Calls are synchronous: a modal window
// returns when the user has dismissed it. Called on the thread of the user
// interface; only loop().post may be called from others.
class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual Answer messageBox(const MessageBox& box) = 0;
  // Shows the form modally; returns when it was hidden or closed.
  virtual void showModal(ModalForm& form) = 0;
  // The screen's mouse pointer, as the system's pointer codes (0 the default arrow, 11 the hourglass).
  virtual int mousePointer() const = 0;
  virtual void setMousePointer(int pointer) = 0;
  // Opens a document with the program registered for its type (xdg-open, given the
  // path as one argument, never through a shell), waiting at most two seconds for
  // the opener's answer.
  virtual ShellOpenResult shellOpen(const std::filesystem::path& document) = 0;
  // The input box: the prompt, a title and a default text; the text the user
  // answered, or nothing when cancelled.
  virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
  // False when no user can answer (a headless run, a broken test script): callers
  // that repeat a question until the user gives a particular answer stop asking.
  virtual bool interactive() const { return true; }

  // An open or save dialog; nothing when the user cancelled (the caller decides
  // what the cancel means).
  virtual std::optional<FileChoice> fileDialog(const FileDialog& dialog) = 0;
  // The printer dialog; nothing when cancelled.
  virtual std::optional<PrinterDialog> printerDialog(const PrinterDialog& dialog) = 0;
  // Whether any printer (or a forced PDF file, CORVANE_PRINT_TO_PDF) can take a print.
  virtual bool printerAvailable() const { return true; }
  // Shows a popup menu at the mouse pointer; the item chosen, or null.
  virtual Menu* popupMenu(Menu& menu) = 0;

  virtual void clipboardClear() = 0;
  virtual void clipboardSetText(const std::string& text) = 0;
  virtual std::string clipboardGetText() = 0;
  virtual void beep() = 0;

  // The current user's program settings, by application, section and key
  // (kept in the settings store under Software\Tarnwood\Programs\<application>\<section>).
  // GetSetting gives def when the value is missing or the store cannot be read.
  virtual std::string GetSetting(const std::string& application, const std::string& section, const std::string& key,
                                 const std::string& def = {});
  // Failures are reported on standard error and otherwise ignored, as the original did.
  virtual void SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                           const std::string& value);

  // A form was shown (not modally): a renderer opens its window. A form being
  // destroyed: the renderer closes its window and forgets it.
  virtual void formShown(Form&) {}
  virtual void formDestroyed(Form&) {}

  virtual ScreenMetrics screen() const { return {}; }
  virtual void print(const PrintDocument& document) = 0;
  virtual EventLoop& loop() = 0;
};

// The original numbers of the answers: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int answerNumber(Answer answer);

// The services of this process: a HeadlessUi until a program or test installs others.
UiServices& services();

// Installs services for the life of the scope, then restores the previous ones.
class ServicesScope {
 public:
  explicit ServicesScope(UiServices& services);
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;
  ~ServicesScope();

 private:
  UiServices* previous_;
};

}  // namespace platform::ui
