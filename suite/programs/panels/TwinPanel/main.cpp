// TwinPanel: the salvo soft panel.
#include "suite/programs/panels/TwinPanel/SPTwinForm.h"
#include "suite/programs/panels/core/PanelMain.h"

int main(int argc, char** argv) {
  return suite::panels::PanelMain<suite::panels::SPTwinForm>(
      argc, argv,
      "usage: TwinPanel [--screenshot FILE.png] [--dump]\n"
      "The salvo soft panel: takes one source to many destinations, or a salvo list of destination\n"
      "and source pairs at once, each on all levels of the destination's level set, and keeps four\n"
      "salvo memories in SALVOMEM.DAT in the current folder.\n");
}
