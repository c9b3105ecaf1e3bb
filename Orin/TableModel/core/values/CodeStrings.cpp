#include "Orin/TableModel/core/values/CodeStrings.h"

#include <array>
#include <string_view>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/ITable.h"

namespace orin::model {
namespace {

constexpr std::string_view kModule = "modUtility";

constexpr std::array<std::string_view, TABLE_END> kTableTypes = {"None",
                                                                 "Password",
                                                                 "NetworkDescription",
                                                                 "SerialProtocol",
                                                                 "Switcher",
                                                                 "SwitcherDescription",
                                                                 "LogicalInput",
                                                                 "LogicalOutput",
                                                                 "Machine",
                                                                 "KPDDevices",
                                                                 "ProtoDependDevices",
                                                                 "MachineControl",
                                                                 "DelegationGroups",
                                                                 "PathFindingSeq",
                                                                 "PathFindingNonSeq",
                                                                 "DXC1DeviceCodes",
                                                                 "PartyLineDescription",
                                                                 "PartyLineInput",
                                                                 "PartyLineOutput",
                                                                 "PartyLineLevels",
                                                                 "StatusDisplayHeader",
                                                                 "VGAStatusDisplay",
                                                                 "StatusLevel",
                                                                 "StatusOutput",
                                                                 "TallyRelay",
                                                                 "TallyDependency",
                                                                 "Exclusion",
                                                                 "YLine",
                                                                 "MasterControlDesc",
                                                                 "SystemDelegation",
                                                                 "ControlPanelDefault",
                                                                 "VantorControlDefaults",
                                                                 "DigitalAudioSetup",
                                                                 "VantorSystemTable",
                                                                 "VantorTransTypeOrder",
                                                                 "VantorUMD",
                                                                 "TimeStandard",
                                                                 "VideoReference",
                                                                 "KXVgaOption",
                                                                 "CategorySet",
                                                                 "InputSet",
                                                                 "InputSet6120L",
                                                                 "InputSet6350",
                                                                 "LevelSet",
                                                                 "OutputSet",
                                                                 "OutputSet6120D",
                                                                 "OutputSet6120L",
                                                                 "OutputSet6350",
                                                                 "OverrideSet",
                                                                 "SequenceSet",
                                                                 "SwitcherInput",
                                                                 "SwitcherOutput",
                                                                 "VanMachControlSet",
                                                                 "VantorLevelSet",
                                                                 "VantorInputSet",
                                                                 "VantorOutputSet",
                                                                 "VantorFillKeySet",
                                                                 "QuickPickSet",
                                                                 "VantorTransTypeSet"};

constexpr std::array<std::string_view, EVENTSOURCE_END> kEventSources = {"Application", "TableModel", "TableView",
                                                                         "Wizard",      "Translator", "SmartEdit"};

constexpr std::array<std::string_view, ERROR_TYPE_END> kErrorTypes = {"CUSTOM",
                                                                      "INVALIDPROTOCOL",
                                                                      "INVALIDBAUDRATE",
                                                                      "DUPLICATEPROTOCOL",
                                                                      "UNUSEDBOARD",
                                                                      "MISSINGENTRY",
                                                                      "MONTHDAY",
                                                                      "DSTFIELDS",
                                                                      "INDIRECTNOPRIMARY",
                                                                      "PATHFINDINGCONFLICT",
                                                                      "PATHFINDINGOVERLAP",
                                                                      "LOCKEDGROUPSHARING",
                                                                      "SWITCHERINPUTCONFLICT",
                                                                      "SWITCHEROUTPUTCONFLICT",
                                                                      "SECURITYFIELDS",
                                                                      "PARTYLINEREQUIRED",
                                                                      "SWITCHERMISMATCH",
                                                                      "VGAFILE",
                                                                      "BUTTONCONFLICT",
                                                                      "USECOUNT",
                                                                      "HEXNUMBER",
                                                                      "IPADDRESS",
                                                                      "SELFREFERENCE",
                                                                      "APPROPRIATEBOARD",
                                                                      "APPROPRIATEPROTOCOL",
                                                                      "UNIQUEPRIMARY",
                                                                      "MAXINPUTS",
                                                                      "MAXOUTPUTS",
                                                                      "USECOUNTACROSSPROPERTIES",
                                                                      "YNSELECTED",
                                                                      "KPD_EXPANSION",
                                                                      "KPD_INPUTSETS",
                                                                      "KPD_INPANELS",
                                                                      "KPD_OUTPUTSETS",
                                                                      "KPD_OUTPANELS",
                                                                      "KPD_LEVELSET",
                                                                      "KPD_OVERRIDESET",
                                                                      "KPD_SEQUENCESET",
                                                                      "NOTLEGALVALUE",
                                                                      "UNIQUECOMBINATION",
                                                                      "NOTREQUIREDVALUE",
                                                                      "NOTINNUMERICRANGE",
                                                                      "NOTVALIDSTRINGLENGTH",
                                                                      "DEPENDENTCRITERIA",
                                                                      "NECESSARYROW",
                                                                      "FOREIGNROW",
                                                                      "MINROWS",
                                                                      "CONDITIONALMINROWS",
                                                                      "HEXRANGE",
                                                                      "ASSOCNAMEREFERENCE",
                                                                      "NOTALLPROPVALUES",
                                                                      "DIFFERINGPROPERTIES",
                                                                      "SERIALPROTOCOLMISSINGENTRIES",
                                                                      "KPD_PANELS_BOARDS_DIFFER",
                                                                      "NP_ADDRESS",
                                                                      "NP_NAMES_DIFFER"};

template <size_t N>
std::string Lookup(const std::array<std::string_view, N>& texts, int32_t value, std::string_view unknown) {
  if (value >= 0 && static_cast<size_t>(value) < N)
    return std::string(texts[value]);
  std::string text = std::string(unknown) + std::to_string(value);
  trace::Assert(false, text);
  return text;
}

}  // namespace

std::string TableTypeString(int32_t tableType) {
  return trace::Guard(kModule, "Function TableTypeString", std::string(),
                      [&] { return Lookup(kTableTypes, tableType, "Unknown TableType "); });
}

std::string EventSourceString(int32_t eventSource) {
  return trace::Guard(kModule, "Function EventSourceString", std::string(),
                      [&] { return Lookup(kEventSources, eventSource, "Unknown EventSource "); });
}

std::string ErrorTypeString(int32_t errorType) {
  return trace::Guard(kModule, "Function ErrorTypeString", std::string(),
                      [&] { return Lookup(kErrorTypes, errorType, "Unknown ErrorType "); });
}

std::string TableInfoString(const std::shared_ptr<ITable>& table) {
  return trace::Guard(kModule, "Function TableInfoString", std::string(), [&]() -> std::string {
    if (!table)
      return {};
    std::string text = TableTypeString(table->TableType());
    auto multi = AsIMultiTable(table);
    if (!multi)
      return text;
    std::string name = multi->Name();
    return text + " Name=\"" + name + "\" Id=" + std::to_string(multi->Id());
  });
}

}  // namespace orin::model
