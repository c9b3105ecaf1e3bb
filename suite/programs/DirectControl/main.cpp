// DirectControl: queries and takes physical crosspoints below the logical view.
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "suite/clients/RouterUtilities/StartCheck.h"
#include "suite/programs/DirectControl/CCForm.h"
#include "suite/programs/DirectControl/DirectControlForm.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: DirectControl [--screenshot FILE.png | --dump]\n"
      "Asks for the physical input routed to a physical output of a switcher level, and takes a physical\n"
      "input to it. Runs only while an active set exists.\n"
      "Exit code: 0 success, 1 no active set or a failure, 2 usage.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  app.setApplicationTitle("DirectControl");
  if (!suite::routerutils::ActiveSetExists({"DirectControl",
                                            "You must have an active set before you can run DirectControl", "",
                                            "Unable to load the CommandDeckServer: "}))
    return 1;
  suite::directcontrol::CCForm components;
  suite::directcontrol::DirectControlForm form(components);
  return app.run(form);
}
