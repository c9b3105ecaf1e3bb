#pragma once
// The board information records of the "CardWatch" table: for each information type the
// layout of its [Info] bytes, the columns of its screen, its grid row and its All Events
// line. One description per type drives the decoding and both formatters.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "suite/programs/JournalViewer/ViewerTypes.h"

namespace suite::journalviewer {

enum class FieldForm { Decimal, Hex, Text, Ethernet, State, TimeSource };

// One field of a record image: its column header, its label in the All Events line
// (null: not shown there), where it lies and how it is written.
struct InfoField {
  const char* header;
  const char* label;
  int offset;
  int size;
  bool isSigned;
  FieldForm form;
};

struct BoardInfoLayout {
  int infoType;
  const char* record;  // GeneralBoardRecord, MemBoardRecord, ...
  int imageSize;       // the bytes of the record image
  std::vector<InfoField> fields;
};

// The layout of an information type (1, 2, 4, 8, 16 or 32); null for any other.
const BoardInfoLayout* LayoutOfInfoType(std::int64_t infoType);

// The time columns and board number of one board event.
struct BoardEvent {
  DateTime time;
  std::optional<std::int64_t> milliseconds;
  std::int64_t board = 0;
};

// Lays the [Info] bytes over a zero-filled record image of the layout's size: bytes
// beyond the image are ignored, fields a short value does not reach read 0.
std::vector<std::uint8_t> RecordImage(const BoardInfoLayout& layout, std::span<const std::uint8_t> info);

// The grid row of the type's own screen; nothing (the record is left out) when the board
// has no name in the display's board list.
std::optional<std::string> FormatBoardRow(const BoardInfoLayout& layout, const NameCacheSet& names,
                                          const BoardEvent& event, std::span<const std::uint8_t> image);
// The All Events line: the time cells, "Board" and the description; nothing as above.
std::optional<std::string> FormatBoardEventLine(const BoardInfoLayout& layout, const NameCacheSet& names,
                                                const BoardEvent& event, std::span<const std::uint8_t> image);
// An All Events board record: decodes the bytes of its information type afresh; nothing
// for an unknown type or a board without a name.
std::optional<std::string> FormatBoardEventLine(const NameCacheSet& names, const BoardEvent& event,
                                                std::int64_t infoType, std::span<const std::uint8_t> info);

// A live event's values, one per field of the layout in its order: numbers, or texts (an
// Ethernet address as hexadecimal digits).
using LiveField = std::variant<std::int64_t, std::string>;
// The values laid into a zero-filled record image of the layout: numbers little-endian,
// texts cut to their field, a digit that is none read as 0; missing values leave 0.
std::vector<std::uint8_t> LiveRecordImage(const BoardInfoLayout& layout, const std::vector<LiveField>& values);

std::string BoardStateName(std::int16_t code);
std::string TimeSourceName(std::int16_t code);

}  // namespace suite::journalviewer
