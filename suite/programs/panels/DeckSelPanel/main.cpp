// DeckSelPanel: the slaved machine-control panel, six machines side by side.
#include "suite/programs/panels/DeckSelPanel/mcSlavedForm.h"
#include "suite/programs/panels/core/DeckMain.h"

int main(int argc, char** argv) {
  return suite::panels::RunDeckPanel<suite::panels::mcSlavedForm>(
      argc, argv, "DeckSelPanel",
      "The slaved machine-control panel: six frames, each linked to a machine of the active set,\n"
      "with basic transport; ganged frames take one click together.\n");
}
