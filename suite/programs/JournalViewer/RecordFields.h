#pragma once
// Reading the fields of one record of a display's record set: numbers that may be empty,
// the stored time and the bytes of a long-binary field. A record that cannot be read throws
// Unreadable with its stored time, which ends the page being drawn.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/db/Statement.h"
#include "suite/programs/JournalViewer/ViewerTypes.h"

namespace suite::journalviewer {

using platform::db::Statement;

inline std::optional<std::int64_t> IntAt(Statement& s, int column) {
  if (s.isNull(column))
    return std::nullopt;
  return s.integer(column);
}

inline std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A record that cannot be read ends the page.
struct Unreadable {
  std::string dated;
};

inline DateTime TimeOf(Statement& s) {
  auto text = s.isNull(0) ? std::string() : s.text(0);
  auto t = ParseStoredDateTime(text);
  if (!t)
    throw Unreadable{text};
  return *t;
}

inline std::string BytesOf(Statement& s, int column, bool mayBeEmpty) {
  if (s.isNull(column))
    throw Unreadable{s.isNull(0) ? std::string() : s.text(0)};
  auto bytes = s.text(column);
  if (bytes.empty() && !mayBeEmpty)
    throw Unreadable{s.text(0)};
  return bytes;
}

}  // namespace suite::journalviewer
