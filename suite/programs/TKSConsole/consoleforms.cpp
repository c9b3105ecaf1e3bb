// consoleforms: shows one of the suite console's forms by name, for a look and for pictures.
#include <iostream>
#include <memory>

#include "platform/ui-qt/UiApplication.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/TKSConsole/Folders.h"
#include "suite/programs/TKSConsole/frmIPAddress.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(argc, argv,
                                      "usage: consoleforms [--screenshot FILE.png] [--dump] FORM\n"
                                      "Shows one form of the suite console: frmIPAddress (the network settings\n"
                                      "of this PC, from the installation root CORVANE_ROOT) or frmAbout.\n");
  if (app.arguments().size() != 1)
    return app.usageError("name one form (frmIPAddress or frmAbout)");
  const std::string name = app.arguments().front();
  std::unique_ptr<platform::ui::Form> form;
  if (name == "frmIPAddress")
    form = std::make_unique<suite::console::frmIPAddress>(suite::console::functProductFolder());
  else if (name == "frmAbout")
    form = std::make_unique<suite::clientkit::frmAbout>(
        suite::clientkit::ProgramIdentity{"TKS Console", "TKS Control Console", "", "6.0.0"});
  if (!form)
    return app.usageError("no form named \"" + name + "\" (frmIPAddress or frmAbout)");
  return app.run(*form);
}
