// The console main window's launching: an application started with the servers it needs first,
// servers started and stopped, launched programs scanned and reaped.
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

// ---- Launching ----

void frmMain::cmdApplication_Click(int index) {
  if (!functBindServers()) {
    step([&] {
      const int r = applicationRowOfCell(index);
      box(std::string("Cannot Start the Application ") + CR + CR + "'" + console_.tables.applications[r].shortCaption +
              "'" + CR + CR + "Until the TKS Server is Started",
          "TKS Server is NOT Connected", MessageIcon::Information);
    });
    tlbToolBar_ButtonClick("keyTKSServers");
    return;
  }
  int r = 0;
  try {
    r = applicationRowOfCell(index);
  } catch (const std::exception&) {
    return;
  }
  auto& row = console_.tables.applications[r];
  auto& panel = applicationCells.at(index)->panel;
  auto busy = [&](const char* caption) {
    panel.SetCaption(caption);
    panel.SetBackColor(kYellow);
    panel.SetForeColor(kBlack);
    panel.SetBorderStyle(kBusyLook);
  };
  if (row.status == 4) {
    busy("Servers");
    step([&] { subStartRequiredServers(r); });
    step([&] { subShowApplicationStatus(r); });
  }
  switch (row.status) {
    case 4: {
      std::string name;
      step([&] { name = console_.tables.servers.at(functMissingServer(r)).displayName; });
      box(std::string("The Required TKS Server") + CR + CR + "'" + name + " Server'" + CR + CR +
              " Did Not Start. Cannot Launch Application",
          "TKS Servers", MessageIcon::Exclamation);
      break;
    }
    case 5: {
      busy("Application");
      const int pointer = services().mousePointer();
      services().setMousePointer(11);
      step([&] {
        auto program = FindProgram(row.folder, row.programFile);
        if (!program)
          throw std::runtime_error("no program " + row.programFile + " in " + row.folder);
        platform::sys::Process::Options options;
        options.workingDirectory = row.folder;
        launched_.push_back(platform::sys::Process::start(*program, {}, options));
      });
      row.status = 6;
      services().setMousePointer(pointer);
      break;
    }
    case 6:
      raiseWindow(r);
      break;
    default:
      break;
  }
  step([&] { subShowApplicationStatus(r); });
}

void frmMain::subStartRequiredServers(int row) {
  if (!functBindServers())
    return;
  for (int r : kFirstServers) subStartServer(r);
  for (int r : startList(row)) subStartServer(r);
}

void frmMain::subStartServer(int index) {
  const int pointer = services().mousePointer();
  services().setMousePointer(11);
  step([&] {
    if (rowLinks_.at(index))
      rowLinks_[index]->ReqTKSServerStart(static_cast<std::int16_t>(index));
  });
  services().setMousePointer(pointer);
}

void frmMain::subStopServer(int index) {
  step([&] {
    if (rowLinks_.at(index))
      rowLinks_[index]->ReqTKSServerStop(static_cast<std::int16_t>(index));
  });
}

void frmMain::cmdServerConnect_Click() {
  if (!functBindServers())
    return;
  for (int r : {3, 7, 11}) subStartServer(r);
  for (int r = 0; r < kServerRows; ++r) subStartServer(r);
}

void frmMain::cmdServerDisconnect_Click() {
  if (!functBindServers())
    return;
  if (functRunningApplication() > 0) {
    box("Cannot Stop Servers while Applications are running", "Applications Are Running", MessageIcon::Information);
    return;
  }
  for (int r = 0; r < kServerRows; ++r) subStopServer(r);
}

void frmMain::subScanApplications() {
  if (!functBindServers())
    return;
  if (!remoteSelected() && functOtherClients() != 0)
    return;
  for (int r = 1; r < kApplicationRows; ++r) {
    windows_[r] = findWindow(r);
    console_.tables.applications[r].windowHandle = windows_[r] ? windows_[r]->pid : 0;
  }
}

void frmMain::reapLaunched() {
  std::erase_if(launched_, [](platform::sys::Process& p) { return p.wait(std::chrono::milliseconds(0)).has_value(); });
}

}  // namespace suite::console
