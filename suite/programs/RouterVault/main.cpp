// RouterVault: saves the router status of every shown output and level to a router save
// file and restores a file's statuses as paced restore requests.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "platform/ui/services/UiServices.h"
#include "suite/clients/RouterUtilities/StartCheck.h"
#include "suite/programs/RouterVault/ComponentForm.h"
#include "suite/programs/RouterVault/Form1.h"
#include "suite/programs/RouterVault/ProgramVersion.h"

namespace ui = platform::ui;

int main(int argc, char** argv) {
  ui::qt::UiApplication app(argc, argv,
                            "usage: RouterVault [--screenshot FILE.png | --dump]\n"
                            "Saves the router status of the active set to a router save file (File > Save) and\n"
                            "restores a saved file to the router (File > Restore). Runs only while an active set\n"
                            "exists and ends when the set starts to change.\n"
                            "Exit code: 0 success, 1 no active set or a failure, 2 usage.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  app.setApplicationTitle("Router Save and Restore");
  if (!suite::routerutils::ActiveSetExists(
          {suite::routervault::kProgramName, "You can't run RouterVault until you have an active set.", "", ""}))
    return 1;
  suite::routervault::ComponentForm components;
  suite::routervault::Form1 form(components, suite::routervault::ProgramVersion(), [] {
    // Ends at once, without the closing steps.
    std::fflush(nullptr);
    std::_Exit(0);
  });
  return app.run(form);
}
