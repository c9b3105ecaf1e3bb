#include "platform/registry/RegFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace platform::registry {

namespace {

std::string regText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

void exportTree(const SettingsStore& store, Hive hive, const std::string& path, std::string& out) {
  auto key = store.open(hive, path);
  out += "[" + std::string(hiveName(hive)) + (path.empty() ? "" : "\\" + path) + "]\r\n";
  for (const auto& name : key.valueNames()) {
    auto value = key.value(name);
    if (!value)
      continue;
    out += name.empty() ? std::string("@") : regText(name);
    if (const auto* number = std::get_if<std::uint32_t>(&*value)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08x", *number);
      out += std::string("=dword:") + hex + "\r\n";
    } else {
      out += "=" + regText(std::get<std::string>(*value)) + "\r\n";
    }
  }
  out += "\r\n";
  for (const auto& sub : key.subkeys()) exportTree(store, hive, path.empty() ? sub : path + "\\" + sub, out);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

bool isProductKey(Hive hive, std::string_view path) {
  if (hive == Hive::ClassesRoot)
    return false;
  auto product = RegFile::kProductKey;
  return startsWithNoCase(path, product) && (path.size() == product.size() || path[product.size()] == '\\');
}

// Reads a quoted text at the start of text; the rest after the closing quote goes to rest.
bool unquote(std::string_view text, std::string& value, std::string_view& rest) {
  if (text.empty() || text.front() != '"')
    return false;
  value.clear();
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      value += text[++i];
    } else if (c == '"') {
      rest = text.substr(i + 1);
      return true;
    } else {
      value += c;
    }
  }
  return false;
}

struct PendingValue {
  Hive hive;
  std::string path;
  std::string name;
  Value value;
};

[[noreturn]] void refuse(RegistryError::Code code, std::size_t line, const std::string& why) {
  throw RegistryError(code, "line " + std::to_string(line) + ": " + why);
}

}  // namespace

std::string RegFile::exportKey(const SettingsStore& store, Hive hive, std::string_view path) {
  std::string out = "REGEDIT4\r\n\r\n";
  auto key = store.open(hive, path);  // NotFound before anything is written
  std::string normalised;
  for (const auto& name : SettingsStore::splitPath(path)) normalised += (normalised.empty() ? "" : "\\") + name;
  exportTree(store, hive, normalised, out);
  return out;
}

std::size_t RegFile::importText(SettingsStore& store, std::string_view text) {
  std::vector<PendingValue> pending;
  std::vector<std::pair<Hive, std::string>> keys;
  std::optional<std::pair<Hive, std::string>> current;
  std::size_t lineNumber = 0;
  bool header = false;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (!header) {
      if (line != "REGEDIT4")
        refuse(RegistryError::Code::InvalidFile, lineNumber, "not a REGEDIT4 file");
      header = true;
      continue;
    }
    if (line.empty() || line.front() == ';')
      continue;
    if (line.front() == '[') {
      if (line.back() != ']')
        refuse(RegistryError::Code::InvalidFile, lineNumber, "unterminated key name");
      auto split = splitFullPath(line.substr(1, line.size() - 2));
      if (!split)
        refuse(RegistryError::Code::InvalidFile, lineNumber, "unknown root key");
      try {
        SettingsStore::splitPath(split->second);
      } catch (const RegistryError& e) {
        refuse(RegistryError::Code::InvalidFile, lineNumber, e.what());
      }
      if (!isProductKey(split->first, split->second)) {
        refuse(RegistryError::Code::NotProductKey, lineNumber, "not one of the product's keys: " + std::string(line));
      }
      current = *split;
      keys.push_back(*current);
      continue;
    }
    if (!current)
      refuse(RegistryError::Code::InvalidFile, lineNumber, "value outside a key");
    std::string name;
    std::string_view rest;
    if (line.front() == '@') {
      rest = line.substr(1);
    } else if (!unquote(line, name, rest)) {
      refuse(RegistryError::Code::InvalidFile, lineNumber, "bad value name");
    }
    if (rest.empty() || rest.front() != '=')
      refuse(RegistryError::Code::InvalidFile, lineNumber, "missing \"=\"");
    rest.remove_prefix(1);
    PendingValue value{current->first, current->second, name, std::string()};
    if (startsWithNoCase(rest, "dword:")) {
      auto digits = rest.substr(6);
      if (digits.empty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
          })) {
        refuse(RegistryError::Code::InvalidFile, lineNumber, "bad dword value");
      }
      value.value = static_cast<std::uint32_t>(std::stoul(std::string(digits), nullptr, 16));
    } else {
      std::string data;
      std::string_view after;
      if (!unquote(rest, data, after) || !after.empty()) {
        refuse(RegistryError::Code::InvalidFile, lineNumber, "only text and dword values are accepted");
      }
      value.value = data;
    }
    pending.push_back(std::move(value));
  }
  if (!header)
    refuse(RegistryError::Code::InvalidFile, 1, "empty file");
  for (const auto& [hive, path] : keys) store.create(hive, path);
  for (const auto& v : pending) store.create(v.hive, v.path).setValue(v.name, v.value);
  return pending.size();
}

}  // namespace platform::registry
