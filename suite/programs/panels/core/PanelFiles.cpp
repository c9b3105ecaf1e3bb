#include "suite/programs/panels/core/PanelFiles.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace suite::panels {
namespace {

// The text's lines, each without its CR LF (or LF); a last line without an end counts too.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The comma-separated fields of a line of written values: a quoted field runs to its
// closing quote, commas included, and loses its quotes.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i <= line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::string field;
    if (i < line.size() && line[i] == '"') {
      const auto close = line.find('"', i + 1);
      field = std::string(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
      i = close == std::string_view::npos ? line.size() : close + 1;
      const auto comma = line.find(',', i);
      i = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
    } else {
      const auto comma = line.find(',', i);
      field = std::string(Trim(line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i)));
      i = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

std::optional<std::int16_t> Number16(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  std::int16_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty())
    return std::nullopt;
  return v;
}

// A source line: the integer at its start (leading blanks ignored, what follows it too).
std::optional<int> LeadingNumber(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc())
    return std::nullopt;
  return v;
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

void ReadSetsFile(std::string_view text, SetsChoice& choice) {
  const auto lines = Lines(text);
  if (!lines.empty()) {
    const auto f = Fields(lines[0]);
    std::int16_t* numbers[] = {&choice.input, &choice.output, &choice.level};
    for (std::size_t i = 0; i < 3 && i < f.size(); ++i)
      if (auto v = Number16(f[i]))
        *numbers[i] = *v;
  }
  if (lines.size() > 1) {
    const auto f = Fields(lines[1]);
    std::string* names[] = {&choice.inputName, &choice.outputName, &choice.levelName};
    for (std::size_t i = 0; i < 3 && i < f.size(); ++i) *names[i] = f[i];
  }
}

std::optional<std::string> WriteSetsFile(const SetsChoice& c) {
  for (const auto* name : {&c.inputName, &c.outputName, &c.levelName})
    if (name->find('"') != std::string::npos)
      return std::nullopt;
  return std::to_string(c.input) + "," + std::to_string(c.output) + "," + std::to_string(c.level) + "\r\n" +
         Quoted(c.inputName) + "," + Quoted(c.outputName) + "," + Quoted(c.levelName) + "\r\n";
}

std::string WriteMemoryFile(const std::string& name, const Presets& presets) {
  std::string out = name + "\r\n";
  for (int p = 0; p < kPresetCount; ++p) {
    out += " " + std::to_string(p + 1) + " \r\n";
    out += presets[p].name + "\r\n";
    out += presets[p].levelSet + "\r\n";
    for (const auto source : presets[p].sources)
      out += (source >= 0 ? " " : "") + std::to_string(source) + "\t\r\n";
  }
  return out;
}

std::optional<Memory> ReadMemoryFile(std::string_view text, int levels, int inputs) {
  const auto lines = Lines(text);
  if (levels < 0 || lines.size() != static_cast<std::size_t>(1 + kPresetCount * (3 + levels)))
    return std::nullopt;
  Memory m;
  m.name = lines[0];
  std::size_t at = 1;
  for (int p = 0; p < kPresetCount; ++p) {
    if (Trim(lines[at++]) != std::to_string(p + 1))
      return std::nullopt;
    m.presets[p].name = lines[at++];
    m.presets[p].levelSet = lines[at++];
    for (int l = 0; l < levels; ++l) {
      const auto v = LeadingNumber(lines[at++]);
      if (!v || *v < -1 || *v >= inputs)
        return std::nullopt;
      m.presets[p].sources.push_back(static_cast<std::int16_t>(*v));
    }
  }
  return m;
}

std::optional<std::string> MemoryFileName(std::string_view text) {
  const auto lines = Lines(text);
  if (lines.empty())
    return std::nullopt;
  return std::string(lines[0]);
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad())
    return std::nullopt;
  return text.str();
}

std::string MemoryFileNameOf(int memory) {
  return "FullMem" + std::to_string(memory) + ".DAT";
}

}  // namespace suite::panels
