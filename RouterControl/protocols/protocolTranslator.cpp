#include "RouterControl/protocols/protocolTranslator.h"

#include <cstring>

namespace rc {

namespace {

const ProtocolTranslator::CommandInfo kCommands[ProtocolTranslator::PROTOCOL_COMMAND_COUNT + 1] = {
    {"NO_COMMAND", nullptr, nullptr, nullptr},
    {"RESET_DEVICE", "RouterResetDevice", nullptr, nullptr},
    {"END_OF_MESSAGE", "FinishResponse", nullptr, nullptr},
    {"ACKNOWLEDGE", nullptr, "reply kind 2", "acknowledge"},
    {"NEGATIVE_ACKNOWLEDGE", nullptr, "reply kind 0x10", nullptr},
    {"COMMAND_ERROR", "error path", nullptr, nullptr},
    {"CONNECT", "RouterControl", nullptr, nullptr},
    {"LOCK", "RouterControl", nullptr, nullptr},
    {"UNLOCK", "RouterControl", nullptr, nullptr},
    {"PROTECT", "RouterControl", nullptr, nullptr},
    {"UNPROTECT", "RouterControl", nullptr, nullptr},
    {"LOCKED_BY_PANEL_REQUEST", "RouterLockedByPanelRequest", "LBPN", nullptr},
    {"SET_EXCLUSION", "RouterSetExclusion", nullptr, nullptr},
    {"CLEAR_EXCLUSION", "RouterClearExclusion", nullptr, nullptr},
    {"READ_EXCLUSIONS", "RouterReadExclusions", "EXSD", nullptr},
    {nullptr, nullptr, nullptr, nullptr},  // not used
    {nullptr, nullptr, nullptr, nullptr},  // not used
    {nullptr, nullptr, nullptr, nullptr},  // not used
    {"MATRIX_POINTER", nullptr, "MPOI", nullptr},
    {"LEVEL_POINTER", nullptr, "LPOI", nullptr},
    {"SOURCE_POINTER", nullptr, "SPOI", nullptr},
    {"DESTINATION_POINTER", nullptr, "DPOI", nullptr},
    {"SRDR", nullptr, "SRDR", nullptr},
    {"STATUS_REQUEST", "RouterStatusRequest", nullptr, nullptr},
    {"STATUS_REPLY", nullptr, "STOD", "STATI"},
    {"CHANGED_STATUS_REQUEST", "RouterStatusRequest", "CSTA", nullptr},
    {"OBSERVER_REQUEST", "RouterObserverRequest", nullptr, nullptr},
    {"OBSERVER_DELETE", "RouterObserverDelete", nullptr, nullptr},
    {"OBSERVER_DELETE_ALL", "RouterObserverDeleteAll", nullptr, nullptr},
    {"DEFINE_EVENT", "RouterDefineEvent", nullptr, nullptr},
    {"CLEAR_EVENT", "RouterClearEvent", nullptr, nullptr},
    {"CEST", nullptr, "CEST", nullptr},
    {"SOURCE_NAME_REQUEST", "RouterSourceNameRequest", "SNAM", nullptr},
    {"DEST_NAME_REQUEST", "RouterDestNameRequest", "DNAM", nullptr},
    {"LEVEL_NAME_REQUEST", "RouterLevelNameRequest", "LNAM", nullptr},
    {"PANEL_NAME_REQUEST", "RouterPanelNameRequest", "PNAM", "PNAM"},
    {nullptr, nullptr, nullptr, nullptr},  // not used
    {"TTIM", nullptr, "TTIM", nullptr},
    {"VTYP", nullptr, "VTYP", nullptr},
    {"TIME", nullptr, "TIME", nullptr},
    {"ETYP", nullptr, "ETYP", nullptr},
    {"VMST", nullptr, "VMST", nullptr},
    {"UDND", nullptr, "UDND", nullptr},
    {"LOCKED_DEST_REQUEST", "RouterLockedDestRequest", "LSTD", nullptr},
    {"FNRE", nullptr, "FNRE", nullptr},
    {"FDRE", nullptr, "FDRE", nullptr},
    {"CONFIGURATION_REQUEST", "RouterConfigurationRequest", "LECO", nullptr},
    {"MATRIX_SIZE_REQUEST", "RouterMatrixSizeRequest", "MSIZ", nullptr},
    {"CONNECT_WITH_AUDIO_MODE", "RouterConnectWithAudioMode", nullptr, nullptr},
    {"STATUS_WITH_AUDIO_MODES", "RouterStatusWithAudioModes", nullptr, nullptr},
    {"SDAM", nullptr, "SDAM", nullptr},
    {"AUDIO_PAIRS_REQUEST", "RouterAudioPairsRequest", "APRS", nullptr},
    {"MSTA", nullptr, "MSTA", nullptr},
    {"STUR", nullptr, "STUR", nullptr},
    {"SEQUENCE_INFO_REQUEST", "RouterSequenceInfoRequest", "SEQI", nullptr},
    {"SEQUENCE_NAME_REQUEST", "RouterSequenceNameRequest", "SEQM", nullptr},
    {"SEQUENCE_CONNECT", "RouterSequenceConnect", nullptr, nullptr},
    {"SEQP", nullptr, "SEQP", nullptr},
    {"MODX", nullptr, "MODX", nullptr},
    {"PROTECTED_DEST_REQUEST", "RouterProtectedDestRequest", "PSTD", nullptr},
    {nullptr, nullptr, nullptr, nullptr},  // not used
    {"CATEGORY_SIZE_REQUEST", "RouterCategorySizeRequest", "CPAR", nullptr},
    {"CATEGORY_INPUT_REQUEST", "RouterCategoryInputRequest", "ICAT", nullptr},
    {"CATEGORY_OUTPUT_REQUEST", "RouterCategoryOutputRequest", "OCAT", nullptr},
    {"CATEGORY_INPUT_ELEMENT_REQUEST", "RouterCategoryInputElementRequest", "SCEL", nullptr},
    {"CATEGORY_OUTPUT_ELEMENT_REQUEST", "RouterCategoryOutputElementRequest", "DCEL", nullptr},
    {"CATEGORY_INPUT_PACED_REQUEST", "RouterCatInputPacedRequest", nullptr, nullptr},
    {"CATEGORY_OUTPUT_PACED_REQUEST", "RouterCatOutputPacedRequest", nullptr, nullptr},
    {"CATEGORY_LEVEL_ELEMENT_REQUEST", "RouterCategoryLevelElementRequest", "LVEL", nullptr},
    {"OVERRIDE_ELEMENT_REQUEST", "RouterOverrideElementRequest", "OELE", nullptr},
    {"OVERRIDE_CONNECT", "RouterOverrideConnect", nullptr, nullptr},
    {"CONFIG_PARAMETERS_REQUEST", "RouterConfigParametersRequest", "CCPA", nullptr},
    {"PATH_CONFIG_REQUEST", "RouterPathConfigRequest", "PINF", nullptr},
    {"PATH_STATUS_REQUEST", "RouterPathStatusRequest", "PTOD", nullptr},
    {"PATH_MANAGE_COMMAND", "RouterPathManageCommand", nullptr, nullptr},
    {"LOCKED_BY_PANEL_NAME_REQUEST", "RouterLockedByPanelNameRequest", "LPBP", nullptr},
    {"PASSWORD_LEVEL_REQUEST", "RouterPasswordLevelRequest", "GPWL", nullptr},
    {"BOARD_INFO_REQUEST", "RouterBoardInfoRequest", "BINF", nullptr},
    {"BUTTON_CONFIG_REQUEST", "RouterButtonConfigRequest", "BCFG", nullptr},
    {"SET_PASSWORD_LEVEL", "RouterSetPasswordLevel", nullptr, nullptr},
    {"STATUS_LOCK_PROTECT_REQUEST", "RouterStatusLPRequest", "RSTA", nullptr},
    {"GANG_PARAMETERS_REQUEST", "GangParametersRequest", "GPAR", nullptr},
    {"GANG_COMMAND", "GangCommandMessage", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},  // not used
    {"BACKGROUND", nullptr, nullptr, "background"},
    {"SOURCE_NAME_ALL_REQUEST", "RouterSourceNameAllRequest", nullptr, "SNAM"},
    {"DEST_NAME_ALL_REQUEST", "RouterDestNameAllRequest", nullptr, "DNAM"},
    {"LEVEL_NAME_ALL_REQUEST", "RouterLevelNameAllRequest", nullptr, "LNAM"},
    {"ERROR_DEFINITIONS", nullptr, nullptr, "EDEF"},
    {"STATUS_BY_NAME_REQUEST", "RouterStatusRequestByName", nullptr, "STATN"},
    {"STATUS_BY_INDEX_REQUEST", "RouterStatusRequestByIndex", nullptr, "STATJ"},
    {"CONNECT_BY_NAME", "RouterControlByNameRequest", nullptr, "SWIT"},
    {"CONNECT_BY_INDEX", "RouterControlByIndexRequest", nullptr, nullptr},
    {"PROTECT_BY_NAME", "RouterControlByNameRequest", nullptr, nullptr},
    {"UNPROTECT_BY_NAME", "RouterControlByNameRequest", nullptr, nullptr},
    {"PROTECT_BY_INDEX", "RouterControlByIndexRequest", nullptr, nullptr},
    {"UNPROTECT_BY_INDEX", "RouterControlByIndexRequest", nullptr, nullptr},
    {"SUBSCRIBE_BY_INDEX", "RouterSubscribeByIndex", nullptr, nullptr},
    {"UNSUBSCRIBE_BY_INDEX", "RouterUnSubscribeByIndex", nullptr, nullptr},
    {"STATUS_UPDATE_BY_INDEX", nullptr, nullptr, "STATJ"},
    {"STATUS_UPDATE_BY_NAME", nullptr, nullptr, "STATN"},
    {"SUBSCRIBE_BY_NAME", "RouterSubscribeByName", nullptr, nullptr},
    {"UNSUBSCRIBE_BY_NAME", "RouterUnSubscribeByName", nullptr, nullptr},
    {"EXPANSION_BUTTON_REQUEST", "RouterExpansionButtonRequest", "EXPN", nullptr},
    {"NOT_IMPLEMENTED", nullptr, nullptr, "NIMP"},
    {"SEQUENCE_NAME_ALL_REQUEST", "RouterSequenceNameAllRequest", nullptr, "SEQN"},
    {"SEQUENCE_CONNECT_BY_NAME", "RouterSequenceConnectByName", nullptr, nullptr},
    {"SWITCH_BREAKAWAY_REQUEST", "RouterSwitchBrakeawayRequest", "SBFG", nullptr},
    {"PROTOCOL_COMMAND_COUNT", nullptr, nullptr, nullptr},
};

}  // namespace

const ProtocolTranslator::CommandInfo& ProtocolTranslator::Command(std::uint32_t command) {
  return kCommands[command < PROTOCOL_COMMAND_COUNT ? command : PROTOCOL_COMMAND_COUNT];
}

bool ProtocolTranslator::ChangesFrame(std::uint32_t command) {
  switch (command) {
    case RESET_DEVICE:
    case CONNECT:
    case LOCK:
    case UNLOCK:
    case PROTECT:
    case UNPROTECT:
    case CONNECT_WITH_AUDIO_MODE:
    case SEQUENCE_CONNECT:
    case OVERRIDE_CONNECT:
    case PATH_MANAGE_COMMAND:
    case GANG_COMMAND:
    case CONNECT_BY_NAME:
    case CONNECT_BY_INDEX:
    case PROTECT_BY_NAME:
    case UNPROTECT_BY_NAME:
    case PROTECT_BY_INDEX:
    case UNPROTECT_BY_INDEX:
    case SEQUENCE_CONNECT_BY_NAME:
      return true;
    default:
      return false;
  }
}

ProtocolTranslator::PROTOCOL_COMMAND ProtocolTranslator::CommandByName(const char* name) {
  for (std::uint32_t code = 0; name != nullptr && code < PROTOCOL_COMMAND_COUNT; ++code) {
    if (kCommands[code].name != nullptr && std::strcmp(kCommands[code].name, name) == 0) {
      return static_cast<PROTOCOL_COMMAND>(code);
    }
  }
  return PROTOCOL_COMMAND_COUNT;
}

}  // namespace rc
