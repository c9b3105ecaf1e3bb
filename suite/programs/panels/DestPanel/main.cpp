// DestPanel: the source/destination soft panel.
#include "suite/programs/panels/DestPanel/SPDESTForm.h"
#include "suite/programs/panels/core/PanelMain.h"

int main(int argc, char** argv) {
  return suite::panels::PanelMain<suite::panels::SPDESTForm>(
      argc, argv,
      "usage: DestPanel [--screenshot FILE.png] [--dump]\n"
      "The source/destination soft panel: chooses a destination and a source by category and entry\n"
      "and takes the source on all levels of the destination's level set at once.\n");
}
