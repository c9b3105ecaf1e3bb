#include "platform/registry/IniFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace platform::registry {

namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool sameName(std::string_view a, std::string_view b) {
  a = trim(a);
  b = trim(b);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The section name of a "[name]" line.
std::optional<std::string_view> sectionOf(std::string_view line) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[')
    return std::nullopt;
  auto close = line.find(']');
  if (close == std::string_view::npos)
    return std::nullopt;
  return line.substr(1, close - 1);
}

// The key of a "key=value" line; nothing for comments and other lines.
std::optional<std::string_view> keyOf(std::string_view line) {
  auto t = trim(line);
  if (t.empty() || t.front() == ';')
    return std::nullopt;
  auto equals = line.find('=');
  if (equals == std::string_view::npos)
    return std::nullopt;
  return trim(line.substr(0, equals));
}

std::string valueOf(std::string_view line) {
  auto value = trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

}  // namespace

std::vector<std::string> IniFile::readLines() const {
  std::vector<std::string> lines;
  std::ifstream in(file_, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool IniFile::writeLines(const std::vector<std::string>& lines) const {
  auto temp = file_;
  temp += ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out)
      return false;
    for (const auto& line : lines) out << line << "\r\n";
    out.flush();
    if (!out)
      return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file_, ec);
  return !ec;
}

std::string IniFile::getString(std::string_view section, std::string_view key, std::string_view def) const {
  bool inSection = false;
  for (const auto& line : readLines()) {
    if (auto name = sectionOf(line)) {
      inSection = sameName(*name, section);
    } else if (inSection) {
      if (auto k = keyOf(line); k && sameName(*k, key))
        return valueOf(line);
    }
  }
  return std::string(def);
}

long IniFile::getInt(std::string_view section, std::string_view key, long def) const {
  auto text = getString(section, key, "");
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value : def;
}

bool IniFile::edit(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  auto lines = readLines();
  // A section that stands more than once in the file is one section, for edits as for
  // reads: the key is looked for in every occurrence, the one reads find is replaced and
  // every other copy goes, so no older value can come back. A new key goes to the end of
  // the first occurrence.
  std::optional<std::size_t> lastEntry;
  std::vector<std::size_t> keyLines;
  bool inSection = false, inFirst = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = sectionOf(lines[i])) {
      inSection = sameName(*name, section);
      inFirst = inSection && !lastEntry;
      if (inFirst)
        lastEntry = i;
      continue;
    }
    if (!inSection)
      continue;
    if (inFirst && !trim(lines[i]).empty())
      lastEntry = i;
    if (auto k = keyOf(lines[i]); k && sameName(*k, key))
      keyLines.push_back(i);
  }
  std::string entry = value ? std::string(key) + "=" + std::string(*value) : std::string();
  if (!keyLines.empty()) {
    for (auto at = keyLines.rbegin(); at != keyLines.rend(); ++at) {
      if (value && *at == keyLines.front())
        lines[*at] = entry;
      else
        lines.erase(lines.begin() + static_cast<long>(*at));
    }
  } else if (!value) {
    return true;
  } else if (lastEntry) {
    lines.insert(lines.begin() + static_cast<long>(*lastEntry) + 1, entry);
  } else {
    if (!lines.empty() && !trim(lines.back()).empty())
      lines.emplace_back();
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(entry);
  }
  return writeLines(lines);
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  return edit(section, key, value);
}

bool IniFile::deleteKey(std::string_view section, std::string_view key) {
  return edit(section, key, std::nullopt);
}

bool IniFile::deleteSection(std::string_view section) {
  auto lines = readLines();
  std::vector<std::string> kept;
  bool dropping = false;
  for (auto& line : lines) {
    if (auto name = sectionOf(line))
      dropping = sameName(*name, section);
    if (!dropping)
      kept.push_back(std::move(line));
  }
  return writeLines(kept);
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> names;
  for (const auto& line : readLines()) {
    if (auto name = sectionOf(line); name && std::none_of(names.begin(), names.end(), [&](const std::string& n) {
                                         return sameName(n, *name);
                                       }))
      names.emplace_back(trim(*name));
  }
  return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  std::vector<std::string> names;
  bool inSection = false;
  for (const auto& line : readLines()) {
    if (auto name = sectionOf(line)) {
      inSection = sameName(*name, section);
    } else if (auto k = keyOf(line); inSection && k && std::none_of(names.begin(), names.end(), [&](const std::string& n) {
                                                          return sameName(n, *k);
                                                        })) {
      names.emplace_back(*k);
    }
  }
  return names;
}

}  // namespace platform::registry
