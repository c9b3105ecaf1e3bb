#pragma once
// The input sets of the _8 panels: a category table, then named buttons (names stored pairwise exchanged).

#include "RouterControl/config/images/panels/panelSetImage.h"

namespace rc {

class CpInput_8_SetImage : public PanelSetImage {
 public:
  static constexpr PanelSetFormat kFormat{"CpInput_8_SetImage", "CpInput_8_Set", PanelSetFormat::EIGHT, false, true};

  explicit CpInput_8_SetImage(SwitcherCpSpecImage* spec, SerialProtocolImage* protocols = nullptr)
      : PanelSetImage(kFormat, spec, protocols) {}

  unsigned long GetNumberOfSetInputs(std::uint16_t cp) const { return GetNumberOfEntries(cp); }
  void GetInputName(std::uint16_t cp, std::uint16_t in, char* buf) const { GetNameOfLogical(cp, in, buf); }
  std::uint16_t GetLogicalInputFromIndex(std::uint16_t cp, std::uint16_t i) const { return GetLogicalFromIndex(cp, i); }
  std::uint16_t GetIndexFromLogInput(std::uint16_t cp, std::uint16_t in) const { return GetIndexFromLogical(cp, in); }
  int GetInputElement(std::uint16_t cp, std::uint16_t i, std::uint16_t& word) const { return GetEntryWord(cp, i, word); }
};

}  // namespace rc
