#include "RouterControl/protocols/device/devCp8SetIO.h"

#include <cstring>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/cp7100InputSetImage.h"
#include "RouterControl/config/images/panels/cp7100OutputSetImage.h"
#include "RouterControl/config/images/panels/cpLevelSetImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"

namespace rc {

namespace {

// The name of a 10-byte level element: 8 characters, terminated.
void LevelName(const std::uint8_t* element, char* name) {
  std::memcpy(name, element, 8);
  name[8] = '\0';
}

}  // namespace

DevCp8SetIO::DevCp8SetIO(std::uint16_t logicalPanel)
    : DevIOInterface(logicalPanel),
      inputSets(static_cast<Cp7100InputSetImage*>(config->GetPanelSetImage(4))),
      outputSets(static_cast<Cp7100OutputSetImage*>(config->GetPanelSetImage(5))) {}

std::uint16_t DevCp8SetIO::GetNoOfLogicalInputs() {
  return static_cast<std::uint16_t>(inputSets->GetNumberOfSetInputs(panel));
}
std::uint16_t DevCp8SetIO::GetNoOfLogicalOutputs() {
  return static_cast<std::uint16_t>(outputSets->GetNumberOfSetOutputs(panel));
}
std::uint16_t DevCp8SetIO::GetNoOfLogicalLevels() {
  return static_cast<std::uint16_t>(outputSets->GetNoOfLevelsMain(panel));
}
std::uint16_t DevCp8SetIO::GetRemoteLevelIndex(std::uint16_t level) {
  const std::uint16_t count = GetNoOfLogicalLevels();
  for (std::uint16_t i = 0; i < count; ++i) {
    if (outputSets->GetLogicalLevelFromIndexMain(panel, i) == level)
      return i;
  }
  return kNone;
}
std::uint16_t DevCp8SetIO::GetLogicalLevel(std::uint16_t index) {
  return outputSets->GetLogicalLevelFromIndexMain(panel, index);
}
std::uint16_t DevCp8SetIO::GetLogicalInput(std::uint16_t index) {
  return inputSets->GetLogicalInputFromIndex(panel, index);
}
std::uint16_t DevCp8SetIO::GetRemoteInputIndex(std::uint16_t input) {
  return inputSets->GetIndexFromLogInput(panel, input);
}
std::uint16_t DevCp8SetIO::GetLogicalOutput(std::uint16_t index) {
  return outputSets->GetLogOutputFromIndex(panel, index);
}
std::uint16_t DevCp8SetIO::GetRemoteOutputIndex(std::uint16_t output) {
  return outputSets->GetIndexFromLogOutput(panel, output);
}
std::uint16_t DevCp8SetIO::GetRemoteOutputIndexSearch(std::uint16_t output) {
  const std::uint16_t count = GetNoOfLogicalOutputs();
  for (std::uint16_t i = 0; i < count; ++i) {
    if (outputSets->GetLogOutputFromIndex(panel, i) == output)
      return i;
  }
  return kNone;
}

void DevCp8SetIO::GetLogicalInputName(std::uint16_t input, char* name) {
  inputSets->GetInputName(panel, input, name);
}
void DevCp8SetIO::GetLogicalOutputName(std::uint16_t output, char* name) {
  outputSets->GetOutputName(panel, output, name);
}
void DevCp8SetIO::GetLogicalLevelName(std::uint16_t level, char* name) {
  name[0] = '\0';
  const PanelButtonLevels* main = outputSets->GetMainLevels(panel);
  const std::uint16_t index = GetRemoteLevelIndex(level);
  if (main != nullptr && main->levels != nullptr && index != kNone) {
    LevelName(main->levels + 10 * index, name);
  }
}

void DevCp8SetIO::GetButtonConfig(PT::ButtonConfigElement& record) {
  if (record.button >= kButtons) {
    return;  // no such button: the record stays as it was
  }
  const std::uint16_t half = kButtons / 2;
  record.group = record.button < half ? 1 : 2;
  record.position = static_cast<std::uint16_t>(record.button % half);
  record.positionCopy = record.position;
  record.fourth = 1;
}

void DevCp8SetIO::GetGangParameters(PT::GangPanelParameters& record) {
  SwitcherCpSpecImage::GANG_TYPE type = SwitcherCpSpecImage::GANG_NONE;
  spec->GetPanelGangType(panel, type);
  record.mask = type;
  record.panel = spec->GetMainPanel(panel, ConfigData::CURRENT_IMAGE);
  record.third = 0;
}

void DevCp8SetIO::GetExpansionButton(PT::ExpansionButton& record) {
  record.button = outputSets->GetExpansionButton(panel, record.index);
}

void DevCp8SetIO::GetConfigParameters(PT::ConfigSetParameters& record) {
  record.levelSetCrc = levelSets->GetLevelSetCrc(panel);
  record.inputSetCrc = inputSets->GetInputSetCrc(panel);
  record.outputSetCrc = outputSets->GetCombinedOutputSetCrc(panel);
  record.sequenceCrc = spec->GetSequenceCrc(panel);
  record.overrideCrc = spec->GetOverrideCrc(panel);
}

void DevCp8SetIO::GetNoOfCategories(PT::CategorySizeParameters& record) {
  record.inputCategories = inputSets->GetNoOfCategories(panel);
  record.outputCategories = outputSets->GetNoOfCategories(panel);
  unsigned long levels = 0;
  GetNoOfLevelElements(levels);
  record.levelElements = static_cast<std::uint16_t>(levels);
}

void DevCp8SetIO::Category(bool output, PT::CategoryElement& record) {
  std::uint16_t first = 0;
  std::uint16_t count = 0;
  char name[16] = {};
  const PanelSetImage* image = output ? static_cast<const PanelSetImage*>(outputSets) : inputSets;
  if (image->GetCategoryElement(panel, record.category, first, count, name) != 0) {
    first = count = 0;
    name[0] = '\0';
  }
  record.first = first == kNone ? 0 : first;
  record.count = count == kNone ? 0 : count;
  std::memcpy(record.name, name, 9);
  record.name[8] = '\0';
}

void DevCp8SetIO::GetInputCategory(PT::CategoryElement& record) {
  Category(false, record);
}

void DevCp8SetIO::GetOutputCategory(PT::CategoryElement& record) {
  Category(true, record);
}

int DevCp8SetIO::GetCategoryInputElement(PT::CategoryIOElement& record) {
  if (inputSets->GetInputElement(panel, record.index, record.element) != 0 || record.index >= GetNoOfLogicalInputs()) {
    return -1;
  }
  GetLogicalInputName(GetLogicalInput(record.index), record.name);
  return 0;
}

int DevCp8SetIO::GetCategoryOutputElement(PT::CategoryOutputElement& record) {
  if (outputSets->GetOutputElement(panel, record.index, record.element) != 0 ||
      record.index >= GetNoOfLogicalOutputs()) {
    return -1;
  }
  const PanelButtonLevels* levels = outputSets->GetButtonLevels(panel, record.index);
  record.levelSet =
      levels != nullptr && levels->levels != nullptr ? outputSets->GetLevelSetIndex(panel, record.index) : kNone;
  record.expansion = outputSets->GetExpansionButton(panel, record.index);
  outputSets->GetOutputNameByIndex(panel, record.index, record.name);
  return 0;
}

void DevCp8SetIO::GetNoOfLevelElements(unsigned long& count) {
  count = outputSets->GetNoOfLevelSetElements(panel);
}

int DevCp8SetIO::GetCategoryLevelElement(PT::CategoryLevelElement& record) {
  const std::uint16_t outputs = GetNoOfLogicalOutputs();
  for (std::uint16_t i = 0; i < outputs; ++i) {
    const PanelButtonLevels* levels = outputSets->GetButtonLevels(panel, i);
    if (levels != nullptr && levels->distinct && levels->distinctIndex == record.levelElement) {
      return CopyLevelNames(record, levels->levels, levels->count);
    }
  }
  return -1;
}

std::uint16_t DevCp8SetIO::GetLogicalLevelWO(std::uint16_t levelIndex, std::uint16_t outputIndex) {
  return outputSets->GetLogLevelFromIndexWO(panel, levelIndex, outputIndex);
}

std::uint16_t DevCp8SetIO::GetRemoteLevelIndexWDI(std::uint16_t level, std::uint16_t outputIndex) {
  const std::uint16_t count = GetNoOfLogLevelsWO(outputIndex);
  for (std::uint16_t i = 0; i < count; ++i) {
    if (outputSets->GetLogLevelFromIndexWO(panel, i, outputIndex) == level)
      return i;
  }
  return kNone;
}

std::uint16_t DevCp8SetIO::GetRemoteLevelIndexWO(std::uint16_t level, std::uint16_t output) {
  const std::uint16_t index = GetRemoteOutputIndex(output);
  return index == kNone ? kNone : GetRemoteLevelIndexWDI(level, index);
}

std::uint16_t DevCp8SetIO::GetNoOfLogLevelsWO(std::uint16_t outputIndex) {
  return static_cast<std::uint16_t>(outputSets->GetNoOfLogLevelsWO(panel, outputIndex));
}

bool DevCp8SetIO::GetSwitchFlag(std::uint16_t level, std::uint16_t output) {
  const std::uint16_t index = GetRemoteOutputIndex(output);
  const std::uint16_t levelIndex = index == kNone ? kNone : GetRemoteLevelIndexWDI(level, index);
  return levelIndex != kNone && outputSets->GetSwitchFlag(panel, levelIndex, index);
}

bool DevCp8SetIO::GetBreakawayFlag(std::uint16_t level, std::uint16_t output) {
  const std::uint16_t index = GetRemoteOutputIndex(output);
  const std::uint16_t levelIndex = index == kNone ? kNone : GetRemoteLevelIndexWDI(level, index);
  return levelIndex != kNone && outputSets->GetBreakawayFlag(panel, levelIndex, index);
}

}  // namespace rc
