// TKS_Console: the operator's console of the network suite. It shows the suite's servers and
// client programs with their states, connects to the suite server of this PC or of the file
// server, starts and stops servers and launches the client programs.
#include <iostream>

#include "platform/com/common/Delivery.h"
#include "platform/ui-qt/UiApplication.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/ControlHost.h"
#include "suite/programs/TKSConsole/frmMain.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: TKS_Console [--screenshot FILE.png] [--dump]\n"
      "The console of the network suite, on the installation root CORVANE_ROOT: the suite's servers\n"
      "and client programs with their states; connects to the suite server of this PC or of the\n"
      "file server, starts and stops servers and launches the client programs.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  // The suite server's events run on the window's loop from the first connection on.
  suite::clientkit::LoopDelivery delivery(platform::ui::services().loop());
  platform::com::setDelivery(&delivery);
  suite::console::Console console;
  console.programPath = std::filesystem::canonical("/proc/self/exe");
  auto window = suite::console::StartConsole(console, suite::console::ProgramHooks());
  if (!window)
    return 0;
  const int code = app.run(*window);
  window->Form_Terminate();
  window.reset();
  platform::com::setDelivery(nullptr);
  return code;
}
