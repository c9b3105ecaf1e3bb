// SetInfo: the configuration sets every control processor on the control network holds,
// and the upload of a board's set archives. One window on a desktop: a second start brings
// the running window to the front.
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/SetInfo/ServerControls.h"
#include "suite/programs/SetInfo/Startup.h"
#include "suite/programs/SetInfo/frmSetInfo.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: SetInfo [--screenshot FILE.png] [--dump]\n"
      "The configuration sets that every control processor on the control network holds (a request\n"
      "to UDP port 9381), boards waiting for a reboot marked, and the upload of the selected board's\n"
      "active and previous set archives into logdata/ of the installation root CORVANE_ROOT.\n"
      "A window \"KX-7000 Configuration Information\" already open is brought to the front instead.\n"
      "Exit code: 0 when the window was closed, 1 a failure, 2 usage.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  using namespace suite::setinfo;
  if (Startup::IsAlreadyRunning())
    return 0;
  ServerControls controls;
  frmSetInfo form(controls, [] {
    suite::clientkit::frmAbout about({"SetInfo", "Corvane configuration information", "", "6.1.1"});
    about.Show(true);
  });
  return app.run(form);
}
