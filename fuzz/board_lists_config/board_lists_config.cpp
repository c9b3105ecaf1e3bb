// Any text as the installation's brdlists and protomap: every entry read gives its fields
// (a list name, type letters; a list name of at most 8 characters), and reading the same
// text again gives the same entries.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "suite/servers/CommandDeckServer/activation/BoardListConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::commanddeck;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t skipped = 0;
  const auto count = [&](const std::string&) { ++skipped; };
  const auto lists = ParseBoardLists(text, count);
  for (const TypeList& list : lists) {
    fuzz::Require(!list.name.empty() && !list.types.empty(), "a brdlists entry has its fields");
    fuzz::Require(list.name.find_first_of(" \t\r\n") == std::string::npos, "a list name is one word");
  }
  const auto map = ParseProtocolMap(text, count);
  for (const ProtocolMapEntry& entry : map)
    fuzz::Require(!entry.list.empty() && entry.list.size() <= 8 && entry.type != 0, "a protomap entry has its fields");
  std::size_t again = 0;
  fuzz::Require(ParseBoardLists(text, [&](const std::string&) { ++again; }).size() == lists.size() &&
                    ParseProtocolMap(text, [&](const std::string&) { ++again; }).size() == map.size() &&
                    again == skipped,
                "a second reading gives the same");
  return 0;
}
