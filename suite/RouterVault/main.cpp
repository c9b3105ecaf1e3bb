// RouterVault: saves the router status of every shown output and level to a router save
// file and restores a file's statuses as paced restore requests.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "platform/ui/services/UiServices.h"
#include "suite/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/RouterVault/ComponentForm.h"
#include "suite/RouterVault/Form1.h"
#include "suite/RouterVault/ProgramVersion.h"
#include "suite/clientkit/AutomationError.h"

namespace ui = platform::ui;

int main(int argc, char** argv) {
  ui::qt::UiApplication app(argc, argv,
                            "usage: RouterVault [--screenshot FILE.png | --dump]\n"
                            "Saves the router status of the active set to a router save file (File > Save) and\n"
                            "restores a saved file to the router (File > Restore). Runs only while an active set\n"
                            "exists and ends when the set starts to change.\n"
                            "Exit code: 0 success, 1 no active set or a failure, 2 usage.\n");
  if (!app.arguments().empty()) {
    std::cerr << "RouterVault: unexpected argument " << app.arguments().front() << " (see --help)\n";
    return 2;
  }
  app.setTitle("Router Save and Restore");
  auto say = [](const std::string& text) {
    ui::services().messageBox({text, suite::routervault::kProgramName, ui::Buttons::Ok, ui::MessageIcon::None, 0});
  };
  try {
    suite::commanddeckctl::CommandDeckCtl check;
    if (!check.ActiveSetExists()) {
      std::cerr << "RouterVault: no active set\n";
      say("You can't run RouterVault until you have an active set.");
      return 1;
    }
  } catch (const suite::clientkit::AutomationError& e) {
    std::cerr << "RouterVault: " << e.what() << '\n';
    say("Can't get information about the active set.  Aborting...");
    return 1;
  }
  suite::routervault::ComponentForm components;
  suite::routervault::Form1 form(components, suite::routervault::ProgramVersion(), [] {
    // Ends at once, without the closing steps.
    std::fflush(nullptr);
    std::_Exit(0);
  });
  return app.run(form);
}
