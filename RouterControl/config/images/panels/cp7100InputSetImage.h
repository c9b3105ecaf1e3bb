#pragma once
// The input sets of the Cp7100 panels: a category table, then named buttons; a panel may share the set of a main panel (ganging).

#include "RouterControl/config/images/panels/panelSetImage.h"

namespace rc {

class Cp7100InputSetImage : public PanelSetImage {
 public:
  static constexpr PanelSetFormat kFormat{"Cp7100InputSetImage", "Cp7100InputSet", PanelSetFormat::CP7100, false, true};

  explicit Cp7100InputSetImage(SwitcherCpSpecImage* spec, SerialProtocolImage* protocols = nullptr)
      : PanelSetImage(kFormat, spec, protocols) {}

  unsigned long GetNumberOfSetInputs(std::uint16_t cp) const { return GetNumberOfEntries(cp); }
  void GetInputName(std::uint16_t cp, std::uint16_t in, char* buf) const { GetNameOfLogical(cp, in, buf); }
  std::uint16_t GetLogicalInputFromIndex(std::uint16_t cp, std::uint16_t i) const { return GetLogicalFromIndex(cp, i); }
  std::uint16_t GetIndexFromLogInput(std::uint16_t cp, std::uint16_t in) const { return GetIndexFromLogical(cp, in); }
  int GetInputElement(std::uint16_t cp, std::uint16_t i, std::uint16_t& word) const { return GetEntryWord(cp, i, word); }
  std::uint32_t GetInputSetCrc(std::uint16_t cp) const { return GetSetCrc(cp); }
};

}  // namespace rc
