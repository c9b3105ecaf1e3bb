#pragma once

// The modal window under which a Process runs: started when the window is first
// activated, it shows a progress bar, the current task and the messages the
// process reports with their counts, and lets the user stop the process. A run
// without errors or warnings that was not stopped closes the window by itself;
// otherwise the window stays so the messages can be read and saved to a log
// file. UI thread only.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Orin/Application/lifecycle/Process.h"
#include "Orin/TableModel/core/document/Signal.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/ProgressBar.h"
#include "platform/ui/controls/StatusBar.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {

class frmProgress : public platform::ui::Form {
 public:
  using Clock = std::chrono::system_clock;

  frmProgress();
  ~frmProgress() override;

  // Counts of the error and warning messages received (32-bit: a long run's
  // counts do not overflow).
  int32_t m_nErrors = 0;
  int32_t m_nWarnings = 0;
  // Set when the user ends a stopped run with Close or Save Log: what was loaded is discarded.
  bool bClearFile = false;
  bool IsImport = false;
  std::string FileName;
  // The set's folder: in the caption, the save dialog's first folder and the log.
  std::string fullName;
  // When the run ended; names and dates the log file.
  std::optional<Clock::time_point> m_vNow;

  // Stores the process and follows its listener; set before the window is shown.
  void SetProcess(Process* oProcess);
  Process* GetProcess() const { return process_; }
  // Runs the process (once per window) and sets the final state.
  void Execute();
  // Writes the log file sDir/sName as 8-bit text with CR LF line ends; a failure
  // is reported and the file left as it stands.
  void WriteLogFile(Clock::time_point now, const std::string& sDir, const std::string& sName);
  // A key pressed while the message list has the focus (F11, F12 and a letter
  // put a count or the task on the clipboard). KeyCode 0 when it was consumed.
  void lstMessages_KeyDown(int& KeyCode, int Shift);
  bool Processing() const { return processing_; }
  // The window whose process runs at this moment (what has the user's input), or null.
  static frmProgress* Running();

  // The message list's kind of an entry ("Error", "Warning", "Information").
  static std::string KindOf(orin::model::Message_Types eType);
  // "yyyymmdd_HHMMss" and "yyyy/mm/dd HH:MM:ss" of a moment, in local time.
  static std::string FileStamp(Clock::time_point t);
  static std::string LogStamp(Clock::time_point t);

  platform::ui::Label lblPatience{*this, "lblPatience"};
  platform::ui::Label lblTask{*this, "lblTask"};
  platform::ui::ProgressBar ctlProgress{*this, "ctlProgress"};
  platform::ui::Label Label1{*this, "Label1"};
  platform::ui::ListView lstMessages{*this, "lstMessages"};
  std::array<platform::ui::CommandButton, 3> btnCommand{
      {{*this, "btnCommand(0)"}, {*this, "btnCommand(1)"}, {*this, "btnCommand(2)"}}};
  platform::ui::StatusBar sbStatus{*this, "sbStatus"};

 private:
  void Form_Load();
  void Form_Resize();
  void btnCommand_Click(int Index);
  void SaveLog();
  void OnProgress(int32_t nComplete, int32_t nTotal);
  void OnCurrentTask(const std::string& sTask);
  void OnMessage(const std::string& sText, orin::model::Message_Types eType);
  static void Yield();

  Process* process_ = nullptr;
  std::string operation_;
  bool processing_ = false;
  bool started_ = false;
  int keyState_ = 0;
  bool resizing_ = false;
  orin::model::ScopedConnection progress_, task_, message_;
};

}  // namespace orin::editor
