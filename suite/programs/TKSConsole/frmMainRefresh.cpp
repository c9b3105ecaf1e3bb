// The console main window's refresh routines: the application, file-server, server-choice and
// server panels drawn from the status, and the server labels' clicks.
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

// ---- Refresh routines ----

void frmMain::frameLook(platform::ui::Frame& frame) {
  frame.SetBackColor(console_.colors[4]);
  frame.SetForeColor(console_.colors[4] ^ rgb(192, 192, 192));
}

void frmMain::buttonLook(platform::ui::CommandButton& button) {
  button.SetBackColor(console_.colors[1]);
  button.SetForeColor(console_.colors[1] ^ rgb(207, 207, 207));
}

int frmMain::applicationRowOfCell(int index) const {
  const int row = std::stoi(applicationCells.at(index)->split.Tag());
  if (row < 0 || row >= kApplicationRows)
    throw std::out_of_range("no application row " + std::to_string(row));
  return row;
}

void frmMain::subRefreshApplications() {
  step([this] { frameLook(fraApplications); });
  for (auto& cell : applicationCells) {
    cell->split.SetVisible(false);
    buttonLook(cell->button);
    cell->button.SetEnabled(false);
  }
  step([this] { console_.tables.subCheckApplicationFiles(); });
  for (int r = 1; r < kApplicationRows; ++r) {
    auto& row = console_.tables.applications[r];
    if (row.group != intApplicationGroup || row.position < 0 || row.position > 7)
      continue;
    auto& cell = *applicationCells[row.position];
    cell.split.SetVisible(true);
    cell.split.SetTag(std::to_string(r));
    step([&] { subShowApplicationStatus(r); });
    buttonLook(cell.button);
    cell.button.SetCaption(row.shortCaption);
    cell.button.SetToolTipText(row.longCaption);
    cell.button.SetEnabled(row.status == 4 || row.status == 5 || row.status == 6);
  }
}

void frmMain::subRefreshFileServer() {
  fraTKSServer.SetCaption("TKS File Server");
  fraTKSServer.SetBackColor(console_.colors[1]);
  fraTKSServerOS.SetBackColor(fraTKSServer.BackColor());
  cmdServerConnect.SetCaption("&Connect ALL");
  cmdServerDisconnect.SetCaption("&Disconnect ALL");
  if (!objTKSServerLocal) {
    cmdServerConnect.SetEnabled(false);
    cmdServerDisconnect.SetEnabled(false);
  } else {
    cmdServerConnect.SetEnabled(true);
    step([this] {
      if (functRunningApplication() > 0)
        cmdServerDisconnect.SetEnabled(false);
      else if (!console_.settings.serverChoiceLocal)
        cmdServerDisconnect.SetEnabled(false);
      else if (console_.remoteClientNumber == 1)
        cmdServerDisconnect.SetEnabled(objTKSServerLocal->intClientCount() <= 1);
    });
  }
  subRefreshServerChoice();
}

void frmMain::subRefreshServerChoice() {
  step([this] { lblTKSServerName_Click(); });
  step([this] { lblTKSServerOS_Click(); });
  step([this] { lblTKSServerVersion_Click(); });
  const auto& s = console_.settings;
  const bool connected = functBindServers();
  if (connected)
    fraTKSServerOS.SetCaption(s.serverChoiceLocal ? "Local Server" : "Remote Server");
  else
    fraTKSServerOS.SetCaption(s.serverChoiceLocal ? "(Local Server)" : "(" + s.remoteServerName + ")");
  cmdServerLocal.SetCaption("File Server");
  cmdServerLocal.SetEnabled(mnuConfigureIndex[0]->Checked());
  if (mnuConfigureIndex[1]->Checked()) {
    cmdServerRemote.SetCaption("Remote PC");
    cmdServerRemote.SetEnabled(true);
  } else if (mnuConfigureIndex[2]->Checked()) {
    cmdServerRemote.SetCaption("Extended PC");
    cmdServerRemote.SetEnabled(true);
  } else {
    cmdServerRemote.SetCaption("Remote PC");
    cmdServerRemote.SetEnabled(false);
  }
  if (!connected) {
    cmdServerTKSHost.SetToolTipText("Connect to TKS Server");
    cmdServerTKSHost.SetCaption("Co&nnect");
    const bool known = s.serverChoiceLocal ? !s.localServerLabel.empty() : !s.remoteServerName.empty();
    cmdServerTKSHost.SetEnabled(known);
    cmdServerTKSHost.SetTag(known ? "True" : "False");
  } else {
    cmdServerTKSHost.SetEnabled(true);
    cmdServerTKSHost.SetCaption("Di&sconnect");
    cmdServerTKSHost.SetToolTipText("Disconnect from TKS Server");
    cmdServerTKSHost.SetTag("True");
  }
  if (dtConnectHoldOff > services().loop().now())
    cmdServerTKSHost.SetEnabled(false);
}

void frmMain::subRefreshServers() {
  fraServers.SetCaption("TKS Servers");
  step([this] { frameLook(fraServers); });
  lblServerStates.SetBackColor(fraServers.BackColor());
  lblServerStates.SetForeColor(fraServers.ForeColor());
  step([this] { subRefreshFileServer(); });
  for (int i = 0; i < kServerRows; ++i) {
    auto& cell = *serverCells[i];
    buttonLook(cell.button);
    const int host = console_.tables.servers[i].host;
    const auto& link = host == 1 ? objTKSServerLocal : host == 2 ? objTKSServerRemote : nullptr;
    if ((host == 1 || host == 2) && link) {
      cell.button.SetEnabled(true);
      const auto idx = static_cast<std::int16_t>(i);
      step([&] { cell.button.SetCaption(link->GetTKSServerName(idx)); });
      step([&] { subShowServerStatus(i, link->GetTKSServerStatus(idx)); });
      if (cell.panel.Caption() == "Invalid Server")
        cell.button.SetEnabled(false);
    } else {
      cell.button.SetEnabled(false);
      cell.button.SetCaption("");
      cell.panel.SetCaption("");
      cell.panel.SetBackColor(kBlack);
      cell.panel.SetForeColor(kCyan);
      cell.panel.SetBorderStyle(kFlat);
    }
  }
  showServerStatesLine();
}

void frmMain::lblTKSServerName_Click() {
  if (!objTKSServerRemote) {
    lblTKSServerName.SetVisible(false);
    lblTKSServerName.SetCaption("");
    lblTKSServerName.SetToolTipText("Server Name");
    lblTKSServerName.SetBackColor(kRed);
    lblTKSServerName.SetForeColor(kWhite);
    return;
  }
  lblTKSServerName.SetVisible(true);
  lblTKSServerName.SetBackColor(kBlack);
  lblTKSServerName.SetForeColor(kCyan);
  lblTKSServerName.SetCaption(objTKSServerRemote->GetServerInfo_ComputerName());
}

void frmMain::lblTKSServerOS_Click() {
  lblTKSServerOS.SetVisible(true);
  if (!objTKSServerRemote) {
    lblTKSServerOS.SetCaption("Not Connected");
    lblTKSServerOS.SetToolTipText("Server Operating System");
    lblTKSServerOS.SetBackColor(kRed);
    lblTKSServerOS.SetForeColor(kWhite);
    return;
  }
  lblTKSServerOS.SetBackColor(kBlack);
  lblTKSServerOS.SetForeColor(kCyan);
  switch (objTKSServerRemote->GetServerInfo_OSPlatform()) {
    case 0:
      lblTKSServerOS.SetCaption("Win");
      break;
    case 1:
      lblTKSServerOS.SetCaption("WIN95/98");
      break;
    case 2:
      lblTKSServerOS.SetCaption("WINNT " + std::to_string(objTKSServerRemote->GetServerInfo_OSVersionMajor()) + "." +
                                std::to_string(objTKSServerRemote->GetServerInfo_OSVersionMinor()) + "." +
                                std::to_string(objTKSServerRemote->GetServerInfo_OSVersionBuild()));
      break;
    default:
      lblTKSServerOS.SetCaption("UnKnown");
  }
}

void frmMain::lblTKSServerVersion_Click() {
  if (!objTKSServerRemote) {
    lblTKSServerVersion.SetVisible(false);
    lblTKSServerVersion.SetCaption("");
    lblTKSServerVersion.SetToolTipText("Server Version");
    lblTKSServerVersion.SetBackColor(kRed);
    lblTKSServerVersion.SetForeColor(kWhite);
    return;
  }
  lblTKSServerVersion.SetVisible(true);
  lblTKSServerVersion.SetBackColor(kBlack);
  lblTKSServerVersion.SetForeColor(kCyan);
  std::string release = objTKSServerRemote->GetServerInfo_AppReleaseVersion();
  const auto colon = release.find(':');
  if (colon != std::string::npos) {
    release = release.substr(colon + 1);
    if (!release.empty() && release.front() == ' ')
      release.erase(0, 1);
  }
  lblTKSServerVersion.SetCaption(release);
}

}  // namespace suite::console
