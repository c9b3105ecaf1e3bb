#include "RouterControl/protocols/device/devSerialSetIO.h"

#include <cstring>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/cpInputSetImage.h"
#include "RouterControl/config/images/panels/cpLevelSetImage.h"
#include "RouterControl/config/images/panels/cpOutputSetImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/host/logLib.h"

namespace rc {

namespace {
constexpr char kDefaultCategory[] = "Default ";
}  // namespace

DevSerialSetIO::DevSerialSetIO(std::uint16_t logicalPanel)
    : DevIOInterface(logicalPanel),
      inputSets(static_cast<CpInputSetImage*>(config->GetPanelSetImage(0))),
      outputSets(static_cast<CpOutputSetImage*>(config->GetPanelSetImage(1))),
      inputs(config->GetSwitcherInputImage()) {}

std::uint16_t DevSerialSetIO::GetNoOfLogicalInputs() {
  return static_cast<std::uint16_t>(inputSets->GetNumberOfLogicalInputs(panel));
}
std::uint16_t DevSerialSetIO::GetNoOfLogicalOutputs() {
  return static_cast<std::uint16_t>(outputSets->GetNumberOfSetOutputs(panel));
}
std::uint16_t DevSerialSetIO::GetNoOfLogicalLevels() {
  return static_cast<std::uint16_t>(levelSets->GetNumberOfLogicalLevels(panel));
}
std::uint16_t DevSerialSetIO::GetRemoteLevelIndex(std::uint16_t level) {
  return levelSets->GetRemoteIndexFromLogicalLevel(panel, level);
}
std::uint16_t DevSerialSetIO::GetLogicalLevel(std::uint16_t index) {
  return levelSets->GetLogicalLevelFromRemoteIndex(panel, index);
}
std::uint16_t DevSerialSetIO::GetLogicalInput(std::uint16_t index) {
  return inputSets->GetLogicalInputFromRemoteIndex(panel, index);
}
std::uint16_t DevSerialSetIO::GetRemoteInputIndex(std::uint16_t input) {
  return inputSets->GetRemoteIndexFromLogicalInput(panel, input);
}
std::uint16_t DevSerialSetIO::GetLogicalOutput(std::uint16_t index) {
  return outputSets->GetLogicalOutputFromRemoteIndex(panel, index);
}
std::uint16_t DevSerialSetIO::GetRemoteOutputIndex(std::uint16_t output) {
  return outputSets->GetRemoteIndexFromLogicalOutput(panel, output);
}

void DevSerialSetIO::GetLogicalInputName(std::uint16_t input, char* name) {
  inputs->GetLogicalInputName(input, name);
}
void DevSerialSetIO::GetLogicalOutputName(std::uint16_t output, char* name) {
  outputs->GetLogicalOutputName(output, name);
}
void DevSerialSetIO::GetLogicalLevelName(std::uint16_t level, char* name) {
  description->GetLevelName(level, name);
}

void DevSerialSetIO::GetGangParameters(PT::GangPanelParameters& record) {
  record.panel = kNone;
  record.mask = 0;
}

void DevSerialSetIO::GetConfigParameters(PT::ConfigSetParameters& record) {
  record.levelSetCrc = levelSets->GetLevelSetCrc(panel);
  record.inputSetCrc = inputSets->GetInputSetCrc(panel);
  record.outputSetCrc = outputSets->GetOutputSetCrc(panel);
  record.sequenceCrc = spec->GetSequenceCrc(panel);
  record.overrideCrc = spec->GetOverrideCrc(panel);
}

void DevSerialSetIO::GetNoOfCategories(PT::CategorySizeParameters& record) {
  record.inputCategories = 1;
  record.outputCategories = 1;
  record.levelElements = 1;
}

void DevSerialSetIO::GetInputCategory(PT::CategoryElement& record) {
  record.count = GetNoOfLogicalInputs();
  record.first = 0;
  std::memcpy(record.name, kDefaultCategory, 8);
}

int DevSerialSetIO::GetCategoryInputElement(PT::CategoryIOElement& record) {
  record.element = record.index;
  GetLogicalInputName(GetLogicalInput(record.index), record.name);
  return 0;
}

void DevSerialSetIO::GetOutputCategory(PT::CategoryElement& record) {
  record.count = GetNoOfLogicalOutputs();
  record.first = 0;
  std::memcpy(record.name, kDefaultCategory, 8);
}

int DevSerialSetIO::GetCategoryOutputElement(PT::CategoryOutputElement& record) {
  record.element = record.index;
  GetLogicalOutputName(GetLogicalOutput(record.index), record.name);
  record.levelSet = 0;
  record.expansion = 0;
  return 0;
}

int DevSerialSetIO::GetCategoryLevelElement(PT::CategoryLevelElement& record) {
  // The level element asked for does not matter: the panel has one level list.
  const std::uint16_t count = GetNoOfLogicalLevels();
  if (count == 0) {
    return -1;
  }
  std::vector<std::uint8_t> levels(static_cast<std::size_t>(count) * 10, ' ');
  for (std::uint16_t i = 0; i < count; ++i) {
    char name[16] = {};
    GetLogicalLevelName(GetLogicalLevel(i), name);
    std::memcpy(&levels[10 * i], name, strnlen(name, 8));
  }
  return CopyLevelNames(record, levels.data(), count);
}

bool DevSerialSetIO::GetSwitchFlag(std::uint16_t level, std::uint16_t) {
  const std::uint16_t index = GetRemoteLevelIndex(level);
  return index != kNone && levelSets->GetSwitchFlag(panel, index);
}

bool DevSerialSetIO::GetBreakawayFlag(std::uint16_t level, std::uint16_t) {
  const std::uint16_t index = GetRemoteLevelIndex(level);
  return index != kNone && levelSets->GetBreakawayFlag(panel, index);
}

}  // namespace rc
