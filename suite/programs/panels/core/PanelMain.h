#pragma once
// The entry of a router soft panel program: the usage, no arguments, the panel's start, and
// its window run until Back or a set change ends it.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "platform/ui-qt/UiApplication.h"
#include "suite/programs/panels/core/PanelWindow.h"
#include "suite/programs/panels/core/StartFailure.h"

namespace suite::panels {

template <class W>
int PanelMain(int argc, char** argv, const std::string& usage, std::int16_t displaySlots = 0,
              PanelStartOrder order = {}) {
  platform::ui::qt::UiApplication app(
      argc, argv,
      usage +
          "It reads the set choice from SETS.DAT in the current folder, which it shares with the\n"
          "panel launcher; without a valid choice it starts the launcher KeyPanel from its own folder\n"
          "and ends. Back starts the launcher the same way. It ends when the active set changes.\n"
          "Exit code: 0 ended (Back, a set change, or handed to the launcher), 1 a failure,\n"
          "2 bad arguments.\n");
  if (!app.arguments().empty())
    return app.usageError("unexpected argument " + app.arguments().front());
  std::unique_ptr<PanelProgram<W>> program;
  try {
    program = std::make_unique<PanelProgram<W>>(
        std::filesystem::path{}, ProgramFolder(), [] { std::exit(0); }, displaySlots, order);
    if (!program->Start(!app.unattended())) {
      if (!app.unattended())
        return 0;
      std::cerr << W::kTitle << ": no panel set chosen (SETS.DAT)\n";
      return 1;
    }
  } catch (const std::exception& e) {
    return ReportStartFailure(W::kTitle, e, program ? &program->backgnd.CommandDeck : nullptr);
  }
  try {
    return app.run(program->panel);
  } catch (const std::exception& e) {
    std::cerr << W::kTitle << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace suite::panels
