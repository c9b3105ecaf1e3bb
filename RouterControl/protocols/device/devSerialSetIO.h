#pragma once
// Set access of a panel with the generic serial sets: its input, output and level set
// images; names from the system-wide tables; one input category, one output category and
// one level element ("Default "); one level list for all outputs.

#include "RouterControl/protocols/device/devIOInterface.h"

namespace rc {

class CpInputSetImage;
class CpOutputSetImage;
class SwitcherInputImage;

class DevSerialSetIO : public DevIOInterface {
 public:
  explicit DevSerialSetIO(std::uint16_t logicalPanel);

  std::uint16_t GetNoOfLogicalInputs() override;
  std::uint16_t GetNoOfLogicalOutputs() override;
  std::uint16_t GetNoOfLogicalLevels() override;
  std::uint16_t GetRemoteLevelIndex(std::uint16_t level) override;
  std::uint16_t GetLogicalLevel(std::uint16_t index) override;
  std::uint16_t GetLogicalInput(std::uint16_t index) override;
  std::uint16_t GetRemoteInputIndex(std::uint16_t input) override;
  std::uint16_t GetLogicalOutput(std::uint16_t index) override;
  std::uint16_t GetRemoteOutputIndex(std::uint16_t output) override;
  std::uint16_t GetRemoteOutputIndexSearch(std::uint16_t output) override { return GetRemoteOutputIndex(output); }
  void GetLogicalInputName(std::uint16_t input, char* name) override;
  void GetLogicalOutputName(std::uint16_t output, char* name) override;
  void GetLogicalLevelName(std::uint16_t level, char* name) override;
  void GetButtonConfig(PT::ButtonConfigElement&) override {}
  void GetNumberOfButtons(std::uint16_t& count) override { count = 0; }
  void GetGangParameters(PT::GangPanelParameters& record) override;
  void GetExpansionButton(PT::ExpansionButton& record) override { record.button = kNone; }
  void GetConfigParameters(PT::ConfigSetParameters& record) override;
  void GetNoOfCategories(PT::CategorySizeParameters& record) override;
  void GetInputCategory(PT::CategoryElement& record) override;
  int GetCategoryInputElement(PT::CategoryIOElement& record) override;
  void GetOutputCategory(PT::CategoryElement& record) override;
  int GetCategoryOutputElement(PT::CategoryOutputElement& record) override;
  void GetNoOfLevelElements(unsigned long& count) override { count = 1; }
  int GetCategoryLevelElement(PT::CategoryLevelElement& record) override;
  // The one level list serves every output: the output arguments are ignored.
  std::uint16_t GetLogicalLevelWO(std::uint16_t levelIndex, std::uint16_t) override {
    return GetLogicalLevel(levelIndex);
  }
  std::uint16_t GetRemoteLevelIndexWO(std::uint16_t level, std::uint16_t) override {
    return GetRemoteLevelIndex(level);
  }
  std::uint16_t GetRemoteLevelIndexWDI(std::uint16_t level, std::uint16_t) override {
    return GetRemoteLevelIndex(level);
  }
  std::uint16_t GetNoOfLogLevelsWO(std::uint16_t) override { return GetNoOfLogicalLevels(); }
  bool GetSwitchFlag(std::uint16_t level, std::uint16_t output) override;
  bool GetBreakawayFlag(std::uint16_t level, std::uint16_t output) override;

 private:
  CpInputSetImage* inputSets;
  CpOutputSetImage* outputSets;
  SwitcherInputImage* inputs;
};

}  // namespace rc
