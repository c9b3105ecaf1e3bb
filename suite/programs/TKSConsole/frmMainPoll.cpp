// The console main window's poll and status model: what each tick learns of the servers and
// applications, and how their states are shown.
#include "suite/programs/TKSConsole/frmMain.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "platform/com/common/HResult.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ReleaseText.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/TKSConsole/ConsoleFormats.h"
#include "suite/programs/TKSConsole/ConsoleWindows.h"
#include "suite/programs/TKSConsole/DComChecks.h"
#include "suite/programs/TKSConsole/DComRegistration.h"
#include "suite/programs/TKSConsole/frmIPAddress.h"
#include "suite/programs/TKSConsole/frmMainParts.h"
#include "suite/programs/TKSConsole/frmProcesses.h"

namespace suite::console {

using namespace mainparts;

// ---- The poll ----

void frmMain::tmrTimer_Timer() {
  auto& s = console_.settings;
  reapLaunched();
  if (objTKSServerLocal) {
    step([&] {
      mnuConfigure.SetEnabled(console_.configurationAllowed);
      mnuTools.SetEnabled(false);
      staGeneral.SetPanelVisible(kActiveSet, true);
      staGeneral.SetPanelToolTip(kTimeSource, "Server Name");
    });
    if (s.serverChoiceLocal) {
      step([&] {
        const std::tm now = localNow();
        staGeneral.SetPanelText(kTimeSource, s.localServerLabel);
        staGeneral.SetPanelText(kTime, TimeText(now));
        staGeneral.SetPanelToolTip(kTime, "Time on " + s.localServerLabel);
        staGeneral.SetPanelText(kDate, DateText(now));
        staGeneral.SetPanelToolTip(kDate, "Date on " + s.localServerLabel);
        const int others = functOtherClients();
        if (others > 0) {
          staGeneral.SetPanelVisible(kClients, true);
          staGeneral.SetPanelText(kClients, std::to_string(others) + " Client(s)");
          staGeneral.SetPanelToolTip(kClients, "Server Clients");
        } else {
          staGeneral.SetPanelVisible(kClients, false);
        }
      });
    } else {
      step([&] {
        staGeneral.SetPanelVisible(kClients, false);
        staGeneral.SetPanelText(kTimeSource, s.remoteServerName);
        if (!objTKSServerRemote)
          return;
        // A value that is no date leaves the panels as they were.
        const auto date = FromAutomationDate(objTKSServerRemote->GetServerInfo_Time());
        if (!date)
          return;
        const std::tm& t = *date;
        staGeneral.SetPanelText(kTime, "(" + TimeText(t) + ")");
        staGeneral.SetPanelToolTip(kTime, "Time on " + s.remoteServerName);
        staGeneral.SetPanelText(kDate, "(" + DateText(t) + ")");
        staGeneral.SetPanelToolTip(kDate, "Date on " + s.remoteServerName);
      });
    }
  } else {
    const std::tm now = localNow();
    staGeneral.SetPanelVisible(kClients, false);
    staGeneral.SetPanelText(kTimeSource, "Disconnected");
    staGeneral.SetPanelToolTip(kTimeSource, "Server Disconnected");
    staGeneral.SetPanelText(kTime, TimeText(now));
    staGeneral.SetPanelToolTip(kTime, "Time on Local PC");
    staGeneral.SetPanelText(kDate, DateText(now));
    staGeneral.SetPanelToolTip(kDate, "Date on Local PC");
    mnuConfigure.SetEnabled(console_.configurationAllowed);
    mnuTools.SetEnabled(true);
    staGeneral.SetPanelVisible(kActiveSet, false);
    staGeneral.SetPanelText(kActiveSet, "- - -");
    staGeneral.SetPanelToolTip(kActiveSet, "Active Set Not Available");
  }
  for (int i = 0; i < 8; ++i) {
    step([&] {
      auto& cell = *applicationCells[i];
      if (!cell.split.Visible())
        return;
      const int r = applicationRowOfCell(i);
      auto& row = console_.tables.applications.at(r);
      windows_[r] = findWindow(r);
      row.windowHandle = windows_[r] ? windows_[r]->pid : 0;
      if ((row.windowHandle > 0 && row.status != 6) || (row.windowHandle <= 0 && row.status == 6))
        subShowApplicationStatus(r);
    });
  }
  if (message_)
    closeMessageWindow();
  ++intTickCount;
  switch (intTickCount) {
    case 0:
    case 3:
    case 6:
      step([&] {
        if (!objTKSServerLocal)
          return;
        if (functRunningApplication() > 0)
          cmdServerDisconnect.SetEnabled(false);
        else if (!s.serverChoiceLocal)
          cmdServerDisconnect.SetEnabled(false);
        else if (console_.localClientNumber == 1)
          cmdServerDisconnect.SetEnabled(functOtherClients() == 0);
      });
      break;
    case 1:
    case 2:
    case 4:
      if (cmdServerTKSHost.Caption() == "Co&nnect" && cmdServerTKSHost.Tag() == "True")
        cmdServerTKSHost.SetEnabled(dtConnectHoldOff <= services().loop().now());
      break;
    case 5:
      step([&] { subScanApplications(); });
      break;
    case 7:
    case 8:
    case 9:
      step([&] {
        if (!objTKSServerRemote)
          return;
        staGeneral.SetPanelText(kActiveSet, objTKSServerRemote->GetServerInfo_ActiveSet());
        staGeneral.SetPanelToolTip(kActiveSet, "Active Set on " + objTKSServerRemote->GetServerInfo_ComputerName());
      });
      break;
    default:
      intTickCount = -1;
  }
}

// ---- The status model ----

bool frmMain::functBindServers() {
  auto empty = [this] {
    for (auto& link : rowLinks_) link.reset();
    return false;
  };
  try {
    if (!objTKSServerLocal || !objTKSServerRemote)
      return empty();
    bool valid = true;
    for (int i = 0; i < kServerRows; ++i) {
      switch (console_.tables.servers[i].host) {
        case 0:
          rowLinks_[i].reset();
          break;
        case 1:
          rowLinks_[i] = objTKSServerLocal;
          break;
        case 2:
          rowLinks_[i] = objTKSServerRemote;
          break;
        default:
          valid = false;
      }
    }
    return valid ? true : empty();
  } catch (const std::exception&) {
    return empty();
  }
}

int frmMain::functMissingServer(int row) {
  if (!functBindServers())
    return -1;
  std::array<bool, kServerRows> running{};
  std::int32_t code = 0;
  for (int i = 0; i < kServerRows; ++i) {
    // A status that cannot be read counts as the one read before it.
    step([&] {
      if (rowLinks_[i])
        code = rowLinks_[i]->GetTKSServerStatus(static_cast<std::int16_t>(i));
      else
        throw std::runtime_error("no connection");
    });
    running[i] = code == 1;
  }
  if (row == 15)
    return -1;
  int answer = -1;
  for (int r : kFirstServers)
    if (!running[r])
      answer = r;
  if (row == 1) {
    std::string activeSet;
    step([&] { activeSet = objTKSServerRemote->GetServerInfo_ActiveSet(); });
    if (activeSet == "No Active Set") {
      if (!running[7])
        answer = -1;
    } else if (!running[9]) {
      answer = 9;
    }
    return answer;
  }
  for (int r : startList(row))
    if (!running[r])
      answer = r;
  return answer;
}

void frmMain::subShowServerStatus(int index, std::int32_t code) {
  auto& cell = *serverCells.at(index);
  const int host = console_.tables.servers[index].host;
  if (code == 1 && remoteSelected() && host == 2)
    code = 2;
  std::string name;
  step([&] {
    if (rowLinks_[index])
      name = rowLinks_[index]->GetTKSServerName(static_cast<std::int16_t>(index));
  });
  struct Look {
    std::string caption;
    int back, fore;
    bool panelEnabled, cellVisible;
    std::string tip;
    int border;
  };
  Look look;
  switch (code) {
    case -1:
      look = {"Invalid Server", kBlack, kRed, true, false, name + " Server is not supported", kFlat};
      break;
    case 0:
      look = {"Off Line", kBlack, kGreen, true, true, "Click to Connect " + name + " Server", cell.panel.BorderStyle()};
      break;
    case 1:
      look = {"LOCAL", kGreen, kBlack, true, true, "Click to Disconnect " + name + " Server", kRunningLook};
      break;
    case 2:
      look = {"( " + console_.settings.remoteServerName + " )",
              kGreen,
              kBlack,
              true,
              true,
              "Click to Disconnect " + name + " Server",
              cell.panel.BorderStyle()};
      break;
    case 256:
      look = {"Not Registered", kBlack, kRed, true, true, name + " Server is not Registered", kFlat};
      break;
    case 257:
      look = {"Registered", kBlack, kGreen, true, true, name + " Server is Registered", cell.panel.BorderStyle()};
      break;
    case 513:
      look = {"Server Not Available", kRed, kWhite, true, true, name + " is not Available", kFlat};
      break;
    default:
      look = {"Invalid Status", kRed, kWhite, false, true, name + " Server is not supported", cell.panel.BorderStyle()};
  }
  cell.split.SetVisible(look.cellVisible);
  cell.split.SetEnabled(look.cellVisible);
  cell.panel.SetEnabled(look.panelEnabled);
  cell.panel.SetCaption(look.caption);
  cell.panel.SetBackColor(look.back);
  cell.panel.SetForeColor(look.fore);
  cell.panel.SetBorderStyle(look.border);
  cell.panel.SetToolTipText(look.tip);
  cell.button.SetToolTipText(look.tip);
  showServerStatesLine();
}

void frmMain::showServerStatesLine() {
  const std::string remote = "( " + console_.settings.remoteServerName + " )";
  bool held = false;
  for (const auto& c : serverCells) held = held || c->panel.Caption() == "LOCAL" || c->panel.Caption() == remote;
  lblServerStates.SetVisible(held);
}

void frmMain::subShowApplicationStatus(int r) {
  auto& row = console_.tables.applications.at(r);
  if (!functBindServers()) {
    row.status = 0;
  } else {
    auto window = findWindow(r);
    if (window) {
      windows_[r] = window;
      row.windowHandle = window->pid;
      row.status = 6;
    } else {
      if (remoteSelected() && row.kind == 101)
        row.status = -1;
      if (row.status != -1 && row.status != 2)
        row.status = functMissingServer(r) == -1 ? 5 : 4;
    }
  }
  if (row.position < 0 || row.position > 7)
    return;
  auto& panel = applicationCells[row.position]->panel;
  panel.SetToolTipText(row.programFile);
  struct Look {
    const char* caption;
    int back, fore;
  };
  Look look{"Error", kRed, kWhite};
  switch (row.status) {
    case -1:
      look = {"UnSupported", kBlack, kGrayText};
      break;
    case 0:
      look = {"Off Line", kBlack, kGrayText};
      break;
    case 2:
      look = {"UnRegistered", kBlack, kRed};
      break;
    case 3:
      look = {"Registered", kBlack, kYellow};
      break;
    case 4:
      look = {"[Ready]", kBlack, kGreen};
      break;
    case 5:
      look = {"Ready", kBlack, kGreen};
      break;
    case 6:
      look = {"Running", kGreen, kBlack};
      break;
  }
  panel.SetCaption(look.caption);
  panel.SetBackColor(look.back);
  panel.SetForeColor(look.fore);
  panel.SetBorderStyle(row.status == 6 ? kRunningLook : kFlat);
}

std::optional<platform::com::ProgramWindow> frmMain::findWindow(int row) {
  const auto& title = console_.tables.applications.at(row).windowTitle;
  if (title.empty())
    return std::nullopt;
  return ProgramWindows::FindByTitle(title);
}

int frmMain::functRunningApplication() {
  for (int r = 1; r < kApplicationRows; ++r) {
    auto& row = console_.tables.applications[r];
    windows_[r] = findWindow(r);
    row.windowHandle = windows_[r] ? windows_[r]->pid : 0;
    if (row.windowHandle > 0)
      return r;
  }
  return 0;
}

int frmMain::functOtherClients() {
  if (!objTKSServerLocal)
    return 0;
  return objTKSServerLocal->intClientCount() - (console_.settings.serverChoiceLocal ? 2 : 1);
}

void frmMain::raiseWindow(int row) {
  if (windows_.at(row))
    ProgramWindows::BringToFront(*windows_[row]);
}

void frmMain::closeWindow(int row) {
  if (windows_.at(row))
    ProgramWindows::PostClose(*windows_[row]);
}

void frmMain::EventTKSServerChange(bool fromLocal, std::int16_t idxServer) {
  if (idxServer < 0 || idxServer >= kServerRows)
    return;
  const int host = console_.tables.servers[idxServer].host;
  if (host != (fromLocal ? 1 : 2))
    return;
  auto& link = fromLocal ? objTKSServerLocal : objTKSServerRemote;
  if (!link)
    return;
  step([&] { subShowServerStatus(idxServer, link->GetTKSServerStatus(idxServer)); });
}

}  // namespace suite::console
