#include "suite/servers/CommandDeckServer/activation/BoardListConfig.h"

#include <charconv>

namespace suite::commanddeck {

namespace {

// The classic line reader's limit; longer lines are refused whole.
constexpr std::size_t kLongestLine = 255;

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    const auto start = line.find_first_not_of(" \t\r\n\f\v", at);
    if (start == std::string_view::npos)
      break;
    const auto end = line.find_first_of(" \t\r\n\f\v", start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    at = end == std::string_view::npos ? line.size() : end;
  }
  return fields;
}

template <typename T>
bool Number(std::string_view text, T& value, long low, long high) {
  long n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < low || n > high)
    return false;
  value = static_cast<T>(n);
  return true;
}

std::string LineText(const char* file, std::size_t number, const char* why) {
  return std::string(file) + " line " + std::to_string(number) + ": " + why;
}

}  // namespace

std::vector<TypeList> ParseBoardLists(std::string_view text, const SkippedLine& skipped) {
  std::vector<TypeList> lists;
  std::size_t number = 0;
  for (;;) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos)
      break;                                      // the last line without a line end is not used
    std::string_view line = text.substr(0, end);  // the line end dropped
    text.remove_prefix(end + 1);
    ++number;
    if (line.size() < 12)
      break;
    if (line.size() > kLongestLine || line.find('\0') != std::string_view::npos) {
      if (skipped)
        skipped(LineText("brdlists", number, "longer than 255 characters or holding a NUL"));
      continue;
    }
    const auto fields = Fields(line);
    TypeList list;
    int flag = 0;
    if (fields.size() < 3 || !Number(fields[1], flag, -2147483647L, 2147483647L)) {
      if (skipped)
        skipped(LineText("brdlists", number, "not \"list flag types\""));
      continue;
    }
    list.name = std::string(fields[0]);
    list.required = flag != 0;
    list.types = std::string(fields[2]);
    lists.push_back(std::move(list));
  }
  return lists;
}

std::vector<ProtocolMapEntry> ParseProtocolMap(std::string_view text, const SkippedLine& skipped) {
  std::vector<ProtocolMapEntry> entries;
  std::size_t number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    line = line.substr(0, line.find_first_of("\r\n"));
    if (line.empty())
      break;
    if (line.front() == '#')
      continue;
    const bool usable = line.size() <= kLongestLine && line.find('\0') == std::string_view::npos;
    const auto fields = usable ? Fields(line) : std::vector<std::string_view>();
    ProtocolMapEntry entry;
    if (fields.size() < 4 || !Number(fields[0], entry.code, 0, 255) || !Number(fields[1], entry.substitute, 0, 255)) {
      if (skipped)
        skipped(LineText("protomap", number, "not \"code substitute type list\""));
      continue;
    }
    entry.type = fields[2].front();
    entry.list = std::string(fields[3].substr(0, 8));
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace suite::commanddeck
