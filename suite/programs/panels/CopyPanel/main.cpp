// CopyPanel: the dubs soft panel.
#include "suite/programs/panels/CopyPanel/SPCopyForm.h"
#include "suite/programs/panels/core/PanelMain.h"

int main(int argc, char** argv) {
  return suite::panels::PanelMain<suite::panels::SPCopyForm>(
      argc, argv,
      "usage: CopyPanel [--screenshot FILE.png] [--dump]\n"
      "The dubs soft panel: routes one source to a list of destinations (the dubs) at one Take,\n"
      "each on all levels of its own level set.\n");
}
