#include "suite/programs/JournalViewer/BoardRecords.h"

#include <algorithm>
#include <cstdio>

#include "suite/lib/common/BoardStateText.h"
#include "suite/programs/JournalViewer/RowText.h"

namespace suite::journalviewer {

namespace {

using F = FieldForm;

const std::vector<BoardInfoLayout>& Layouts() {
  static const std::vector<BoardInfoLayout> layouts = {
      {1,
       "GeneralBoardRecord",
       88,
       {{"Application Name", ", App:", 0, 12, false, F::Text},
        {"Ethernet Address", ", Address:", 12, 6, false, F::Ethernet},
        {"Ticks  ", ", Ticks:", 18, 4, true, F::Decimal},
        {"Debug Flag", ", Debug:", 22, 1, false, F::Decimal},
        {"Version", nullptr, 23, 65, false, F::Text}}},
      {2,
       "MemBoardRecord",
       16,
       // Free bytes: unsigned 32-bit, as the board counts them.
       {{"appMemAvail", ", appMemAvail:", 0, 4, false, F::Decimal},
        {"heapMemAvail", ", heapMemAvail:", 4, 4, false, F::Decimal},
        {"listMemAvail", ", listMemAvail:", 8, 4, false, F::Decimal},
        {"PMEMAvail", ", PMEMAvail:", 12, 4, false, F::Decimal}}},
      {4,
       "CrcBoardRecord",
       4,
       {{"appCRC", ", appCRC:", 0, 2, false, F::Hex}, {"configCRC", ", configCRC:", 2, 2, false, F::Hex}}},
      {8,
       "RemapBoardRecord",
       8,
       {{"inputRemap", ", inputRemap:", 0, 1, false, F::Decimal},
        {"outputRemap", ", outputRemap:", 1, 1, false, F::Decimal},
        {"inputCRC", ", inputCRC:", 2, 2, false, F::Hex},
        {"outputCRC", ", outputCRC:", 4, 2, false, F::Hex},
        {"inputError", ", inputError:", 6, 1, false, F::Decimal},
        {"outputError", ", outputError:", 7, 1, false, F::Decimal}}},
      {16,
       "IosetBoardRecord",
       4,
       {{"ioSetTable", ", ioSetTable:", 0, 1, false, F::Decimal},
        {"ioSetError", ", ioSetError:", 1, 1, false, F::Decimal},
        {"ioSetCRC", ", ioSetCRC:", 2, 2, false, F::Hex}}},
      {32,
       "HalloBoardRecord",
       16,
       {{"State  ", ", State:", 4, 2, true, F::State},
        {"Time Source", ", Time Source:", 6, 2, true, F::TimeSource},
        {"Ticks  ", ", Ticks:", 8, 4, true, F::Decimal}}},
  };
  return layouts;
}

// The little-endian integer of a field, signed or not by its description.
std::int64_t Integer(const InfoField& f, std::span<const std::uint8_t> image) {
  std::uint64_t v = 0;
  for (int i = f.size - 1; i >= 0; --i) v = (v << 8) | image[static_cast<std::size_t>(f.offset + i)];
  if (f.isSigned && f.size < 8 && (v >> (8 * f.size - 1)) & 1)
    return static_cast<std::int64_t>(v) - (std::int64_t{1} << (8 * f.size));
  return static_cast<std::int64_t>(v);
}

std::string FieldText(const InfoField& f, std::span<const std::uint8_t> image) {
  auto bytes = image.subspan(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.size));
  switch (f.form) {
    case F::Text: {
      // A text ends at its first NUL character.
      auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
      return AnsiText(bytes.first(static_cast<std::size_t>(end - bytes.begin())));
    }
    case F::Ethernet: {
      std::string text;
      char pair[4];
      for (auto b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned>(b));
        text += pair;
      }
      return text;
    }
    case F::Hex:
      return HexText(static_cast<std::uint16_t>(Integer(f, image)));
    case F::State:
      return BoardStateName(static_cast<std::int16_t>(Integer(f, image)));
    case F::TimeSource:
      return TimeSourceName(static_cast<std::int16_t>(Integer(f, image)));
    case F::Decimal:
      break;
  }
  return NumberText(Integer(f, image));
}

// The line's time cells; nothing when the board has no name or the image is short.
std::optional<std::string> TimeCells(const BoardInfoLayout& layout, const std::string* board, const BoardEvent& event,
                                     std::span<const std::uint8_t> image) {
  if (!board || image.size() < static_cast<std::size_t>(layout.imageSize))
    return std::nullopt;
  std::string row;
  AppendTimeAndMilliseconds(event.time, event.milliseconds, row);
  return row;
}

}  // namespace

const BoardInfoLayout* LayoutOfInfoType(std::int64_t infoType) {
  for (const auto& l : Layouts())
    if (l.infoType == infoType)
      return &l;
  return nullptr;
}

std::vector<std::uint8_t> RecordImage(const BoardInfoLayout& layout, std::span<const std::uint8_t> info) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(layout.imageSize), 0);
  std::copy_n(info.begin(), std::min(info.size(), image.size()), image.begin());
  return image;
}

std::optional<std::string> FormatBoardRow(const BoardInfoLayout& layout, const NameCacheSet& names,
                                          const BoardEvent& event, std::span<const std::uint8_t> image) {
  const auto* board = names[NameCacheSet::Boards].name(event.board);
  auto start = TimeCells(layout, board, event, image);
  if (!start)
    return std::nullopt;
  std::string& row = *start;
  AppendField(*board, row);
  for (const auto& f : layout.fields) AppendField(FieldText(f, image), row);
  return start;
}

std::optional<std::string> FormatBoardEventLine(const BoardInfoLayout& layout, const NameCacheSet& names,
                                                const BoardEvent& event, std::span<const std::uint8_t> image) {
  const auto* board = names[NameCacheSet::Boards].name(event.board);
  auto start = TimeCells(layout, board, event, image);
  if (!start)
    return std::nullopt;
  std::string& row = *start;
  AppendField("Board", row);
  std::string description = "Board:" + *board;
  for (const auto& f : layout.fields)
    if (f.label)
      description += f.label + FieldText(f, image);
  AppendField(description, row);
  return start;
}

std::optional<std::string> FormatBoardEventLine(const NameCacheSet& names, const BoardEvent& event,
                                                std::int64_t infoType, std::span<const std::uint8_t> info) {
  const auto* layout = LayoutOfInfoType(infoType);
  if (!layout || info.empty())
    return std::nullopt;
  auto image = RecordImage(*layout, info);
  return FormatBoardEventLine(*layout, names, event, image);
}

std::string BoardStateName(std::int16_t code) {
  return std::string(suite::common::BoardStateText(static_cast<std::uint16_t>(code)).value_or("Unknown"));
}

std::string TimeSourceName(std::int16_t code) {
  static const char* names[] = {"TCR", "SWES", "CLOCK_TCR", "FSERV", "CLOCK_FSERV", "CLOCK_DFLT", "LM_SYNC"};
  return code >= 1 && code <= 7 ? names[code - 1] : "Unknown";
}

// A board event's values laid into the record image of its information type, field by
// field in the layout's order: numbers little-endian, texts as their bytes, the Ethernet
// address from its hexadecimal digits.
std::vector<std::uint8_t> LiveRecordImage(const BoardInfoLayout& layout, const std::vector<LiveField>& values) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(layout.imageSize), 0);
  for (std::size_t i = 0; i < layout.fields.size() && i < values.size(); ++i) {
    const auto& f = layout.fields[i];
    auto* at = image.data() + f.offset;
    if (const auto* n = std::get_if<std::int64_t>(&values[i])) {
      for (int b = 0; b < f.size; ++b) at[b] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(*n) >> (8 * b));
      continue;
    }
    const auto& text = std::get<std::string>(values[i]);
    if (f.form == FieldForm::Ethernet) {
      // A digit that is none reads as 0.
      auto digit = [](char c) -> int {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
      };
      for (int b = 0; b < f.size && static_cast<std::size_t>(2 * b + 1) < text.size(); ++b)
        at[b] = static_cast<std::uint8_t>(digit(text[static_cast<std::size_t>(2 * b)]) * 16 +
                                          digit(text[static_cast<std::size_t>(2 * b + 1)]));
    } else {
      for (std::size_t b = 0; b < text.size() && b < static_cast<std::size_t>(f.size); ++b)
        at[b] = static_cast<std::uint8_t>(text[b]);
    }
  }
  return image;
}

}  // namespace suite::journalviewer
