// WidePanel: the full-function soft panel. It works in the current folder, which it shares
// with the panel launcher (SETS.DAT, the memory files), and starts the launcher KeyPanel
// from its own program folder when no valid set choice is remembered or on Back.
#include <cstdlib>
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "suite/clientkit/AutomationError.h"
#include "suite/guiPanel/WidePanel/WidePanelStart.h"
#include "suite/guiPanel/core/Launcher.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: WidePanel [--screenshot FILE.png] [--dump]\n"
      "The full-function soft panel: chooses a destination and sources by category, level by level,\n"
      "with audio modes, twelve direct-take presets and four memories, and takes on the router.\n"
      "It reads the set choice from SETS.DAT in the current folder; without a valid choice it starts\n"
      "the panel launcher KeyPanel from its own folder and ends. It ends when the active set changes.\n"
      "Exit code: 0 ended (Back, a set change, or handed to the launcher), 1 a failure.\n");
  if (!app.arguments().empty()) {
    std::cerr << "WidePanel: no arguments are taken (see --help)\n";
    return 2;
  }
  try {
    suite::panels::WidePanelProgram program({}, suite::panels::ProgramFolder(), [] { std::exit(0); });
    if (!program.Start())
      return 0;
    return app.run(program.panel);
  } catch (const std::exception& e) {
    std::cerr << "WidePanel: " << e.what() << "\n";
    return 1;
  }
}
