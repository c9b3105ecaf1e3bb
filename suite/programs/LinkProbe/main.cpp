// LinkProbe: the diagnostic logs of the control panels' physical paths.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "platform/ui-qt/UiApplication.h"
#include "platform/ui/services/UiServices.h"
#include "suite/programs/LinkProbe/ComServers.h"
#include "suite/programs/LinkProbe/LpuFile.h"
#include "suite/programs/LinkProbe/Strings.h"
#include "suite/programs/LinkProbe/Windows.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: LinkProbe [LOGFILE] [--screenshot FILE.png | --dump]\n"
      "Keeps a diagnostic log per control panel: the physical path behind an output and level of\n"
      "the panel's sets, hop by hop over tie lines, as the router reports it. LOGFILE plays a saved\n"
      "report back. Runs only while an active set exists and no set change is under way.\n"
      "Exit code: 0 success, 1 no active set or a server failure, 2 usage.\n");
  if (app.arguments().size() > 1)
    return app.usageError("unexpected argument " + app.arguments()[1]);
  app.setApplicationTitle("LinkProbe");
  linkprobe::ReplySlot slot;
  linkprobe::ComServers servers(slot);
  linkprobe::CLinkProbeApp probe(servers, slot);
  // Where no one could answer a box (the offscreen renderer without --screenshot), a failed
  // start is only the error line on standard error and the exit code.
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const bool attended = qpa == nullptr || std::string(qpa) != "offscreen";
  probe.showErrorBoxes = attended;
  const auto startError = [&](const std::string& text) {
    std::cerr << "LinkProbe: " << text << '\n';
    if (attended)
      platform::ui::services().messageBox({text, "LinkProbe"});
  };
  bool crcFailed = false;
  try {
    servers.ConnectServers(crcFailed);
  } catch (const linkprobe::ServerError& e) {
    if (crcFailed)
      startError("Couldn't get the CRC of the active set.");
    probe.ReportError(e, nullptr, 0);
    return 1;
  }
  try {
    if (servers.IsSetChanging()) {
      startError("The configuration set is in the process of changing");
      return 1;
    }
  } catch (const linkprobe::ServerError& e) {
    probe.ReportError(e, nullptr, 0);
    return 1;
  }
  if (!probe.Start())
    return 1;
  probe.showErrorBoxes = true;
  servers.onSetChange = [&probe] { probe.SetChangeShutdown(); };
  probe.activeSetCrc = servers.ActiveSetCrc();
  probe.openRemapTable = linkprobe::ServerRemapTables(
      servers.FileAccess(), [&probe](const linkprobe::ServerError& e) { probe.ReportError(e, __FILE__, __LINE__); });
  probe.frame.on.Load.connect([&] {
    if (!app.arguments().empty()) {
      const std::string path = app.arguments().front();
      probe.OpenDocument(path);
    }
  });
  const int code = app.run(probe.frame);
  probe.views.clear();
  servers.ReleaseServers();
  return code;
}
