#pragma once
// The output sets of the Cp7100 panels: named buttons, each with its level set, flags and expansion button; ganged like the input sets.

#include "RouterControl/config/images/panels/panelSetImage.h"

namespace rc {

class Cp7100OutputSetImage : public PanelSetImage {
 public:
  static constexpr PanelSetFormat kFormat{"Cp7100OutputSetImage", "Cp7100OutputSet", PanelSetFormat::CP7100, true, true};

  explicit Cp7100OutputSetImage(SwitcherCpSpecImage* spec, SerialProtocolImage* protocols = nullptr)
      : PanelSetImage(kFormat, spec, protocols) {}

  unsigned long GetNumberOfSetOutputs(std::uint16_t cp) const { return GetNumberOfEntries(cp); }
  void GetOutputName(std::uint16_t cp, std::uint16_t out, char* buf) const { GetNameOfLogical(cp, out, buf); }
  void GetOutputNameByIndex(std::uint16_t cp, std::uint16_t i, char* buf) const { GetNameByIndex(cp, i, buf); }
  std::uint16_t GetLogOutputFromIndex(std::uint16_t cp, std::uint16_t i) const { return GetLogicalFromIndex(cp, i); }
  std::uint16_t GetIndexFromLogOutput(std::uint16_t cp, std::uint16_t out) const { return GetIndexFromLogical(cp, out); }
  unsigned long GetNoOfLogLevelsWO(std::uint16_t cp, std::uint16_t i) const { return GetNoOfLogLevels(cp, i); }
  std::uint16_t GetLogLevelFromIndexWO(std::uint16_t cp, std::uint16_t level, std::uint16_t i) const { return GetLogLevel(cp, level, i); }
  int GetOutputElement(std::uint16_t cp, std::uint16_t i, std::uint16_t& word) const { return GetEntryWord(cp, i, word); }
  std::uint32_t GetOutputSetCrc(std::uint16_t cp) const { return GetSetCrc(cp); }
};

}  // namespace rc
