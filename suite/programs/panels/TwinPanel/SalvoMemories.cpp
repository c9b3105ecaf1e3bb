#include "suite/programs/panels/TwinPanel/SalvoMemories.h"

#include <charconv>
#include <optional>

namespace suite::panels {

namespace {

std::string_view SkipBlanks(std::string_view s) {
  const auto start = s.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

std::string_view Trimmed(std::string_view s) {
  s = SkipBlanks(s);
  const auto end = s.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

std::optional<std::int16_t> Number(std::string_view s) {
  s = Trimmed(s);
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  std::int16_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    return std::nullopt;
  return v;
}

// "*12 -> 3" after the blanks: the entry, or nothing when it does not read as one.
std::optional<SalvoMemoryEntry> Entry(std::string_view line) {
  line.remove_prefix(1);
  const auto arrow = line.find("->");
  if (arrow == std::string_view::npos)
    return std::nullopt;
  const auto input = Number(line.substr(0, arrow));
  const auto output = Number(line.substr(arrow + 2));
  if (!input || !output)
    return std::nullopt;
  return SalvoMemoryEntry{*input, *output};
}

void WriteNumber(std::string& out, std::int16_t v) {
  out += v >= 0 ? " " + std::to_string(v) : std::to_string(v);
}

}  // namespace

SalvoMemories UnassignedSalvoMemories() {
  SalvoMemories m;
  for (auto& memory : m) memory.name = kNotAssigned;
  return m;
}

SalvoMemories EmptySalvoMemories() {
  return {};
}

SalvoMemories ReadSalvoMemories(std::string_view text) {
  SalvoMemories memories = UnassignedSalvoMemories();
  int named = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (end == std::string_view::npos && line.empty())
      break;
    line = SkipBlanks(line);
    if (named > 0 && !line.empty() && line.front() == '*') {
      if (const auto entry = Entry(line))
        memories[named - 1].entries.push_back(*entry);
      continue;
    }
    if (named == kSalvoMemoryCount)
      break;
    memories[named++].name = std::string(line);
  }
  return memories;
}

std::string WriteSalvoMemories(const SalvoMemories& memories) {
  std::string out;
  for (const auto& memory : memories) {
    out += memory.name + "\r\n";
    if (!memory.assigned())
      continue;
    for (const auto& e : memory.entries) {
      out += "\t*";
      WriteNumber(out, e.input);
      out += " ->";
      WriteNumber(out, e.output);
      out += "\r\n";
    }
  }
  return out;
}

bool SalvoMemoryNameAllowed(std::string_view name) {
  if (name.find_first_of("\r\n") != std::string_view::npos)
    return false;
  const auto shown = SkipBlanks(name);
  return shown.empty() || shown.front() != '*';
}

}  // namespace suite::panels
