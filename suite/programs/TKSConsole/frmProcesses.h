#pragma once
// "TKS Applications and Processes": before the main window opens, the client programs whose
// windows are open (and a "BOOTPD" window) and the processes that run a program file of the
// server table. Applications may be closed from here; processes are only shown. It decides
// through OkayToRunTKSConsole whether the console goes on. UI thread only.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/activation/Presence.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/TKSConsole/ConsoleMain.h"

namespace suite::console {

// The entries of the process list: for every process of this installation whose
// executable's file name contains a row's program file (its ".exe" left off), letters
// compared in upper case, " (pid) " with at least three digits and the row's program file;
// one entry per matching row. A process belongs to the installation whose root its
// CORVANE_ROOT names (none: the default one), as every program of the system finds its root;
// a process whose folder cannot be read (another user's) is left out.
// procRoot: where the process folders lie; installationRoot: this process's CORVANE_ROOT.
std::vector<std::string> ServerProcesses(const ConsoleTables& tables, const std::string& procRoot,
                                         const std::string& installationRoot);
std::vector<std::string> ServerProcesses(const ConsoleTables& tables);

class frmProcesses : public platform::ui::Form {
 public:
  explicit frmProcesses(Console& console);
  bool OkayToRunTKSConsole() const { return okay_; }

  platform::ui::Label lblGuidance{*this, "lblGuidance"};
  platform::ui::Frame fraApplications{*this, "fraApplications"};
  platform::ui::ListBox lstApplications{*this, "lstApplications", &fraApplications};
  platform::ui::CommandButton cmdStopApplication{*this, "cmdStopApplication", &fraApplications};
  platform::ui::CommandButton cmdStopAllApplications{*this, "cmdStopAllApplications", &fraApplications};
  platform::ui::Frame fraProcesses{*this, "fraProcesses"};
  platform::ui::ListBox lstProcesses{*this, "lstProcesses", &fraProcesses};
  platform::ui::CommandButton cmdAccept{*this, "cmdAccept"};
  platform::ui::CommandButton cmdExit{*this, "cmdExit"};

  void RefreshApplications();
  void RefreshProcesses();
  void StopSelectedApplications();
  void StopAllApplications();

 private:
  void close(bool okay);
  Console& console_;
  std::array<std::optional<platform::com::ProgramWindow>, kApplicationRows> windows_;
  bool okay_ = true;
  bool closing_ = false;
};

}  // namespace suite::console
