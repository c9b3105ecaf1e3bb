#pragma once
// The translator of one control protocol for one device: it splits a received message into
// protocol-independent commands and runs each on its device, and it hands the device the
// arguments of the command being run. The command codes, the argument and reply records the
// device, the translator and the protocol's response exchange, and the command table (name,
// router-device operation, ES and TNP reply) that shows and tools read live here too.
//
// A translator is used by the task of its channel only (the router device serialises its
// commands), so it needs no lock of its own.

#include <cstdint>

#include "RouterControl/drivers/boundaryInt.h"

namespace rc {

class ProtocolTranslator {
 public:
  // Codes 0..107; 15, 16, 17, 36, 60 and 83 are not used; the count is no command.
  enum PROTOCOL_COMMAND : std::uint32_t {
    NO_COMMAND = 0,
    RESET_DEVICE = 1,
    END_OF_MESSAGE = 2,
    ACKNOWLEDGE = 3,
    NEGATIVE_ACKNOWLEDGE = 4,
    COMMAND_ERROR = 5,
    CONNECT = 6,
    LOCK = 7,
    UNLOCK = 8,
    PROTECT = 9,
    UNPROTECT = 10,
    LOCKED_BY_PANEL_REQUEST = 11,
    SET_EXCLUSION = 12,
    CLEAR_EXCLUSION = 13,
    READ_EXCLUSIONS = 14,
    MATRIX_POINTER = 18,
    LEVEL_POINTER = 19,
    SOURCE_POINTER = 20,
    DESTINATION_POINTER = 21,
    SRDR = 22,
    STATUS_REQUEST = 23,
    STATUS_REPLY = 24,
    CHANGED_STATUS_REQUEST = 25,
    OBSERVER_REQUEST = 26,
    OBSERVER_DELETE = 27,
    OBSERVER_DELETE_ALL = 28,
    DEFINE_EVENT = 29,
    CLEAR_EVENT = 30,
    CEST = 31,
    SOURCE_NAME_REQUEST = 32,
    DEST_NAME_REQUEST = 33,
    LEVEL_NAME_REQUEST = 34,
    PANEL_NAME_REQUEST = 35,
    TTIM = 37,
    VTYP = 38,
    TIME = 39,
    ETYP = 40,
    VMST = 41,
    UDND = 42,
    LOCKED_DEST_REQUEST = 43,
    FNRE = 44,
    FDRE = 45,
    CONFIGURATION_REQUEST = 46,
    MATRIX_SIZE_REQUEST = 47,
    CONNECT_WITH_AUDIO_MODE = 48,
    STATUS_WITH_AUDIO_MODES = 49,
    SDAM = 50,
    AUDIO_PAIRS_REQUEST = 51,
    MSTA = 52,
    STUR = 53,
    SEQUENCE_INFO_REQUEST = 54,
    SEQUENCE_NAME_REQUEST = 55,
    SEQUENCE_CONNECT = 56,
    SEQP = 57,
    MODX = 58,
    PROTECTED_DEST_REQUEST = 59,
    CATEGORY_SIZE_REQUEST = 61,
    CATEGORY_INPUT_REQUEST = 62,
    CATEGORY_OUTPUT_REQUEST = 63,
    CATEGORY_INPUT_ELEMENT_REQUEST = 64,
    CATEGORY_OUTPUT_ELEMENT_REQUEST = 65,
    CATEGORY_INPUT_PACED_REQUEST = 66,
    CATEGORY_OUTPUT_PACED_REQUEST = 67,
    CATEGORY_LEVEL_ELEMENT_REQUEST = 68,
    OVERRIDE_ELEMENT_REQUEST = 69,
    OVERRIDE_CONNECT = 70,
    CONFIG_PARAMETERS_REQUEST = 71,
    PATH_CONFIG_REQUEST = 72,
    PATH_STATUS_REQUEST = 73,
    PATH_MANAGE_COMMAND = 74,
    LOCKED_BY_PANEL_NAME_REQUEST = 75,
    PASSWORD_LEVEL_REQUEST = 76,
    BOARD_INFO_REQUEST = 77,
    BUTTON_CONFIG_REQUEST = 78,
    SET_PASSWORD_LEVEL = 79,
    STATUS_LOCK_PROTECT_REQUEST = 80,
    GANG_PARAMETERS_REQUEST = 81,
    GANG_COMMAND = 82,
    BACKGROUND = 84,
    SOURCE_NAME_ALL_REQUEST = 85,
    DEST_NAME_ALL_REQUEST = 86,
    LEVEL_NAME_ALL_REQUEST = 87,
    ERROR_DEFINITIONS = 88,
    STATUS_BY_NAME_REQUEST = 89,
    STATUS_BY_INDEX_REQUEST = 90,
    CONNECT_BY_NAME = 91,
    CONNECT_BY_INDEX = 92,
    PROTECT_BY_NAME = 93,
    UNPROTECT_BY_NAME = 94,
    PROTECT_BY_INDEX = 95,
    UNPROTECT_BY_INDEX = 96,
    SUBSCRIBE_BY_INDEX = 97,
    UNSUBSCRIBE_BY_INDEX = 98,
    STATUS_UPDATE_BY_INDEX = 99,
    STATUS_UPDATE_BY_NAME = 100,
    SUBSCRIBE_BY_NAME = 101,
    UNSUBSCRIBE_BY_NAME = 102,
    EXPANSION_BUTTON_REQUEST = 103,
    NOT_IMPLEMENTED = 104,
    SEQUENCE_NAME_ALL_REQUEST = 105,
    SEQUENCE_CONNECT_BY_NAME = 106,
    SWITCH_BREAKAWAY_REQUEST = 107,
    PROTOCOL_COMMAND_COUNT = 108,
  };

  // The arguments of a take, lock, protect or status request (set indexes of the panel).
  struct RouterParameters {
    std::uint16_t unused;
    std::uint16_t matrix;       // 0 or 0xFF
    std::uint16_t level;        // 0xFF or 0xFFFF: every level
    std::uint16_t source;       // 0xFFFF: none given
    std::uint16_t destination;  // 0xFFFF: every destination
  };
  struct CategorySizeParameters {
    std::uint16_t unused;
    std::uint16_t inputCategories;
    std::uint16_t outputCategories;
    std::uint16_t levelElements;
  };
  struct CategoryElement {
    std::uint16_t unused;
    std::uint16_t category;  // in
    std::uint16_t count;
    std::uint16_t first;
    char name[9];
  };
  struct CategoryIOElement {
    std::uint16_t unused;
    std::uint16_t element;
    std::uint16_t index;  // in
    char name[9];
  };
  struct CategoryOutputElement {
    std::uint16_t unused;
    std::uint16_t element;
    std::uint16_t index;     // in
    std::uint16_t levelSet;  // 0xFFFF: none
    std::uint16_t expansion;
    char name[9];
  };
  static constexpr int kLevelNames = 96;  // names a CategoryLevelElement's array holds
  struct CategoryLevelElement {
    std::uint16_t unused;
    std::uint16_t levelElement;  // in
    std::uint16_t count;
    std::uint16_t first;
    std::uint16_t carried;
    char* names;  // kLevelNames slots of 8 characters, supplied by the caller
  };
  struct ConfigSetParameters {
    std::uint16_t unused;
    std::uint32_t levelSetCrc;
    std::uint32_t inputSetCrc;
    std::uint32_t outputSetCrc;
    std::uint32_t sequenceCrc;
    std::uint32_t overrideCrc;
  };
  struct PathDataParameters {
    std::uint16_t unused;
    std::uint16_t group;
    char groupName[9];
  };
  struct PasswordParameters {
    std::uint16_t unused;
    std::uint8_t level;  // in
    std::uint8_t length;
    char password[7];
  };
  struct BoardInfoElement {
    std::uint16_t unused;
    std::uint16_t board;      // in
    std::uint32_t ipAddress;  // network order
    std::uint8_t ethernet[6];
    std::uint8_t typeCode;
    bool redundant;
    char name[9];
    char typeName[9];
  };
  struct ButtonConfigElement {
    std::uint16_t unused;
    std::uint16_t button;  // in
    std::uint16_t group;
    std::uint16_t position;
    std::uint16_t positionCopy;
    std::uint16_t fourth;
  };
  struct GangPanelParameters {
    std::uint16_t unused;
    std::uint16_t panel;  // 0xFFFF: none
    std::uint32_t mask;
    std::uint16_t third;
  };
  struct ExpansionButton {
    std::uint16_t unused;
    std::uint16_t index;   // in
    std::uint16_t button;  // 0xFFFF: none
  };

  // DEFINE_EVENT and CLEAR_EVENT: the event (1..255; 0 clears every event) and its argument.
  struct EventParameters {
    std::uint16_t unused;
    std::uint8_t event;
    std::uint32_t argument;
  };
  // SWITCH_BREAKAWAY_REQUEST: the destination index (in), then per level of it a flag byte
  // (bit 0 switch, bit 1 breakaway).
  struct SwitchBreakawayParameters {
    std::uint16_t unused;
    std::uint16_t destination;
    std::uint32_t levels;
    const std::uint8_t* flags;
  };

  // MODX: a modular-frame record for the panel; the reply carries the low byte of `type`,
  // then `length` bytes of `data` (owned by the sender until the reply is closed).
  struct ModularRecord {
    std::uint16_t type;
    std::uint32_t length;
    const std::uint8_t* data;
  };

  union GenericDataType {
    std::uint16_t unused;
    RouterParameters router;
    CategorySizeParameters categorySize;
    CategoryElement category;
    CategoryIOElement categoryIO;
    CategoryOutputElement categoryOutput;
    CategoryLevelElement categoryLevel;
    ConfigSetParameters configSet;
    PathDataParameters pathData;
    PasswordParameters password;
    BoardInfoElement boardInfo;
    ButtonConfigElement buttonConfig;
    GangPanelParameters gangPanel;
    ExpansionButton expansion;
    EventParameters event;
    SwitchBreakawayParameters breakaway;
    ModularRecord modular;
  };

  // The outcome of one command (codes: 0 accepted, 4 bad parameter, 7 locked, 8 excluded,
  // 13 protected by another panel, 16 breakaway not allowed).
  struct COMMAND_ERROR_PARAMETERS {
    std::uint32_t unused;
    std::uint32_t code;
    std::uint16_t destination;
  };
  using SECURITY_ERROR = int;  // values are the translator's

  // What the command table says of one code; null texts where the code has none.
  struct CommandInfo {
    const char* name;       // null: the code is not used
    const char* operation;  // the router-device operation
    const char* esReply;
    const char* tnpReply;
  };
  // The entry of `command`; the count's entry for a code beyond it.
  static const CommandInfo& Command(std::uint32_t command);
  // The code of a command name, or PROTOCOL_COMMAND_COUNT.
  static PROTOCOL_COMMAND CommandByName(const char* name);

  virtual ~ProtocolTranslator() = default;
  virtual void ParseMessage(BoundaryInt::BoundaryMessage* message) = 0;
  virtual int GetParameters(GenericDataType* data) = 0;
  virtual int GetExtendParameters(GenericDataType* data) = 0;
  virtual void SendParameterError() = 0;
  virtual void SendSecurityError(SECURITY_ERROR error, GenericDataType* data) = 0;
  // The panel sets changed: re-initialise the device.
  virtual void ConfigurationUpdate() = 0;
  virtual void SetLastErrorStatus(COMMAND_ERROR_PARAMETERS* status) = 0;
  virtual void SetEscpId(unsigned short id) = 0;
  virtual void Restart() = 0;
  virtual int CpLanType() = 0;
  virtual int GetArgument() { return 0; }
  virtual void SetArgument(int) {}
  virtual bool ChangeOverride() { return false; }
  virtual bool Native() { return false; }
  virtual void AutoUpdate(PROTOCOL_COMMAND command) = 0;
  virtual PROTOCOL_COMMAND GetCurrentCommand() { return NO_COMMAND; }
};

}  // namespace rc
