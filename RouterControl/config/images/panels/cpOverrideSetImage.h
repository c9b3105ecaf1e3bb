#pragma once
// The override sets of the panels: per override a mnemonic, a source (logical input)
// and a 12-byte level mask.

#include "RouterControl/config/images/panels/panelListSetImage.h"

namespace rc {

class CpOverrideSetImage : public PanelListSetImage {
 public:
  static constexpr PanelListFormat kFormat{"CpOverrideSetImage", "CpOverrideSet", false};

  CpOverrideSetImage(SwitcherCpSpecImage* spec, SwitcherDescriptionImage* description)
      : PanelListSetImage(kFormat, spec, description) {}

  unsigned long GetNumberOfOverrides(std::uint16_t cp) const { return GetNumberOfElements(cp); }
};

}  // namespace rc
