#pragma once
// The input sets of the serial panels: one logical input per button position.

#include "RouterControl/config/images/panels/panelSetImage.h"

namespace rc {

class CpInputSetImage : public PanelSetImage {
 public:
  static constexpr PanelSetFormat kFormat{"CpInputSetImage", "CpInputSet", PanelSetFormat::SERIAL, false, true};

  explicit CpInputSetImage(SwitcherCpSpecImage* spec, SerialProtocolImage* protocols = nullptr)
      : PanelSetImage(kFormat, spec, protocols) {}

  unsigned long GetNumberOfLogicalInputs(std::uint16_t cp) const { return GetNumberOfEntries(cp); }
  std::uint16_t GetLogicalInputFromRemoteIndex(std::uint16_t cp, std::uint16_t i) const { return GetLogicalFromIndex(cp, i); }
  std::uint16_t GetRemoteIndexFromLogicalInput(std::uint16_t cp, std::uint16_t in) const { return GetIndexFromLogical(cp, in); }
  std::uint32_t GetInputSetCrc(std::uint16_t cp) const { return GetSetCrc(cp); }
};

}  // namespace rc
