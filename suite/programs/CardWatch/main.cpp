// CardWatch: the board status display of the active set's control processors, with the
// code and configuration checks and an alarm while any board is bad.
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/CardWatch/Form1.h"
#include "suite/programs/CardWatch/ServerControls.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: CardWatch [--screenshot FILE.png] [--dump]\n"
      "The board status display: every board of the active set with what its control processor\n"
      "reports, its code checked against the known application images and its configuration\n"
      "against the active set, beeping while any board is bad, through the suite's servers of the\n"
      "installation root CORVANE_ROOT. Ends when the active set starts to change.\n"
      "A board that falls silent (killed, or cut off the network) keeps its last state until the\n"
      "board status server's watch, which looks for every board's hallos each 20 s, has missed them\n"
      "for a whole round: after 20 to 40 s of silence it shows Inactive, in red, and the alarm beeps.\n"
      "Exit code: 0 when the window was closed or the program ended at its start, 1 a failure,\n"
      "2 usage.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  using namespace suite::cardwatch;
  app.setApplicationTitle(kCaption);
  ServerControls controls;
  if (!Module1::Main(controls))
    return 0;
  Form1 form(controls, [] {
    suite::clientkit::frmAbout about({"CardWatch", "Corvane board status display", "", "6.1.1"});
    about.Show(true);
  });
  if (!form.Start())
    return 0;
  return app.run(form);
}
