// DeckPanel: the full-function machine-control panel, one machine at a time.
#include "suite/programs/panels/DeckPanel/mcFullFunctionForm.h"
#include "suite/programs/panels/core/DeckMain.h"

int main(int argc, char** argv) {
  return suite::panels::RunDeckPanel<suite::panels::mcFullFunctionForm>(
      argc, argv, "DeckPanel",
      "The full-function machine-control panel: links one machine of the active set at a time and\n"
      "drives it with the full transport, a shuttle knob, and a cue to a time code typed on its pad.\n");
}
