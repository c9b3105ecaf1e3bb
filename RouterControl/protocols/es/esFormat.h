#pragma once
// The ES protocol's wire format, shared by the ES translator and response builder, the ES
// LAN router client and the bridge to other protocols: how a body rides in a boundary
// message, the keyword tables of the body grammar, the reply items with their groups and
// headers, the error codes and texts, the two time encodings and the framing of replies
// to ES control panels. Everything here is data and pure functions; any task may use it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "RouterControl/protocols/protocolTranslator.h"

namespace rc::es {

// The panel type of a translator, fixed when its channel creates it.
enum ES_PANEL_TYPE : std::uint8_t {
  ES_SWITCH_PORT = 0,    // serial port, ES switch protocol: binary time
  ES_SERIAL_PORT = 1,    // serial port, tributary, ASCII or SW-P-08 protocol: BCD time
  ES_LAN_DEVICE = 2,     // ES LAN device 1..75: BCD time
  ES_CONTROL_PANEL = 3,  // one address of an ES control panel port: binary time, framed replies
};
// Time bytes received from (and, except TTIM, sent to) a panel of `type` are binary.
constexpr bool BinaryTime(ES_PANEL_TYPE type) {
  return type == ES_SWITCH_PORT || type == ES_CONTROL_PANEL;
}
// The TTIM item is binary only on switch ports.
constexpr bool BinaryTimeItem(ES_PANEL_TYPE type) {
  return type == ES_SWITCH_PORT;
}
// The serial types get the startup report after every configuration update.
constexpr bool SerialType(ES_PANEL_TYPE type) {
  return type == ES_SWITCH_PORT || type == ES_SERIAL_PORT;
}

// Channel kinds of the boundary message.
constexpr std::uint8_t kSerialChannel = 0x10;        // also the kind of every unframed reply
constexpr std::uint8_t kControlPanelChannel = 0x30;  // one address of an ES control panel port
constexpr std::uint8_t kLanChannel = 0x01;

// Reply kinds, in the fourth byte of a reply.
enum ReplyKind : std::uint8_t { REPLY_ACK = 2, REPLY_ERROR = 4, REPLY_DATA = 8, REPLY_NAK = 0x10 };

constexpr std::size_t kMaxReplyBody = 253;  // bytes of a reply body before its closing 0x02
constexpr std::size_t kReplyBuffer = 1024;  // the reply message's body buffer
constexpr std::size_t kMaxLanBody = 255;    // a LAN body's length is one byte

constexpr std::uint8_t kBlockStart = 0x01;
constexpr std::uint8_t kEnd = 0x02;
constexpr std::uint8_t kNameLength = 0x08;  // length byte before every 8-byte name

// The command-level keywords the translator reads on itself (Action::Handler).
enum HandlerKeyword : std::uint8_t {
  KW_RESET = 0x21,          // clears the panel's error, pointers, cycles and updates
  KW_READ = 0x22,           // read sub-keywords follow
  KW_EXTENDED = 0x3F,       // an extended sub-command follows
  KW_SPECIFIC_MUTE = 0x46,  // one field's updates and cycle end
  KW_PRESET = 0x60,         // pointer or time presets follow
  KW_EXTENSION = 0xFF,      // an extension keyword follows
};
// The fields (read, preset, update and mute sub-keywords) the translator keeps itself, and
// those whose updates the router device sends.
enum FieldKeyword : std::uint8_t {
  FIELD_LAST_ERROR = 0x40,
  FIELD_MATRIX = 0x41,
  FIELD_LEVEL = 0x42,
  FIELD_SOURCE = 0x43,
  FIELD_DESTINATION = 0x44,
  FIELD_SEQUENCE = 0x45,
  FIELD_STATUS = 0x47,               // STOD
  FIELD_LOCKED = 0x51,               // LSTD
  FIELD_LOCK_PROTECT_STATUS = 0x68,  // RSTA
  FIELD_PROTECTED = 0x7D,            // PSTD
};
constexpr std::size_t kFields = 0x80;  // fields are the sub-keywords below it

// ---- the body grammar ----

// What a keyword does at command level.
enum class Action : std::uint8_t {
  Unknown,  // error code 4
  Skip,     // 0x00, 0x01, 0x20
  End,      // 0x02
  Command,  // hands its command to the router device, which reads the parameters
  Handler,  // the translator reads sub-keywords: 0x21 0x22 0x3F 0x46 0x60 0xFF
  Refused,  // error code 1
};
struct Keyword {
  Action action;
  ProtocolTranslator::PROTOCOL_COMMAND command;  // Command: the router-device command
  std::uint8_t parameterBytes;                   // Command: bytes after the keyword
};
const Keyword& CommandKeyword(std::uint8_t keyword);

// A read sub-keyword (after 0x22 and 0x3F 0x0A): the reply command it produces; `device`
// when the router device answers it (the command is handed to it), else the translator
// answers with the command's item itself.
struct ReadField {
  std::uint8_t keyword;
  ProtocolTranslator::PROTOCOL_COMMAND command;
  bool device;
};
// The entry of `keyword`, or null for a sub-keyword the read table does not have.
const ReadField* FindRead(std::uint8_t keyword);
std::span<const ReadField> ReadFields();

// Preset sub-keywords (after 0x60): the data bytes that follow, or -1 for none in the table.
int PresetDataBytes(std::uint8_t keyword);
constexpr std::uint8_t kPresetTime = 0x24;

// Extended sub-commands (after 0x3F).
enum Extended : std::uint8_t {
  EXT_FUNCTION_POLL = 0x03,
  EXT_FUNCTION_REPLY = 0x04,
  EXT_FIELD_POLL = 0x05,
  EXT_FIELD_REPLY = 0x06,
  EXT_UPDATE = 0x07,
  EXT_CYCLE = 0x08,
  EXT_MUTE = 0x09,
  EXT_STATUS_READ = 0x0A,
  EXT_EXTENSION = 0xFF,
};
bool ExtendedKnown(std::uint8_t sub);
constexpr std::size_t kMaxPolled = 64;  // keywords a function or field poll takes
// A function poll answers a keyword the router acts on; a field poll a read sub-keyword.
bool FunctionAnswered(std::uint8_t keyword);
bool FieldAnswered(std::uint8_t keyword);

// Update sub-keywords (after 0x3F 0x07).
struct UpdateField {
  std::uint8_t keyword;
  ProtocolTranslator::PROTOCOL_COMMAND command;  // NO_COMMAND: a pointer or error report
  std::uint8_t dataBytes;
};
const UpdateField* FindUpdate(std::uint8_t keyword);

// Cycle sub-keywords (after 0x3F 0x08 and its time): the item each repeats, or NO_COMMAND.
ProtocolTranslator::PROTOCOL_COMMAND CycleItem(std::uint8_t keyword);
constexpr std::size_t kMaxCycles = 16;

// Extension keywords (after 0xFF or 0x3F 0xFF).
struct Extension {
  std::uint8_t keyword;
  ProtocolTranslator::PROTOCOL_COMMAND command;
  std::uint8_t parameterBytes;  // bytes read when the device asks; 0 also for "pointers"
  bool pointers;                // the command uses the preset pointers
};
// The entry of `keyword`, or null: the keyword is skipped.
const Extension* FindExtension(std::uint8_t keyword);
constexpr std::uint8_t kModularExtension = 0x50;

// ---- replies ----

enum class Group : std::uint8_t { None, Normal, Extended, FunctionPoll, FieldPoll, StatusRead };
// The block header the first item of a message of `group` writes (empty for None).
std::span<const std::uint8_t> Header(Group group);

// What one field of a reply item writes. The fields read from the item's record (a member
// of GenericDataType, every one at the record's offset 0) name the offset `at` of what
// they read; the conditions end the item when they do not hold.
enum class Put : std::uint8_t {
  Keyword,   // the item's keyword
  Constant,  // the byte `n`
  Byte,      // the low byte of the `n`-byte unsigned field at `at` (a bool writes 0 or 1)
  Word,      // the 16-bit field at `at`, high byte first
  Long,      // the 32-bit field at `at`, high byte first
  Name,      // the length byte 0x08 and the 8 characters at `at`
  Bytes,     // the `n` bytes at `at` as they are held
  Set,       // 1 when the 16-bit field at `at` is not 0, else 0
  Clear,     // 1 when the 16-bit field at `at` is 0, else 0
  IfSet,     // the item ends here unless the 16-bit field at `at` is not 0
  IfClear,   // the item ends here unless the 16-bit field at `at` is 0
  IfEqual,   // the item ends here unless the 16-bit field at `at` is `n`
};
struct Field {
  Put put;
  std::uint8_t n;
  std::uint16_t at;
};
// The fields of an item and their encoder, unrolled from them at compile time: it writes
// the fields read from `record` after the item's `keyword` into `out` and returns the bytes
// written (at most kMaxFieldItem).
struct Layout {
  std::span<const Field> fields;
  std::size_t (*encode)(std::uint8_t keyword, const void* record, std::uint8_t* out);
};
constexpr std::size_t kMaxFieldItem = 48;

// One reply item: its name, its keyword, its group, the size check of its builder (0:
// none) and its fields. The check is the least room a builder makes before writing; a
// builder whose item is larger makes room for the whole item. An item without fields is
// written by the response builder's own code.
struct Item {
  ProtocolTranslator::PROTOCOL_COMMAND command;
  const char* name;
  std::uint8_t keyword;
  Group group;
  std::uint16_t check;
  Layout layout;
};
// The item `command` produces, or null when it has none.
const Item* FindItem(ProtocolTranslator::PROTOCOL_COMMAND command);
std::span<const Item> Items();
// Writes the fields of `item` read from `record` into `out` (kMaxFieldItem bytes); returns
// the bytes written. The item has fields.
inline std::size_t Encode(const Item& item, const void* record, std::uint8_t* out) {
  return item.layout.encode(item.keyword, record, out);
}

// ---- errors ----

enum ErrorCode : std::uint8_t {
  ERROR_REFUSED = 1,
  ERROR_UNKNOWN = 4,
  ERROR_PARAMETER = 5,
  ERROR_PROTECTED = 0xFF,
};
constexpr std::uint8_t kErrorItem = 0x29;
const char* ErrorText(std::uint8_t code);  // "" for a code without one
// The text of code 0xFF for `output` and `level`: 37 bytes, no terminator, into `out`.
constexpr std::size_t kProtectedTextBytes = 37;
std::size_t ProtectedText(std::uint16_t output, std::uint16_t level, std::uint8_t* out);

// ---- time ----

// Binary byte 0..99 to BCD; bytes above 60 lie outside the protocol's table.
constexpr std::uint8_t BinToBcd(std::uint8_t b) {
  return static_cast<std::uint8_t>((b / 10) * 16 + b % 10);
}
constexpr std::uint8_t BcdToBin(std::uint8_t b) {
  return static_cast<std::uint8_t>((b >> 4) * 10 + (b & 0x0F));
}
constexpr std::uint8_t kMaxBinaryTimeByte = 60;
// Writes the packed-BCD time word (hours in the top byte) as 4 wire bytes.
void PutTime(std::uint32_t bcdTime, bool binary, std::uint8_t* out);
// Reads 4 wire bytes into a packed-BCD time word; false when a binary byte is above 60.
bool GetTime(const std::uint8_t* in, bool binary, std::uint32_t& bcdTime);

// ---- framing for ES control panels ----

constexpr std::size_t kFrameOverhead = 3;  // 0x02, the length byte, the checksum
// The checksum of a frame: the negated sum of the length byte and the body bytes.
std::uint8_t FrameChecksum(std::uint8_t length, const std::uint8_t* body, std::size_t n);
// Writes 0x02, n, the body, the checksum into `out` (n + 3 bytes); returns n + 3.
std::size_t Frame(const std::uint8_t* body, std::size_t n, std::uint8_t* out);

}  // namespace rc::es
