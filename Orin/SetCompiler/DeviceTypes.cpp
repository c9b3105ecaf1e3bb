#include "Orin/SetCompiler/DeviceTypes.h"

#include <charconv>
#include <optional>

namespace orin::setcompiler {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

// A number of 0 to 65535 after any spaces, from `at` on; nothing when none is there or it is
// out of range. `at` moves past what was read.
std::optional<std::uint16_t> Field(std::string_view line, std::size_t& at, bool& present) {
  while (at < line.size() && IsSpace(line[at])) ++at;
  present = at < line.size();
  if (!present)
    return std::nullopt;
  std::size_t begin = at;
  if (line[begin] == '+')
    ++begin;
  unsigned long value = 0;
  const auto [end, ec] = std::from_chars(line.data() + begin, line.data() + line.size(), value);
  if (ec != std::errc() || end == line.data() + begin || value > 0xFFFF)
    return std::nullopt;
  at = static_cast<std::size_t>(end - line.data());
  return static_cast<std::uint16_t>(value);
}

}  // namespace

DeviceTypes ParseDeviceTypes(std::string_view text) {
  DeviceTypes read;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.find_first_not_of(' ') == std::string_view::npos)
      continue;
    auto fail = [&](const std::string& reason) {
      read.types.clear();
      read.error = "line " + std::to_string(number) + ": " + reason;
      return read;
    };
    std::string_view name = line.substr(0, 10);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    rc::setbuilder::MachineType t;
    t.name = std::string(name.substr(0, 8));
    const std::string_view rest = line.size() > 10 ? line.substr(10) : std::string_view();
    std::size_t at = 0;
    bool present = false;
    const auto typeNumber = Field(rest, at, present);
    if (!typeNumber)
      return fail(present ? "the type's number is not 0 to 65535" : "no type number after the name");
    t.number = *typeNumber;
    if (at < rest.size() && !IsSpace(rest[at]))
      return fail("the type's number is not 0 to 65535");
    const auto flag = Field(rest, at, present);
    if (present && !flag)
      return fail("the type's flag is not 0 to 65535");
    t.flag = flag.value_or(0);
    read.types.push_back(t);
  }
  return read;
}

}  // namespace orin::setcompiler
