// VantorMonitorFollow: follows the master-control switcher's bus sources with router
// switches to monitor banks, and previews a channel's sources.
#include <cstdlib>

#include "platform/ui-qt/UiApplication.h"
#include "suite/programs/VantorMonitorFollow/Program.h"
#include "suite/programs/VantorMonitorFollow/VMFForm.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: VantorMonitorFollow [logDB] [design-time]\n"
      "Follows the master-control switcher: while following is on, every change of a\n"
      "channel's bus sources, or of a panel's delegation, switches the router outputs of\n"
      "each enabled monitor bank that follows that channel. Needs an active set with\n"
      "master-control channels. logDB (anywhere on the command line, in any case) keeps\n"
      "the program log \"logDB.mdb\" in the current directory; design-time is accepted.\n"
      "--screenshot FILE.png and --dump draw the main window and end.\n"
      "Exit code: 0 closed, 1 no active set or a configuration that cannot be used.\n");
  app.setApplicationTitle(monitor_follow::kProgramTitle);
  auto controls = monitor_follow::SuiteControlFactory();
  monitor_follow::ProgramState state{*controls, [](int code) { std::exit(code); }};
  if (!monitor_follow::Main(state, app.arguments()))
    return 1;
  monitor_follow::VMFForm form(state);
  return app.run(form);
}
