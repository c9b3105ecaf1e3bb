// RouterTool: takes an input to an output on chosen levels of the panels' sets and shows
// the output's status.
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "suite/clients/RouterUtilities/StartCheck.h"
#include "suite/programs/RouterTool/CCForm.h"
#include "suite/programs/RouterTool/RouterControlForm.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: RouterTool [--screenshot FILE.png | --dump]\n"
      "Takes an input to an output on chosen levels, in the terms of the control panels' output, input\n"
      "and level sets, and shows the output's status. Runs only while an active set exists.\n"
      "Exit code: 0 success, 1 no active set or a failure, 2 usage.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  app.setApplicationTitle("RouterTool");
  if (!suite::routerutils::ActiveSetExists({suite::routertool::kProgramName,
                                            "Select an Active Set with the\r\nCommandDeck and then run RouterTool.",
                                            "No Active Set", ""}))
    return 1;
  suite::routertool::CCForm components;
  suite::routertool::RouterControlForm form(components);
  return app.run(form);
}
