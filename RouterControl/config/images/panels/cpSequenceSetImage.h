#pragma once
// The sequence sets of the panels: per sequence a mnemonic, a number of takes and 25
// takes, each a source, a destination and a 12-byte level mask.

#include "RouterControl/config/images/panels/panelListSetImage.h"

namespace rc {

class CpSequenceSetImage : public PanelListSetImage {
 public:
  static constexpr PanelListFormat kFormat{"CpSequenceSetImage", "CpSequenceSet", true};

  CpSequenceSetImage(SwitcherCpSpecImage* spec, SwitcherDescriptionImage* description)
      : PanelListSetImage(kFormat, spec, description) {}

  unsigned long GetNumberOfSequences(std::uint16_t cp) const { return GetNumberOfElements(cp); }
};

}  // namespace rc
