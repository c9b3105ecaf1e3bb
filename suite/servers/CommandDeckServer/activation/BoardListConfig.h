#pragma once
// The installation's two texts that say which lists a board's list file holds: "brdlists"
// (lists per board type) and "protomap" (protocol lists replaced per board type), both in
// the common configuration folder. Lines that do not give their fields are skipped, each
// reported through `skipped` with its line number.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace suite::commanddeck {

using SkippedLine = std::function<void(const std::string& why)>;

// One line of brdlists: "name flag letters".
struct TypeList {
  std::string name;
  bool required = false;  // the flag is not 0
  std::string types;      // the type letters of the boards that take the list
};

// One line of protomap: "code substitute type name".
struct ProtocolMapEntry {
  std::uint8_t code = 0;
  std::uint8_t substitute = 0;
  char type = 0;
  std::string list;  // at most 8 characters
};

// Lines end with a line end, whose last character is dropped; a last line without one is
// not used, and a line shorter than 12 characters ends the reading.
std::vector<TypeList> ParseBoardLists(std::string_view text, const SkippedLine& skipped);
// Lines are cut at the line end; an empty line ends the reading, "#" lines are comments.
std::vector<ProtocolMapEntry> ParseProtocolMap(std::string_view text, const SkippedLine& skipped);

}  // namespace suite::commanddeck
