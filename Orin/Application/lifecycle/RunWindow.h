#pragma once

// What the compile window and the status-page window share: the modeless window
// with its path and set labels, the formatted log, the Show Details box, the
// stop-or-print and Close buttons and the one-shot timer that starts the run
// once the window is up. A run is synchronous on the UI thread; its event
// handlers let the loop process pending input, so Stop, Close and the details
// box work in the middle of it, re-entrantly. The window is held through a
// shared pointer: a run keeps it alive until the run returns, even when the user
// closed it and its owner let go. UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Orin/Application/lifecycle/RunDisplay.h"
#include "platform/ui/Timer.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Line.h"
#include "platform/ui/controls/RichTextBox.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class RunWindow : public platform::ui::Form, public std::enable_shared_from_this<RunWindow> {
 public:
  ~RunWindow() override;

  // The set to run on; given before the window is shown.
  void SetName(const std::string& sName) { m_sCurrSet = sName; }
  const std::string& SetNameValue() const { return m_sCurrSet; }
  bool ShowDetails() const { return chkDetails.Value() == 1; }
  void SetShowDetails(bool v) { chkDetails.SetValue(v ? 1 : 0); }
  // Raised from the window's unload, after the run's engine reference was released.
  std::function<void()> OnUnload;

  bool Running() const { return running_; }
  bool Halted() const { return halted_; }
  const RunDisplay& Log() const { return display_; }
  RunDisplay& Log() { return display_; }

  platform::ui::Label lblPathCaption{*this, "lblPathCaption"};
  platform::ui::Label lblPath{*this, "lblPath"};
  platform::ui::Label lblSetCaption{*this, "lblSetCaption"};
  platform::ui::Label lblSet{*this, "lblSet"};
  platform::ui::Line Line1{*this, "Line1"};
  platform::ui::Line Line2{*this, "Line2"};
  platform::ui::RichTextBox txtDisplay{*this, "txtDisplay"};
  platform::ui::CheckBox chkDetails{*this, "chkDetails"};
  platform::ui::CommandButton btnCancelOrPrint{*this, "btnCancelOrPrint"};
  platform::ui::CommandButton btnExit{*this, "btnExit"};
  platform::ui::Timer Timer1{*this, "Timer1"};

 protected:
  // name: the form's; stopCaption: the stop button's caption during a run; traceMask: of the log's pieces.
  RunWindow(std::string name, std::string caption, int width, std::string stopCaption, int32_t traceMask);

  // The run itself (Compile, RuzAda).
  virtual void Run() = 0;
  // Asks the engine of the run to stop; nothing when there is none.
  virtual void StopEngine() = 0;
  // Drops the window's reference to the engine (the run holds its own until it returns).
  virtual void ReleaseEngine() = 0;

  // The first steps of a run after the engine exists: clear, header, buttons.
  void StartRun(const std::function<void()>& header);
  // The last steps: running flag clear, Close enabled and default, "&Print".
  void EndRun();
  // A run whose engine could not be made or failed: reported, then ended as a stopped run.
  [[noreturn]] void FailRun(const std::string& what);
  // Lets the loop handle pending input (Stop, Close, the details box).
  static void Yield();
  // Writes the assertion "m_sCurrSet=" when no set name was given.
  void AssertSetName();

  RunDisplay display_;
  std::string m_sCurrSet;
  bool running_ = false;
  bool halted_ = false;
  bool closing_ = false;
  std::string stopCaption_;
  // The compile window's stop button reads "&Print" as soon as it was clicked.
  bool printCaptionOnStop_ = false;

 private:
  void Form_Load();
  void Timer1_Timer();
  void btnCancelOrPrint_Click();
  void btnExit_Click();
  void QueryUnload();
  void Print();
};

}  // namespace orin::editor
