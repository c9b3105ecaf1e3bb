// WidePanel: the full-function soft panel. It works in the current folder, which it shares
// with the panel launcher (SETS.DAT, the memory files), and starts the launcher KeyPanel
// from its own program folder when no valid set choice is remembered or on Back.
#include "suite/programs/panels/WidePanel/WidePanelStart.h"
#include "suite/programs/panels/core/PanelMain.h"

int main(int argc, char** argv) {
  using suite::panels::WidePanelProgram;
  return suite::panels::PanelMain<suite::panels::PCLEVELForm>(
      argc, argv,
      "usage: WidePanel [--screenshot FILE.png] [--dump]\n"
      "The full-function soft panel: chooses a destination and sources by category, level by level,\n"
      "with audio modes, twelve direct-take presets and four memories, and takes on the router.\n",
      WidePanelProgram::kDisplaySlots, WidePanelProgram::kStartOrder);
}
