// LockBreaker: shows every lock and protect that the panels hold and releases those of a
// selected area.
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "platform/ui/services/UiServices.h"
#include "suite/clients/RouterUtilities/StartCheck.h"
#include "suite/programs/LockBreaker/CCForm.h"
#include "suite/programs/LockBreaker/Form1.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: LockBreaker [--screenshot FILE.png | --dump]\n"
      "Shows every router output that a panel holds locked or protected, and releases the locks and\n"
      "protects of the selected area. Runs only while an active set exists.\n"
      "Exit code: 0 success, 1 no active set or a failure, 2 usage.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  app.setApplicationTitle("LockBreaker");
  if (!suite::routerutils::ActiveSetExists({"LockBreaker", "You must have an active set before you can run LockBreaker",
                                            "", "Unable to load the CommandDeckServer: "}))
    return 1;
  suite::lockbreaker::CCForm components;
  suite::lockbreaker::Form1 form(components);
  form.on.Load.connect([&form] {
    if (form.LoadingError)
      platform::ui::services().loop().post([&form] { form.Unload(); });
  });
  return app.run(form);
}
