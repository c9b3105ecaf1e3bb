#pragma once
// The output sets of the serial panels: one logical output per button position.

#include "RouterControl/config/images/panels/panelSetImage.h"

namespace rc {

class CpOutputSetImage : public PanelSetImage {
 public:
  static constexpr PanelSetFormat kFormat{"CpOutputSetImage", "CpOutputSet", PanelSetFormat::SERIAL, true, true};

  explicit CpOutputSetImage(SwitcherCpSpecImage* spec, SerialProtocolImage* protocols = nullptr)
      : PanelSetImage(kFormat, spec, protocols) {}

  unsigned long GetNumberOfSetOutputs(std::uint16_t cp) const { return GetNumberOfEntries(cp); }
  std::uint16_t GetLogicalOutputFromRemoteIndex(std::uint16_t cp, std::uint16_t i) const { return GetLogicalFromIndex(cp, i); }
  std::uint16_t GetRemoteIndexFromLogicalOutput(std::uint16_t cp, std::uint16_t out) const { return GetIndexFromLogical(cp, out); }
  std::uint32_t GetOutputSetCrc(std::uint16_t cp) const { return GetSetCrc(cp); }
};

}  // namespace rc
