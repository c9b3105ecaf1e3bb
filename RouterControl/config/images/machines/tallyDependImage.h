#pragma once
// The tally dependencies of the set: list "tal_depn", five 16-bit fields per entry
// (keypad device, opto, output, relay id, relay).

#include "RouterControl/config/images/engine/listImage.h"

namespace rc {

class TallyDependImage : public ListImage {
 public:
  TallyDependImage();

  const char* GetImageName() const override { return "Tally Depend"; }
  bool AltIsDynamicallySwappable() const override { return AltIsValid(); }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;
};

}  // namespace rc
