#include "Orin/Translator/TranslatorTypes.h"

#include <array>

namespace orin::translator {
namespace {

struct TypeEntry {
  std::string_view name;
  std::string_view className;
};

constexpr std::array<TypeEntry, TRANSLATOR_COUNT> kTypes = {{
    {"Passwords", "CreatePasswordTranslator"},
    {"Network Description", "NetDescTranslator"},
    {"Serial Ports", "SerialProtocolTranslator"},
    {"Switcher Description", "SwitcherDescTranslator"},
    {"Path Finding", "PathFindingTranslator"},
    {"Non Sequential Path Finding", "PathFindingNonSeqTranslator"},
    {"Switcher Inputs", "SwitcherInputTranslator"},
    {"Switcher Outputs", "SwitcherOutputTranslator"},
    {"Category Sets", "CategorySetTranslator"},
    {"Input Sets", "InputSetTranslator"},
    {"Level Sets", "LevelSetTranslator"},
    {"Output Sets", "OutputSetTranslator"},
    {"Override Sets", "OverrideSetTranslator"},
    {"Sequence Sets", "SequenceSetTranslator"},
    {"KPD Devices", "KPDDevicesTranslator"},
    {"Delegation Group", "CreateDelegationGroupTranslator"},
    {"Machine Control", "MachineControlTranslator"},
    {"Output Sets 6120D", "OutputSet6120DTranslator"},
    {"Output Sets 6120L", "OutputSet6120LTranslator"},
    {"Output Sets 6350", "OutputSet6350Translator"},
    {"Input Sets 6120L", "InputSet6120LTranslator"},
    {"Input Sets 6350", "InputSet6350Translator"},
    {"Status Level", "StatusLevelTranslator"},
    {"Status Output", "CreateStatusOutputTrans"},
    {"DXC1 Device Codes", "CreateDXC1DeviceCodeTranslator"},
    {"Tally Relays", "CreateTallyRelayTranslator"},
    {"Tally Dependencies", "TallyDependencyTranslator"},
    {"Party Line Description", "CreatePartyLineDescTranslator"},
    {"Party Line Inputs", "CreatePartyLineInputTranslator"},
    {"Party Line Outputs", "CreatePartyLineOutputTranslator"},
    {"Party Line Levels", "PLLevelTranslator"},
    {"Exclusions", "CreateExclusionTranslator"},
    {"Y-Lines", "YLineTranslator"},
    {"Status Display Header", "CreateStatusDisplayHeaderTranslator"},
    {"VGA Status Display", "CreateVGAStatusDisplayTranslator"},
    {"Time Standard", "TimeStandardTranslator"},
    {"Video Reference", "VideoReferenceTranslator"},
    {"KX VGA Options", "KXVgaOptionTranslator"},
    {"Vantor Transition Type Set", "TranTypeSetTranslator"},
    {"Vantor Transition Type Order", "TranTypeOrderTranslator"},
    {"Master Control Description", "MasterControlDescTranslator"},
    {"System Delegation", "SystemDelegationTranslator"},
    {"Control Panel Default", "CPDefaultsTranslator"},
    {"Vantor Level Set", "VanLevelSetTranslator"},
    {"Vantor Input Set", "VanInSetTranslator"},
    {"Vantor Output Set", "VanOutSetTranslator"},
    {"Vantor Fill Key Set", "VanFillKeySetTranslator"},
    {"Quick Pick Set", "QuickPickTranslator"},
    {"Vantor Control Default", "VanCntlDefaultTranslator"},
    {"Machine Control Set", "VanMachCntlTranslator"},
    {"Vantor System", "VanSystemTranslator"},
    {"Digital Audio Setup", "DigAudSetupTranslator"},
    {"Vantor UMD", "VantorUMDTranslator"},
}};

}  // namespace

std::string_view TranslatorName(int32_t type) {
  return type >= 0 && type < TRANSLATOR_COUNT ? kTypes[static_cast<size_t>(type)].name : std::string_view();
}

std::string_view TranslatorClassName(int32_t type) {
  return type >= 0 && type < TRANSLATOR_COUNT ? kTypes[static_cast<size_t>(type)].className : std::string_view();
}

}  // namespace orin::translator
