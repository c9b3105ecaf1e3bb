// CommandDeck: the control-center client. One instance per desktop: a second start brings
// the running window to the front.
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/CommandDeck/CommandDeckForm.h"
#include "suite/programs/CommandDeck/CommandDeckModule.h"
#include "suite/programs/CommandDeck/ServerControls.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: CommandDeck [--screenshot FILE.png] [--dump]\n"
      "The control-center client: every board of the active set with its state, up-time, checks and\n"
      "transfers; set activation, board commands, BOOTP replies and time sync, through the suite's\n"
      "servers of the installation root CORVANE_ROOT. A second start brings the running window to\n"
      "the front. Exit code: 0 when the window was closed, 1 a failure, 2 usage.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  using namespace suite::commanddeck;
  if (!CommandDeckModule::FirstInstance())
    return 0;
  ServerControls controls;
  CommandDeckForm form(controls, [] {
    suite::clientkit::frmAbout about({"CommandDeck", "Corvane control-center client", "", "6.1.1"});
    about.Show(true);
  });
  return app.run(form);
}
