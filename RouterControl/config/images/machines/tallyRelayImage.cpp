#include "RouterControl/config/images/machines/tallyRelayImage.h"

namespace rc {

TallyRelayImage::TallyRelayImage() : ListImage({.className = "TallyRelayImage"}) {
  current_->valid = true;
}

int TallyRelayImage::Restore(Buffer buffer, bool verbose) {
  return RestoreList(buffer, "tal_rely", 6, 3, verbose, true);
}

void TallyRelayImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  rtos::shellPrintf("KPD Dev Relay Input\n------- ----- -----\n");
  const auto* e = Elements<std::uint16_t>(which);
  for (unsigned long i = 0; i < Chosen(which).count; ++i, e += 3) {
    rtos::shellPrintf("%7d %5d %5d\n", e[0], e[1], e[2]);
  }
}

}  // namespace rc
