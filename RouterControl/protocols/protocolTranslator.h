#pragma once
// The translator of one control protocol for one device: it splits a received message into
// protocol-independent commands, decodes each with all its arguments into one request and
// runs it on its device, which answers with the command's outcome. The command codes, the
// request, outcome, argument and reply records the device, the translator and the
// protocol's response exchange, and the command table (name, router-device operation, ES
// and TNP reply) that shows and tools read live here too.
//
// A translator is used by the task of its channel only (the router device serialises its
// commands), so it needs no lock of its own.

#include <cstdint>

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/routing/actors/standbyRule.h"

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
  // PATH_CONFIG_REQUEST reply, one per tie-line group (a set without groups: one record with
  // groups 0, both level indexes 0xFFFF and empty names).
  struct PathDataParameters {
    std::uint16_t unused;
    std::uint16_t groups;
    std::uint16_t group;
    std::uint16_t tieLines;
    std::uint16_t sourceLevel;       // panel level index, 0xFFFF: not in the panel's list
    std::uint16_t destinationLevel;  // panel level index, 0xFFFF: not in the panel's list
    char groupName[9];
    char sourceSwitcher[9];
    char destinationSwitcher[9];
  };
  struct PasswordParameters {
    std::uint16_t unused;
    std::uint8_t level;  // in
    std::uint8_t length;
    char password[7];
  };
  // BOARD_INFO_REQUEST reply, one per board of the network description.
  struct BoardInfoElement {
    std::uint16_t unused;
    std::uint16_t board;      // in
    std::uint32_t ipAddress;  // network order
    std::uint8_t ethernet[6];
    std::uint8_t typeCode;
    bool redundant;
    char name[9];
    char typeName[9];
    std::uint16_t boards;      // number of boards
    std::uint16_t equivalent;  // the board with the same name, else `board`
    std::uint8_t legacy;       // bit 12 of the legacy link's first status word of the board
    std::uint32_t ticks;       // the legacy link's tick count of the board (clock ticks)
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

  // Small records of up to three 16-bit words (fields by command):
  //   SEQUENCE_CONNECT, SEQUENCE_NAME_REQUEST: first = sequence number;
  //   CATEGORY_INPUT/OUTPUT_ELEMENT_REQUEST: first = category index;
  //   CATEGORY_INPUT/OUTPUT_PACED_REQUEST: first = category index, second = offset;
  //   OVERRIDE_CONNECT: first = override number, second = destination index;
  //   PATH_STATUS_REQUEST: first = tie-line group;
  //   PATH_MANAGE_COMMAND: first = group, second = connection, third = command (1 clear, 2 set);
  //   SUBSCRIBE/UNSUBSCRIBE_BY_INDEX: first, second = first and last destination index
  //     (both 0xFFFF: every destination; second 0xFFFF: the first alone).
  // As a reply: SEQUENCE_INFO_REQUEST first = number of sequences.
  struct WordParameters {
    std::uint16_t unused;
    std::uint16_t first;
    std::uint16_t second;
    std::uint16_t third;
  };
  // STATUS_BY_NAME_REQUEST (levelSelector -1: every level), SUBSCRIBE/UNSUBSCRIBE_BY_NAME and
  // SEQUENCE_CONNECT_BY_NAME (name only). A name is matched as a prefix of the configured
  // names; the empty name means every destination where the command allows it.
  struct NameParameters {
    std::uint16_t unused;
    std::int32_t levelSelector;
    char name[9];
  };
  // CONNECT_WITH_AUDIO_MODE: audio mode 0..4, the left and right matrix and panel level
  // index, the source and destination indexes.
  struct AudioModeParameters {
    std::uint16_t unused;
    std::uint32_t audioMode;
    std::uint16_t leftMatrix;
    std::uint16_t leftLevel;
    std::uint16_t rightMatrix;
    std::uint16_t rightLevel;
    std::uint16_t source;
    std::uint16_t destination;
  };
  static constexpr int kMaxTakeSources = 32;  // sources one by-name or by-index record holds
  // CONNECT_BY_NAME, PROTECT_BY_NAME, UNPROTECT_BY_NAME: the destination name and up to 32
  // sources, each with its panel level mask (bit i = level index i). count may exceed what
  // the record holds; the device never reads past kMaxTakeSources entries. Protects use the
  // first entry's `index` as the source index.
  struct ByNameParameters {
    std::uint16_t unused;
    std::uint16_t count;
    char destination[9];
    struct Source {
      std::uint16_t index;
      std::uint32_t levelMask;
      char name[9];
    } sources[kMaxTakeSources];
  };
  // CONNECT_BY_INDEX, PROTECT_BY_INDEX, UNPROTECT_BY_INDEX: the destination index and up to 32
  // source indexes with their level masks (count as for ByNameParameters).
  struct ByIndexParameters {
    std::uint16_t unused;
    std::uint16_t destination;
    std::uint16_t count;
    struct Source {
      std::uint16_t index;
      std::uint32_t levelMask;
    } sources[kMaxTakeSources];
  };
  static constexpr int kMaxGangWords = 20;
  // GANG_COMMAND: the translator fills commandType (0 for gang codes 0 and 1, 2 for code 2,
  // 3 otherwise), count (below kMaxGangWords) and the destination words; the device fills
  // device and panel; the control interface fills gangDestination.
  struct GangMessage {
    std::uint16_t unused;
    std::uint32_t commandType;
    std::uint16_t device;
    std::uint16_t gangDestination;
    std::uint16_t panel;
    std::uint16_t count;
    std::uint16_t destinations[kMaxGangWords];
  };

  // The status of one destination on one level, the reply of STATUS_REPLY,
  // CHANGED_STATUS_REQUEST and STATUS_LOCK_PROTECT_REQUEST and, with the two flag words
  // reused as stated, of the lock and protect queries. Set indexes of the panel.
  //   STATUS_REPLY, CHANGED_STATUS_REQUEST: confirmed = 1 when status bit 0x0001 is set and
  //     0x0080 clear;
  //   STATUS_LOCK_PROTECT_REQUEST: status = status word & mask, indicator 0/1/2, holderName
  //     when indicator is 2;
  //   LOCKED_DEST_REQUEST: confirmed = locked (0/1); PROTECTED_DEST_REQUEST: confirmed =
  //     protected (0/1);
  //   LOCKED_BY_PANEL_REQUEST: confirmed = locked, status = protected (0, 1, or 2 when held
  //     by the asking panel);
  //   LOCKED_BY_PANEL_NAME_REQUEST: confirmed = state (1 locked, 2 protected only, 0
  //     neither), holderName = the holding panel's name;
  //   SDAM (STATUS_WITH_AUDIO_MODES): confirmed = 1 when status bit 0x0080 is clear,
  //     audioMode = 4 (bit 0x0100), 3 (bit 0x0200) or 0.
  struct RouterStatus {
    std::uint16_t unused;
    std::uint16_t matrix;
    std::uint16_t level;
    std::uint16_t source;
    std::uint16_t destination;
    std::uint16_t confirmed;
    std::uint16_t status;
    std::uint16_t indicator;
    std::uint16_t holder;  // the panel that holds the lock or protection
    std::uint32_t audioMode;
    char holderName[9];
  };
  // SOURCE_NAME_REQUEST, DEST_NAME_REQUEST (matrix = level = 0xFF, index = set index),
  // LEVEL_NAME_REQUEST (matrix 0xFF, level = level index), PANEL_NAME_REQUEST (name only).
  struct NameElement {
    std::uint16_t unused;
    std::uint16_t matrix;
    std::uint16_t level;
    std::uint16_t index;
    char name[9];
  };
  static constexpr int kNameListElements = 128;      // SOURCE/DEST_NAME_ALL_REQUEST
  static constexpr int kLevelNameListElements = 32;  // LEVEL_NAME_ALL_REQUEST
  // SOURCE_NAME_ALL_REQUEST, DEST_NAME_ALL_REQUEST, LEVEL_NAME_ALL_REQUEST: one slice of the
  // list: total mapped elements, elements in this record, list index of the first.
  struct NameList {
    std::uint16_t unused;
    std::uint16_t total;
    std::uint16_t count;
    std::uint16_t first;
    struct Element {
      std::uint16_t index;
      std::uint32_t levelMask;  // 0 for levels
      char name[9];
    } elements[kNameListElements];
  };
  // CONFIGURATION_REQUEST reply, one per level: inputs and outputs of the level as first and
  // last index (first 0, last = count - 1).
  struct ConfigurationElement {
    std::uint16_t unused;
    std::uint16_t matrix;  // 0
    std::uint16_t level;
    std::uint16_t firstInput;
    std::uint16_t lastInput;
    std::uint16_t firstOutput;
    std::uint16_t lastOutput;
    std::uint16_t last;  // 0
  };
  // MATRIX_SIZE_REQUEST reply: the panel's level, input and output counts.
  struct MatrixSize {
    std::uint16_t unused;
    std::uint16_t matrix;  // 0
    std::uint16_t second;  // 0
    std::uint16_t levels;
    std::uint16_t inputs;
    std::uint16_t outputs;
  };
  static constexpr int kMaxAudioPairs = 8;
  // AUDIO_PAIRS_REQUEST reply: left and right panel level index (low byte) of each pair.
  struct AudioPairs {
    std::uint16_t unused;
    std::uint8_t count;
    std::uint8_t pairs[kMaxAudioPairs][2];
  };
  // PASSWORD_LEVEL_REQUEST reply: PasswordParameters with only `level` set.
  // READ_EXCLUSIONS reply: the excluded sources of one destination on one level, in list
  // order (the array belongs to the device and is valid during AddResponse).
  struct ExclusionReply {
    std::uint16_t unused;
    std::uint16_t matrix;
    std::uint16_t level;
    std::uint16_t destination;
    std::uint16_t count;
    const std::uint16_t* sources;
  };
  // SEQUENCE_NAME_REQUEST reply: the sequence index as asked and its name (empty beyond the
  // panel's sequences).
  struct SequenceElement {
    std::uint16_t unused;
    std::uint16_t index;
    char name[9];
  };
  static constexpr int kNameSlice = 32;  // names per sequence, override or level-element slice
  // SEQUENCE_NAME_ALL_REQUEST reply: one slice of up to 32 names.
  struct SequenceNameList {
    std::uint16_t unused;
    std::uint16_t total;
    std::uint16_t count;
    std::uint16_t first;
    char names[kNameSlice][9];
  };
  static constexpr int kMaxOverrideNames = 128;
  // OVERRIDE_ELEMENT_REQUEST reply: one slice of the override names (8 characters each, no
  // terminators; the array is the device's and valid during AddResponse). No overrides: one
  // record with total, count and first 0 and no names.
  struct OverrideNames {
    std::uint16_t unused;
    std::uint16_t total;  // at most kMaxOverrideNames
    std::uint16_t count;
    std::uint16_t first;
    const char* names;  // count names
  };
  static constexpr int kPathStatusSlice = 100;  // outputs per PATH_STATUS_REQUEST record
  // PATH_STATUS_REQUEST reply: one tie-line and a slice of the outputs that use it (each
  // value an output-set index; 0xFFFF not in the panel's set; 0x8000 + ... a gateway
  // output). A tie-line without users: one record with count 0.
  struct PathStatus {
    std::uint16_t unused;
    std::uint16_t group;
    std::uint16_t tieLine;
    std::uint16_t users;
    std::uint16_t status;  // the path manager's status word of the tie-line
    std::uint16_t source;  // input-set index of the tie-line's source
    std::uint16_t count;   // outputs in this record
    std::uint16_t sent;    // outputs of this tie-line sent in earlier records
    const std::uint16_t* outputs;
  };
  static constexpr int kStatusEntries = 32;
  // STATUS_BY_NAME_REQUEST, STATUS_BY_INDEX_REQUEST replies and the subscription updates
  // STATUS_UPDATE_BY_NAME, STATUS_UPDATE_BY_INDEX: one destination, its sources grouped with
  // the panel levels (mask bit i = level index i) on which each is routed.
  //   queries: destinations = destinations of the answer, changed = this destination's
  //     changed flag, changedCount = destinations marked changed;
  //   updates: destinations = highest pending index + 1, changed = 1, changedCount = number
  //     of pending destinations of the pass.
  // levelMask and name are set by the by-name forms only; sourceName by the by-name forms,
  // panelName when the entry's status has bit 0x0004.
  struct DestinationStatus {
    std::uint16_t unused;
    std::uint16_t destination;
    std::uint16_t entries;
    std::uint16_t destinations;
    std::uint16_t changed;
    std::uint16_t changedCount;
    std::uint32_t levelMask;
    char name[9];
    struct Entry {
      std::uint16_t status;
      std::uint16_t source;  // 0xFFFF: entry not in use
      std::uint32_t levelMask;
      char sourceName[9];
      char panelName[9];
    } entry[kStatusEntries];
  };

  static constexpr int kMaxPollKeywords = 64;
  // FNRE, FDRE: the keywords of a function or field poll that the router answers.
  struct KeywordList {
    std::uint16_t unused;
    std::uint16_t count;
    std::uint8_t keywords[kMaxPollKeywords];
  };
  // CEST: the last error status of a panel (code 0: none) and the destination it concerns.
  struct ErrorStatus {
    std::uint16_t unused;
    std::uint32_t code;
    std::uint16_t destination;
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
    WordParameters index;
    NameParameters name;
    AudioModeParameters audioMode;
    ByNameParameters byName;
    ByIndexParameters byIndex;
    GangMessage gang;
    RouterStatus status;
    NameElement nameElement;
    NameList nameList;
    ConfigurationElement configuration;
    MatrixSize matrixSize;
    AudioPairs audioPairs;
    ExclusionReply exclusions;
    SequenceElement sequence;
    SequenceNameList sequenceNames;
    OverrideNames overrides;
    PathStatus pathStatus;
    DestinationStatus destinationStatus;
    KeywordList keywords;
    ErrorStatus errorStatus;
    ModularRecord modular;
  };

  // The codes of a command's outcome, as the panel's last error carries them. A bad parameter
  // and an exclusion of the panel's own name the panel's destination index; a security or
  // breakaway finding names the logical output the take reached.
  enum CommandError : std::uint32_t {
    COMMAND_ACCEPTED = 0,
    COMMAND_BAD_PARAMETER = 4,  // matrix, level, source or destination out of range or not configured
    COMMAND_LOCKED = 7,         // the destination is locked
    COMMAND_EXCLUDED = 8,       // the device's exclusion list or a configured exclusion
    COMMAND_PROTECTED = 13,     // the destination is protected by another panel
    COMMAND_NO_BREAKAWAY = 16,  // breakaway is not allowed on the level
  };
  // The outcome of one command: a CommandError and the destination it concerns.
  struct COMMAND_ERROR_PARAMETERS {
    std::uint32_t unused;
    std::uint32_t code;
    std::uint16_t destination;
  };
  using SECURITY_ERROR = int;  // values are the translator's

  // An error reply of a protocol: its code and up to 255 bytes of text or data.
  struct ErrorReply {
    std::uint32_t code;
    std::uint8_t length;
    std::uint8_t data[255];
  };
  // One command as its translator decoded it, handed to the device whole: the command and,
  // for a command that carries arguments, the record they fill and whether they were all
  // there and in range (a record that was not decoded holds zeros). `refusal`: the
  // protocol's error reply to a command the device refuses as a whole (none: the protocol
  // sends none).
  struct Request {
    PROTOCOL_COMMAND command = NO_COMMAND;
    bool decoded = false;
    GenericDataType arguments{};
    const ErrorReply* refusal = nullptr;
  };
  // What the device says of one command. `failed`: the command was refused as a whole (the
  // device closed its reply, added the request's refusal and closed again; the translator
  // goes no further in the message). Each status the command reports (code and destination,
  // as COMMAND_ERROR_PARAMETERS) becomes the panel's last error: `last` is the last of them
  // when `reported`, and `refusal` the first with a non-zero code when `refused`.
  struct Outcome {
    bool failed = false;
    bool reported = false;
    bool refused = false;
    COMMAND_ERROR_PARAMETERS refusal{};
    COMMAND_ERROR_PARAMETERS last{};
  };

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
  // Whether `command` would change the frame or a panel's hold on it (a take in any form, a
  // lock, unlock, protect or unprotect, a salvo, an override or path take, a gang command, a
  // panel reset, which unlocks the panel's outputs): what a standby carries out of no protocol.
  static bool ChangesFrame(std::uint32_t command);

  virtual ~ProtocolTranslator() = default;
  virtual void ParseMessage(BoundaryInt::BoundaryMessage* message) = 0;
  virtual void SendSecurityError(SECURITY_ERROR error, GenericDataType* data) = 0;
  // The panel sets changed: re-initialise the device.
  virtual void ConfigurationUpdate() = 0;
  virtual void SetEscpId(unsigned short id) = 0;
  virtual void Restart() = 0;
  virtual int CpLanType() = 0;
  // The way this translator's requests reach the board: the standby's rule for them
  // (standbyRule.h).
  virtual ControlProtocol Protocol() const = 0;
  virtual int GetArgument() { return 0; }
  virtual void SetArgument(int) {}
  virtual bool ChangeOverride() { return false; }
  virtual bool Native() { return false; }
  // Whether the panel wants unsolicited replies of `command` (STATUS_REPLY,
  // STATUS_LOCK_PROTECT_REQUEST, LOCKED_DEST_REQUEST, PROTECTED_DEST_REQUEST).
  virtual bool AutoUpdate(PROTOCOL_COMMAND command) = 0;
  virtual PROTOCOL_COMMAND GetCurrentCommand() { return NO_COMMAND; }
};

}  // namespace rc
