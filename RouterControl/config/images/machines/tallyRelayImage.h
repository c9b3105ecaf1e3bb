#pragma once
// The tally relays of the set: list "tal_rely", three 16-bit fields per entry
// (keypad device, relay, input).

#include "RouterControl/config/images/engine/listImage.h"

namespace rc {

class TallyRelayImage : public ListImage {
 public:
  TallyRelayImage();

  const char* GetImageName() const override { return "Tally Relay"; }
  bool AltIsDynamicallySwappable() const override { return AltIsValid(); }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;
};

}  // namespace rc
