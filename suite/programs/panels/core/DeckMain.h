#pragma once
// The program of a machine-control panel: its command line, the start behind the backdrop
// and the window's loop. Only the panels' main() includes it (it needs the Qt renderer).

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "platform/ui-qt/UiApplication.h"
#include "suite/programs/panels/core/DeckProgram.h"
#include "suite/programs/panels/core/Launcher.h"
#include "suite/programs/panels/core/StartFailure.h"

namespace suite::panels {

// `description` tells what the panel does, in lines that end in a newline.
template <typename Panel>
int RunDeckPanel(int argc, char** argv, const std::string& name, const std::string& description) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      "usage: " + name + " [--screenshot FILE.png] [--dump]\n" + description +
          "It lists the machines of the active set's machine-control table and polls the linked machines'\n"
          "time codes every 3 seconds. Back starts the panel launcher KeyPanel from its own folder.\n"
          "It ends when the active set starts to change, and at once when the set has no machines.\n"
          "Exit code: 0 ended (Back, a set change, no machines), 1 a failure, 2 bad arguments.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  std::unique_ptr<DeckProgram<Panel>> program;
  try {
    program = std::make_unique<DeckProgram<Panel>>(ProgramFolder(), [] { std::exit(0); });
    if (!program->Start())
      return 0;
  } catch (const std::exception& e) {
    return ReportStartFailure(name, e, program ? &program->backgnd.CommandDeck : nullptr);
  }
  try {
    return app.run(program->panel);
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace suite::panels
