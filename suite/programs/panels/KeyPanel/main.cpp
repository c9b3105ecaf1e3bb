// KeyPanel: the launcher of the soft panels. It shows a button for each panel program in its
// own folder, starts the chosen one in the current folder (which the panels share: SETS.DAT,
// keypanel.pwd) and ends; Configure lets an operator who knows the panel-configuration
// password choose the panels' sets.
#include <cstdlib>
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "suite/programs/panels/KeyPanel/MainForm.h"
#include "suite/programs/panels/core/Launcher.h"
#include "suite/programs/panels/core/StartFailure.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: KeyPanel [--screenshot FILE.png] [--dump]\n"
      "The soft panels' launcher: a button for each panel program (DestPanel, GridPanel, CopyPanel,\n"
      "TwinPanel, WidePanel, ...) that lies in its own folder; the chosen panel starts in the current\n"
      "folder and the launcher ends. Configure asks for the panel-configuration password (kept hashed\n"
      "in keypanel.pwd in the current folder; the first use sets it) and opens the panel set chooser,\n"
      "which writes SETS.DAT there. The current folder must be writable by the panel operators only.\n"
      "Exit code: 0 ended (Quit, a panel started, a set change, no active set), 1 a failure,\n"
      "2 bad arguments.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  app.setApplicationTitle(suite::panels::MainForm::kApplicationTitle);
  try {
    suite::panels::MainForm launcher({}, suite::panels::ProgramFolder(), [] { std::exit(0); });
    if (!launcher.Start())
      return 0;
    return app.run(launcher);
  } catch (const std::exception& e) {
    return suite::panels::ReportStartFailure("KeyPanel", e, nullptr);
  }
}
