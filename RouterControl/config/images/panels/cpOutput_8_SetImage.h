#pragma once
// The output sets of the _8 panels: named buttons, each with its level set ("<set>.lst").

#include "RouterControl/config/images/panels/panelSetImage.h"

namespace rc {

class CpOutput_8_SetImage : public PanelSetImage {
 public:
  static constexpr PanelSetFormat kFormat{"CpOutput_8_SetImage", "CpOutput_8_Set", PanelSetFormat::EIGHT, true, true};

  explicit CpOutput_8_SetImage(SwitcherCpSpecImage* spec, SerialProtocolImage* protocols = nullptr)
      : PanelSetImage(kFormat, spec, protocols) {}

  unsigned long GetNumberOfSetOutputs(std::uint16_t cp) const { return GetNumberOfEntries(cp); }
  void GetOutputName(std::uint16_t cp, std::uint16_t out, char* buf) const { GetNameOfLogical(cp, out, buf); }
  std::uint16_t GetLogOutputFromIndex(std::uint16_t cp, std::uint16_t i) const { return GetLogicalFromIndex(cp, i); }
  std::uint16_t GetIndexFromLogOutput(std::uint16_t cp, std::uint16_t out) const { return GetIndexFromLogical(cp, out); }
  std::uint16_t GetLogLevelFromIndex(std::uint16_t cp, std::uint16_t i) const { return GetLogLevel(cp, 0, i); }
  int GetOutputElement(std::uint16_t cp, std::uint16_t i, std::uint16_t& word) const { return GetEntryWord(cp, i, word); }
};

}  // namespace rc
