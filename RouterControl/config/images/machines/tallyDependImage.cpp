#include "RouterControl/config/images/machines/tallyDependImage.h"

namespace rc {

TallyDependImage::TallyDependImage() : ListImage({.className = "TallyDependImage"}) {
  current_->valid = true;
}

int TallyDependImage::Restore(Buffer buffer, bool verbose) {
  return RestoreList(buffer, "tal_depn", 10, 5, verbose, true);
}

void TallyDependImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  rtos::shellPrintf("KPD Dev Opto Output Relay ID Relay\n------- ---- ------ -------- -----\n");
  const auto* e = Elements<std::uint16_t>(which);
  for (unsigned long i = 0; i < Chosen(which).count; ++i, e += 5) {
    rtos::shellPrintf("%7d %4d %6d %8hd %5hd\n", e[0], e[1], e[2], static_cast<short>(e[3]), static_cast<short>(e[4]));
  }
}

}  // namespace rc
