// RemoteConfig (TKS Setup): decides where this PC's configuration, control-center and TFTP
// servers run and which network card carries the control network's multicast traffic.
#include <iostream>

#include "platform/com/activation/Presence.h"
#include "platform/ui-qt/UiApplication.h"
#include "suite/programs/RemoteConfig/RemoteConfigForm.h"

namespace {

// Whether this is the only copy; a second one raises the first's window.
bool FirstInstance() {
  using platform::com::ProgramWindows;
  std::optional<platform::com::RunningProgram> running;
  try {
    running = ProgramWindows::PreviousInstance("RemoteConfig");
  } catch (const std::exception& e) {
    std::cerr << "RemoteConfig: cannot look for a running instance: " << e.what() << '\n';
    return true;
  }
  if (!running)
    return true;
  for (const auto& w : running->windows)
    if (w.caption == suite::remoteconfig::kMainCaption) {
      ProgramWindows::BringToFront({running->pid, running->programName, w});
      break;
    }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: RemoteConfig [--screenshot FILE.png | --dump]\n"
      "TKS Setup: places this PC's configuration, control-center and TFTP servers on this PC (the\n"
      "file server) or on a remote file server, picks the network card for the control network's\n"
      "multicast traffic and tests the configuration server. A second start raises the first.\n"
      "Exit code: 0 success, 1 a failure, 2 usage.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  if (!FirstInstance())
    return 0;
  // The component layer needs no process-wide security call: its transport checks its peers.
  suite::remotesetup::CRemoteSetupCtlCtrl control;
  suite::remoteconfig::RemoteConfigForm form(control);
  return app.run(form);
}
