// ExpertSetup: places each suite server of this PC on its own, here or on a remote PC.
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "suite/programs/ExpertSetup/ExpertSetupForm.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: ExpertSetup [--screenshot FILE.png | --dump]\n"
      "Advanced TKS Configuration: shows where each suite server of this PC runs and moves the\n"
      "selected servers to a remote PC's address or back to this PC.\n"
      "Exit code: 0 success, 1 a failure, 2 usage.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  suite::remotesetup::CRemoteSetupCtlCtrl control;
  suite::expertsetup::ExpertSetupForm form(control);
  return app.run(form);
}
