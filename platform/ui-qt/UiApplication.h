#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QApplication;
class QObject;
class QTimer;
class QWidget;

namespace platform::ui {
class Form;
class ServicesScope;
}  // namespace platform::ui
namespace platform::com {
class PresencePublisher;
}

namespace platform::ui::qt {

class QtServices;

// The line one of Qt's own messages becomes on standard error once a program runs: named after
// the program, as its own error lines are; none for the offscreen platform's notices that it
// leaves a window request undone ("This plugin does not support raise()"), which say nothing
// about the program.
std::optional<std::string> QtMessageLine(const std::string& program, const std::string& message, bool offscreen);

// What a program's main() needs to show its forms: the QApplication, the Qt
// services installed for the process, and the run of the start form. Two options
// are taken off the command line before the program sees it:
//   --screenshot FILE.png  render the start form after its Load, write the picture, exit
//   --dump                 print the start form's widget tree (class, name, pixels, text), exit
// --help / -h and --version, wherever they stand among the arguments, print the usage or the
// version on standard output and end the process with 0. While it runs, the program
// publishes its top-level forms to other programs, which may raise or close them.
// From its construction, SIGINT and SIGTERM end the program in every state: a message box
// or a modal form up before run() or inside it ends (a box answered as with Escape), and so
// does run(). With CORVANE_SHOWN_WINDOWS set, each top-level window that shows is named on
// standard error ("PROGRAM: shown "TITLE"", a message box's text after a colon).
class UiApplication {
 public:
  // valueOptions: the program's own options that take one value ("--run"); they
  // and their values stay in arguments().
  UiApplication(int& argc, char** argv, std::string usage, std::vector<std::string> valueOptions = {});
  ~UiApplication();

  // The program's arguments without the options above.
  const std::vector<std::string>& arguments() const { return arguments_; }
  // True with --screenshot or --dump: the program renders its start form and ends, so it hands
  // nothing over to another program on the way.
  bool unattended() const { return dump_ || !screenshot_.empty(); }
  // "PROGRAM: message" and the usage on standard error; returns the usage exit code (2), for
  // the program's own refusal of its arguments (a stray word, a file too many).
  int usageError(const std::string& message) const;
  // The program's application title: published to other programs as a window of its own
  // for as long as the program runs (beside its visible forms), as a program's hidden
  // application window carries its title; a raise or close of it acts on the start form.
  // Empty (the default): none.
  void setApplicationTitle(std::string title) { applicationTitle_ = std::move(title); }
  // Shows form and runs until it is unloaded (or SIGINT / SIGTERM unloads it);
  // with --screenshot or --dump, does that instead. Returns the exit code.
  int run(Form& form);

 private:
  std::string program_;
  std::string usage_;
  std::vector<std::string> arguments_;
  std::string screenshot_;
  bool dump_ = false;
  std::string applicationTitle_;
  Form* startForm_ = nullptr;
  // Publishes the program's top-level forms to other programs (raise, close by caption).
  std::unique_ptr<platform::com::PresencePublisher> publish();
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<QtServices> services_;
  std::unique_ptr<ServicesScope> scope_;
  std::unique_ptr<QObject> windowWatch_;  // answers boxes after a stop signal; names shown windows
  std::unique_ptr<QTimer> stopWatch_;     // ends the event loops once a stop signal came
};

// The widget tree under root, one line per named widget, indented by depth:
// class, name, geometry in pixels, and its text.
std::string dumpWidgets(const QWidget& root);

}  // namespace platform::ui::qt
