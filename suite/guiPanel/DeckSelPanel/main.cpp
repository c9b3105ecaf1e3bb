// DeckSelPanel: the slaved machine-control panel, six machines side by side.
#include <cstdlib>
#include <iostream>

#include "platform/ui-qt/UiApplication.h"
#include "suite/guiPanel/DeckSelPanel/mcSlavedForm.h"
#include "suite/guiPanel/core/DeckProgram.h"
#include "suite/guiPanel/core/Launcher.h"

int main(int argc, char** argv) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: DeckSelPanel [--screenshot FILE.png] [--dump]\n"
      "The slaved machine-control panel: six frames, each linked to a machine of the active set,\n"
      "with basic transport; ganged frames take one click together.\n"
      "It lists the machines of the active set's machine-control table and polls the linked machines'\n"
      "time codes every 3 seconds. Back starts the panel launcher KeyPanel from its own folder.\n"
      "It ends when the active set starts to change, and at once when the set has no machines.\n"
      "Exit code: 0 ended (Back, a set change, no machines), 1 a failure.\n");
  if (!app.arguments().empty()) {
    std::cerr << "DeckSelPanel: no arguments are taken (see --help)\n";
    return 2;
  }
  try {
    suite::panels::DeckProgram<suite::panels::mcSlavedForm> program(suite::panels::ProgramFolder(),
                                                                    [] { std::exit(0); });
    if (!program.Start())
      return 0;
    return app.run(program.panel);
  } catch (const std::exception& e) {
    std::cerr << "DeckSelPanel: " << e.what() << "\n";
    return 1;
  }
}
