// LinkProbe: the diagnostic logs of the control panels' physical paths.
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "platform/ui/services/UiServices.h"
#include "suite/LinkProbe/ComServers.h"
#include "suite/LinkProbe/Strings.h"
#include "suite/LinkProbe/Windows.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: LinkProbe [LOGFILE] [--screenshot FILE.png | --dump]\n"
      "Keeps a diagnostic log per control panel: the physical path behind an output and level of\n"
      "the panel's sets, hop by hop over tie lines, as the router reports it. LOGFILE plays a saved\n"
      "report back. Runs only while an active set exists and no set change is under way.\n"
      "Exit code: 0 success, 1 no active set or a server failure, 2 usage.\n");
  if (app.arguments().size() > 1) {
    std::cerr << "LinkProbe: unexpected argument " << app.arguments()[1] << " (see --help)\n";
    return 2;
  }
  app.setApplicationTitle("LinkProbe");
  linkprobe::ReplySlot slot;
  linkprobe::ComServers servers(slot);
  linkprobe::CLinkProbeApp probe(servers, slot);
  probe.componentText = [&servers](int code) { return servers.ComponentText(code); };
  bool crcFailed = false;
  try {
    servers.ConnectServers(crcFailed);
  } catch (const linkprobe::ServerError& e) {
    if (crcFailed)
      platform::ui::services().messageBox({"Couldn't get the CRC of the active set.", "LinkProbe"});
    probe.ReportError(e, nullptr, 0);
    return 1;
  }
  try {
    if (servers.IsSetChanging()) {
      platform::ui::services().messageBox({"The configuration set is in the process of changing", "LinkProbe"});
      return 1;
    }
  } catch (const linkprobe::ServerError&) {
    return 1;
  }
  if (!probe.Start())
    return 1;
  servers.onSetChange = [&probe] { probe.SetChangeShutdown(); };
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
