// GridPanel: the X-Y soft panel.
#include "suite/programs/panels/GridPanel/SPGridForm.h"
#include "suite/programs/panels/core/PanelMain.h"

int main(int argc, char** argv) {
  return suite::panels::PanelMain<suite::panels::SPGridForm>(
      argc, argv,
      "usage: GridPanel [--screenshot FILE.png] [--dump]\n"
      "The X-Y soft panel: chooses a destination and a source by category pages and takes the source\n"
      "on all levels of the destination's level set; a second Take switches back.\n",
      suite::panels::SPGridForm::kPage);
}
