#include "suite/programs/CommandDeck/CommandDeckModule.h"

#include <iostream>

#include "platform/com/activation/Presence.h"

namespace suite::commanddeck::CommandDeckModule {

bool FirstInstance() {
  using platform::com::ProgramWindows;
  std::optional<platform::com::RunningProgram> running;
  try {
    running = ProgramWindows::PreviousInstance(kProgramName);
  } catch (const std::exception& e) {
    // Without the run directory no instance can be found: this one runs.
    std::cerr << kProgramName << ": cannot look for a running instance: " << e.what() << '\n';
    return true;
  }
  if (!running)
    return true;
  for (const auto& w : running->windows) {
    if (w.caption == kMainCaption) {
      ProgramWindows::BringToFront({running->pid, running->programName, w});
      break;
    }
  }
  return false;
}

}  // namespace suite::commanddeck::CommandDeckModule
