#pragma once
// A router device's access to its panel's configured sets: which logical inputs, outputs and
// levels the panel offers and in which order (set index <-> logical number, 0xFFFF for none
// either way), their names as the panel shows them, categories, level lists, flags,
// passwords, gang settings and the sets' checksums. Two implementations: DevCp8SetIO for
// panels whose model uses the Cp7100 sets, DevSerialSetIO for every other panel. Create
// picks the one the current configuration gives the panel.
//
// The access object only points at the board configuration's images and always reads their
// current copy, so a swap is seen at once. No operation reports errors: an index outside a
// set gives 0xFFFF, 0, an empty name, false or -1 as each operation states. Used by the
// device's task only.

#include <cstdint>
#include <memory>

#include "RouterControl/protocols/protocolTranslator.h"

namespace rc {

class BoardConfig;
class SwitcherDescriptionImage;
class SwitcherCpSpecImage;
class CpLevelSetImage;
class PasswordImage;
class NetworkDescriptionImage;
class IpImage;
class SwitcherOutputImage;

class DevIOInterface {
 public:
  using PT = ProtocolTranslator;
  static constexpr std::uint16_t kNone = 0xFFFF;

  explicit DevIOInterface(std::uint16_t logicalPanel);
  virtual ~DevIOInterface() = default;

  // The access object of the panel's model class in the current configuration.
  static std::unique_ptr<DevIOInterface> Create(std::uint16_t logicalPanel);

  virtual std::uint16_t GetNoOfLogicalInputs() = 0;
  virtual std::uint16_t GetNoOfLogicalOutputs() = 0;
  virtual std::uint16_t GetNoOfLogicalLevels() = 0;
  virtual std::uint16_t GetRemoteLevelIndex(std::uint16_t level) = 0;
  virtual std::uint16_t GetLogicalLevel(std::uint16_t index) = 0;
  virtual std::uint16_t GetLogicalInput(std::uint16_t index) = 0;
  virtual std::uint16_t GetRemoteInputIndex(std::uint16_t input) = 0;
  virtual std::uint16_t GetLogicalOutput(std::uint16_t index) = 0;
  virtual std::uint16_t GetRemoteOutputIndex(std::uint16_t output) = 0;
  // The first set entry that holds the output (a Cp7100 set may hold it more than once).
  virtual std::uint16_t GetRemoteOutputIndexSearch(std::uint16_t output) = 0;
  // Name buffers take 8 characters and a terminator.
  virtual void GetLogicalInputName(std::uint16_t input, char* name) = 0;
  virtual void GetLogicalOutputName(std::uint16_t output, char* name) = 0;
  virtual void GetLogicalLevelName(std::uint16_t level, char* name) = 0;
  virtual void GetLogicalCpName(char* name);
  virtual void GetCpName(std::uint16_t panel, char* name);
  virtual void GetPassword(PT::PasswordParameters& record);
  virtual void GetBoardInfo(PT::BoardInfoElement& record);
  virtual void GetButtonConfig(PT::ButtonConfigElement& record) = 0;
  virtual void GetNumberOfButtons(std::uint16_t& count) = 0;
  virtual void GetGangParameters(PT::GangPanelParameters& record) = 0;
  virtual void GetExpansionButton(PT::ExpansionButton& record) = 0;
  virtual void GetConfigParameters(PT::ConfigSetParameters& record) = 0;
  virtual void GetNoOfCategories(PT::CategorySizeParameters& record) = 0;
  virtual void GetInputCategory(PT::CategoryElement& record) = 0;
  virtual int GetCategoryInputElement(PT::CategoryIOElement& record) = 0;
  virtual void GetOutputCategory(PT::CategoryElement& record) = 0;
  virtual int GetCategoryOutputElement(PT::CategoryOutputElement& record) = 0;
  virtual void GetNoOfLevelElements(unsigned long& count) = 0;
  // Fills the caller's array of PT::kLevelNames 8-character slots; -1 when there is no such
  // level element, or it has more names than the array holds (logged).
  virtual int GetCategoryLevelElement(PT::CategoryLevelElement& record) = 0;
  // WO / WDI: the level list of one output (by set index, or by logical output for WO).
  virtual std::uint16_t GetLogicalLevelWO(std::uint16_t levelIndex, std::uint16_t outputIndex) = 0;
  virtual std::uint16_t GetRemoteLevelIndexWO(std::uint16_t level, std::uint16_t output) = 0;
  virtual std::uint16_t GetRemoteLevelIndexWDI(std::uint16_t level, std::uint16_t outputIndex) = 0;
  virtual std::uint16_t GetNoOfLogLevelsWO(std::uint16_t outputIndex) = 0;
  virtual void GetGroupName(PT::PathDataParameters& record);
  virtual void GetSwitcherName(std::uint16_t level, char* name);
  virtual bool GetSwitchFlag(std::uint16_t level, std::uint16_t output) = 0;
  virtual bool GetBreakawayFlag(std::uint16_t level, std::uint16_t output) = 0;
  // True when the input is excluded from the output.
  virtual bool CheckForExclusions(std::uint16_t input, std::uint16_t output);

  std::uint16_t LogicalPanel() const { return panel; }

 protected:
  // Writes `count` names of `levels` (10-byte elements) into the record's array; -1 (logged)
  // when they do not fit.
  static int CopyLevelNames(PT::CategoryLevelElement& record, const std::uint8_t* levels, unsigned long count);

  std::uint16_t panel;
  BoardConfig* config;
  SwitcherDescriptionImage* description;
  SwitcherCpSpecImage* spec;
  CpLevelSetImage* levelSets;
  PasswordImage* passwords;
  NetworkDescriptionImage* network;
  IpImage* ip;
  SwitcherOutputImage* outputs;
};

}  // namespace rc
