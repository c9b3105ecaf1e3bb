// The editor's targets run their code under a scripted UI of the process's own, with
// the process's own settings so that the trace stays off.
#pragma once

#include <cstdlib>

#include "fuzz/fuzzCheck.h"
#include "platform/ui/services/ScriptedUi.h"

namespace fuzz {

struct ScriptedUiProcess {
  ScriptedUiProcess() { ::setenv("CORVANE_ROOT", ProcessFolder().c_str(), 1); }
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
};

}  // namespace fuzz
