// The console main window's connections to the suite servers: local, remote or the TKS host,
// connected and disconnected, and the server buttons that start and stop them.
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
#include "suite/lib/clientkit/ServerRemedy.h"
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

// ---- Connecting ----

void frmMain::dcomFailure(const std::exception& e) {
  int number = 0;
  std::string description = e.what();
  if (auto* com = dynamic_cast<const platform::com::ComError*>(&e)) {
    number = ConsoleErrorNumber(com->code());
  } else if (auto* failed = dynamic_cast<const clientkit::AutomationError*>(&e); failed && failed->server()) {
    // A failed call of the suite server: its result, and its own text whole.
    const auto& answer = *failed->server();
    number = ConsoleErrorNumber(answer.result);
    if (answer.text)
      description = *answer.text;
  }
  const std::string first = number == 70                    ? "'Access is Denied'"
                            : number == 91 || number == 429 ? "'Cannot Start DCom'"
                                                            : "'General DCom Error'";
  const std::string C = kComments;
  std::string text =
      first + CR + CR + "Make sure that the TKS File Server and the remote client are both" + CR +
      "logged in with the same username AND password." + CR + CR + "The error may be caused because the " + C +
      " on the" + CR + "      TKS File Server is not running. Start the " + C + " on the" + CR +
      "      TKS File Server and try again..." + CR + CR + "NOTE: If the Server is an XP machine, make sure that" + CR +
      "      Administrative Tools/Local Security Policy/Local Policies/Security Options" + CR +
      "      has the \"Network access: Sharing and security model for local accounts\" set to" + CR +
      "      \"Classic - local users authenticate as themselves\"" + CR + CR +
      "NOTE: You may need to configure other DCom Remote Access Permissions." + CR + CR +
      "If this does not solve the problem, read the errors in the" + CR +
      "Administative Tools/Event Viewer on the File Server and the client." + CR + CR + "(" + description + ")";
  box(clientkit::WithServerRemedy(text, e, "TKS_Console"), "DCom Error: " + std::to_string(number),
      MessageIcon::Critical);
}

std::shared_ptr<SuiteServerLink> frmMain::makeLink(const std::optional<std::string>& host, bool local) {
  return SuiteServerLink::Create(
      host, [this, local](std::int16_t idx) { EventTKSServerChange(local, idx); },
      [this](std::int16_t m, std::int16_t v, const std::string& s) { EventTKSMessage(m, v, s); });
}

void frmMain::releaseLinks() {
  objTKSServerLocal.reset();
  objTKSServerRemote.reset();
}

void frmMain::cmdServerTKSHost_Click() {
  if (functBindServers())
    disconnect();
  else
    connect();
}

void frmMain::connect() {
  // Each failure shows box 6 and the procedure goes on with the next step.
  auto dcomStep = [this](auto&& f) {
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      dcomFailure(e);
      return false;
    }
  };
  auto& s = console_.settings;
  if (dtConnectHoldOff > services().loop().now()) {
    cmdServerTKSHost.SetEnabled(false);
    return;
  }
  // A remote name that is no host name or address is refused before anything is registered.
  if (console_.settings.configuration != 0 && !s.remoteServerName.empty() &&
      !dcomStep([&] { platform::com::CheckHostName(s.remoteServerName); }))
    return;
  dcomStep([&] {
    RegistrationContext context{console_.tables, s, console_.suiteFolder};
    subApplyConfiguration(context, s.configuration);
  });
  if ((s.serverChoiceLocal && s.localServerLabel.empty()) || (!s.serverChoiceLocal && s.remoteServerName.empty())) {
    box("You must select a LOCAL or REMOTE Server before connecting", "Select LOCAL or REMOTE Server",
        MessageIcon::Exclamation);
    return;
  }
  dcomStep([&] {
    lblTKSServerOS.SetCaption("Connecting...");
    lblTKSServerOS.SetBackColor(kYellow);
    lblTKSServerOS.SetForeColor(kBlack);
  });
  dcomStep([&] { objTKSServerLocal = makeLink(std::nullopt, true); });
  dcomStep([&] {
    objTKSServerRemote =
        makeLink(s.serverChoiceLocal ? std::nullopt : std::optional<std::string>(s.remoteServerName), false);
  });
  bool bound = false;
  dcomStep([&] { bound = functBindServers(); });
  if (bound) {
    dcomStep([&] {
      mnuConfigure.SetEnabled(false);
      mnuTools.SetEnabled(false);
      fraTKSServerOS.SetCaption(s.serverChoiceLocal ? s.localServerLabel : s.remoteServerName);
    });
    dcomStep([&] { console_.localClientNumber = objTKSServerLocal->ClientRegister("ClientName"); });
    dcomStep([&] { console_.remoteClientNumber = objTKSServerRemote->ClientRegister("ClientName"); });
    if (s.serverChoiceLocal) {
      for (int i = 0; i < kServerRows; ++i) {
        const auto& row = console_.tables.servers[i];
        if (row.startCode != 20)
          continue;
        dcomStep([&] {
          auto& link = row.host == 1 ? objTKSServerLocal : objTKSServerRemote;
          if ((row.host == 1 || row.host == 2) && link)
            link->ReqTKSServerStart(static_cast<std::int16_t>(i));
        });
      }
      cmdServerRemote.SetEnabled(false);
    } else if (console_.remoteClientNumber == 1) {
      box(std::string("Make sure that the TKS File Server and the remote client are both") + CR +
              "logged in with the same username AND password." + CR + CR + CR +
              "Also, A TKS Host application (such as the CommandDeck)" + CR +
              "must be running on the TKS File Server!" + CR +
              "You CANNOT run a REMOTE session without a TKS Host running on the server.",
          kProgramTitle, MessageIcon::Critical);
      dcomStep([&] { objTKSServerRemote->ClientUnRegister(); });
      objTKSServerRemote.reset();
      console_.remoteClientNumber = 0;
      dcomStep([&] { objTKSServerLocal->ClientUnRegister(); });
      objTKSServerLocal.reset();
      console_.localClientNumber = 0;
      dcomStep([&] { subRefreshFileServer(); });
      dcomStep([&] { subRefreshServers(); });
      return;
    } else {
      cmdServerLocal.SetEnabled(false);
      dcomStep([&] { subRefreshFileServer(); });
      services().loop().processEvents();
      for (int i = 0; i < kServerRows; ++i) {
        const auto& row = console_.tables.servers[i];
        if (row.startCode == 21 && row.host == 1)
          dcomStep([&] { objTKSServerLocal->ReqTKSServerStart(static_cast<std::int16_t>(i)); });
      }
    }
  } else {
    releaseLinks();
  }
  if (objTKSServerLocal && objTKSServerRemote) {
    dcomStep([&] {
      if (objTKSServerRemote->GetServerInfo_ActiveSet() == "No Active Set")
        box(std::string("There currently is no Active Set on the TKS File Server") + CR + CR +
                "Many TKS Applications will not run properly" + CR + "without an Active Set !" + CR + CR +
                "Run the Corvane Compiler and/or" + CR + "CommandDeck to make your selection.",
            "No Active CORVANE Set Selected", MessageIcon::Exclamation);
    });
  }
  dcomStep([&] { subRefreshFileServer(); });
  dcomStep([&] { subRefreshServers(); });
  dcomStep([&] { functBindServers(); });
}

void frmMain::disconnect() {
  auto dcomStep = [this](auto&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      dcomFailure(e);
    }
  };
  if (dtConnectHoldOff > services().loop().now()) {
    cmdServerTKSHost.SetEnabled(false);
    return;
  }
  if (console_.settings.serverChoiceLocal) {
    const int others = functOtherClients();
    if (others > 0 &&
        services().messageBox({"This Server has " + std::to_string(others) +
                                   " Client(s) connected, do you want to Disconnect?" + CR + CR +
                                   "The Remote Client(s) will NOT be disconnected from the TKS_Server...",
                               "Disconnect Server", Buttons::YesNo, MessageIcon::Question, 1}) == Answer::No)
      return;
  }
  if (int row = functRunningApplication(); row > 0) {
    const Answer a = services().messageBox({std::string("Cannot Disconnect !") + CR + CR + "'" +
                                                console_.tables.applications[row].shortCaption + "' is still Running" +
                                                CR + CR + "Do you want to Close the Application?",
                                            "Cannot Disconnect TKS Server", Buttons::YesNo, MessageIcon::Critical});
    if (a == Answer::Yes)
      closeWindow(row);
    else
      raiseWindow(row);
    return;
  }
  dcomStep([&] {
    console_.localClientNumber = 0;
    if (objTKSServerLocal)
      objTKSServerLocal->ClientUnRegister();
  });
  objTKSServerLocal.reset();
  dcomStep([&] {
    console_.remoteClientNumber = 0;
    if (objTKSServerRemote)
      objTKSServerRemote->ClientUnRegister();
  });
  objTKSServerRemote.reset();
  functBindServers();
  mnuConfigure.SetEnabled(console_.configurationAllowed);
  mnuTools.SetEnabled(true);
  step([this] { console_.tables.subCheckApplicationFiles(); });
  cmdServerLocal.SetEnabled(true);
  cmdServerRemote.SetEnabled(true);
  dtConnectHoldOff = services().loop().now() + kHoldOffMs;
  dcomStep([&] { subRefreshFileServer(); });
  dcomStep([&] { subRefreshServers(); });
  functBindServers();
}

void frmMain::cmdServerLocal_Click() {
  if (functBindServers())
    return;
  console_.settings.serverChoiceLocal = true;
  console_.settings.localServerLabel = "Local Server";
  step([this] { subRefreshServerChoice(); });
}

void frmMain::cmdServerRemote_Click() {
  if (functBindServers())
    return;
  auto answer = services().inputBox("Enter the Corvane Servername or IP Address", "Remote Server Name",
                                    console_.settings.remoteServerName);
  const std::string name = upper(answer.value_or(""));
  if (!name.empty()) {
    console_.settings.serverChoiceLocal = false;
    console_.settings.remoteServerName = name;
  } else {
    cmdServerLocal_Click();
  }
  step([this] { subRefreshServerChoice(); });
}

// ---- Server buttons ----

void frmMain::cmdServers_Click(int index) {
  if (!functBindServers())
    return;
  auto link = rowLinks_.at(index);
  if (!link)
    return;
  const auto idx = static_cast<std::int16_t>(index);
  std::int32_t code = -1;
  try {
    code = link->GetTKSServerStatus(idx);
  } catch (const std::exception&) {
  }
  if (code == 0) {
    step([&] { link->ReqTKSServerStart(idx); });
  } else if (code == 1) {
    if (functRunningApplication() > 0) {
      box("Cannot Stop Servers while Applications are running", "Applications Are Running", MessageIcon::Information);
      return;
    }
    if (console_.settings.serverChoiceLocal) {
      const int others = functOtherClients();
      if (others == 0)
        step([&] { objTKSServerLocal->ReqTKSServerStop(idx); });
      else
        box("This Server has " + std::to_string(others) + " Client(s) connected." + CR + CR +
                "You cannot stop the servers !",
            "Cannot Stop Server", MessageIcon::Information);
    } else {
      const int host = console_.tables.servers[index].host;
      if (host == 1)
        step([&] { link->ReqTKSServerStop(idx); });
      else if (host == 2)
        box("Cannot stop TKS Servers from a Remote Client", "Cannot Stop Server", MessageIcon::Information);
    }
  }
  step([&] { subShowServerStatus(index, link->GetTKSServerStatus(idx)); });
}

}  // namespace suite::console
