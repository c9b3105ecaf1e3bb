#include "platform/registry/RegFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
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

std::string hexList(std::string_view bytes) {
  std::string out;
  char digits[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[i]));
    if (i > 0)
      out += ',';
    out += digits;
  }
  return out;
}

// The data part of a value line, after the "=".
std::string regData(const Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::uint32_t>) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "%08x", v);
          return std::string("dword:") + hex;
        } else if constexpr (std::is_same_v<T, Bytes>) {
          return "hex:" + hexList(std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
        } else if constexpr (std::is_same_v<T, MultiString>) {
          return "hex(7):" + hexList(multiStringBytes(v));
        } else {
          return regText(v);
        }
      },
      value);
}

std::string keyLine(Hive hive, const std::string& path) {
  return "[" + std::string(hiveName(hive)) + (path.empty() ? "" : "\\" + path) + "]\r\n";
}

void exportTree(const SettingsStore& store, Hive hive, const std::string& path, std::string& out) {
  auto key = store.open(hive, path);
  out += keyLine(hive, path);
  for (const auto& name : key.valueNames()) {
    if (auto value = key.value(name))
      out += (name.empty() ? std::string("@") : regText(name)) + "=" + regData(*value) + "\r\n";
  }
  for (const auto& sub : key.subkeys()) {
    out += "\r\n";
    exportTree(store, hive, path.empty() ? sub : path + "\\" + sub, out);
  }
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

// A key strictly above the product's keys ("HKEY_LOCAL_MACHINE\Software").
bool isAboveProductKey(Hive hive, const std::string& path) {
  if (hive == Hive::ClassesRoot)
    return false;
  auto product = RegFile::kProductKey;
  return path.empty() ||
         (path.size() < product.size() && startsWithNoCase(product, path) && product[path.size()] == '\\');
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

int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Two hexadecimal digits per byte, separated by single commas, on the one line.
std::optional<std::string> parseHexList(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 3) {
    if (i + 2 > text.size())
      return std::nullopt;
    int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    if (i + 2 < text.size() && (text[i + 2] != ',' || i + 3 == text.size()))
      return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

struct PendingValue {
  Hive hive;
  std::string path;
  std::string name;
  Value value;
};

struct Parsed {
  std::vector<std::pair<Hive, std::string>> keys;
  std::vector<PendingValue> values;
};

[[noreturn]] void refuse(RegistryError::Code code, std::size_t line, const std::string& why) {
  throw RegistryError(code, "line " + std::to_string(line) + ": " + why);
}

Value parseData(std::string_view rest, std::size_t lineNumber) {
  if (startsWithNoCase(rest, "dword:")) {
    auto digits = rest.substr(6);
    if (digits.empty() || digits.size() > 8 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigit(c) >= 0; })) {
      refuse(RegistryError::Code::InvalidFile, lineNumber, "bad dword value");
    }
    return static_cast<std::uint32_t>(std::stoul(std::string(digits), nullptr, 16));
  }
  if (startsWithNoCase(rest, "hex(7):")) {
    auto bytes = parseHexList(rest.substr(7));
    if (!bytes)
      refuse(RegistryError::Code::InvalidFile, lineNumber, "bad hex(7) value");
    auto texts = multiStringFromBytes(*bytes);
    if (!texts)
      refuse(RegistryError::Code::InvalidFile, lineNumber, "hex(7) value without its final NUL");
    return *texts;
  }
  if (startsWithNoCase(rest, "hex:")) {
    auto bytes = parseHexList(rest.substr(4));
    if (!bytes)
      refuse(RegistryError::Code::InvalidFile, lineNumber, "bad hex value");
    return Bytes(bytes->begin(), bytes->end());
  }
  std::string data;
  std::string_view after;
  if (!unquote(rest, data, after) || !after.empty())
    refuse(RegistryError::Code::InvalidFile, lineNumber, "only text, dword, hex and hex(7) values are accepted");
  return data;
}

// Checks the whole text; nothing is stored here.
Parsed parse(std::string_view text) {
  Parsed parsed;
  // The current key; nothing before the first key line and under a line above the
  // product's keys.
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
      std::string path;
      try {
        for (const auto& name : SettingsStore::splitPath(split->second)) path += (path.empty() ? "" : "\\") + name;
      } catch (const RegistryError& e) {
        refuse(RegistryError::Code::InvalidFile, lineNumber, e.what());
      }
      current.reset();
      if (isAboveProductKey(split->first, path))
        continue;
      if (!isProductKey(split->first, path)) {
        refuse(RegistryError::Code::NotProductKey, lineNumber, "not one of the product's keys: " + std::string(line));
      }
      current.emplace(split->first, path);
      parsed.keys.push_back(*current);
      continue;
    }
    if (!current)
      refuse(RegistryError::Code::InvalidFile, lineNumber, "value outside one of the product's keys");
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
    parsed.values.push_back({current->first, current->second, name, parseData(rest, lineNumber)});
  }
  if (!header)
    refuse(RegistryError::Code::InvalidFile, 1, "empty file");
  return parsed;
}

// Stores the keys and values of one hive.
std::size_t storeInto(const Parsed& parsed, SettingsStore::Transaction& transaction) {
  std::size_t stored = 0;
  for (const auto& [hive, path] : parsed.keys) {
    if (hive == transaction.hive())
      transaction.create(path);
  }
  for (const auto& v : parsed.values) {
    if (v.hive == transaction.hive()) {
      transaction.setValue(v.path, v.name, v.value);
      ++stored;
    }
  }
  return stored;
}

}  // namespace

std::string RegFile::exportKey(const SettingsStore& store, Hive hive, std::string_view path) {
  std::string out = "REGEDIT4\r\n\r\n";
  store.open(hive, path);  // NotFound before anything is written
  auto names = SettingsStore::splitPath(path);
  std::string parent, normalised;
  for (std::size_t i = 0; i < names.size(); ++i) {
    normalised += (i ? "\\" : "") + names[i];
    if (i + 1 < names.size())
      parent = normalised;
  }
  if (!names.empty())
    out += keyLine(hive, parent) + "\r\n";
  exportTree(store, hive, normalised, out);
  return out;
}

std::size_t RegFile::importText(SettingsStore& store, std::string_view text) {
  auto parsed = parse(text);
  // Each transaction holds its hive's lock until the commit: they are taken in the one order of
  // the hives, whatever order the text names them in, so two imports never wait on each other.
  std::set<Hive> hives;
  for (const auto& key : parsed.keys) hives.insert(key.first);
  std::map<Hive, std::unique_ptr<SettingsStore::Transaction>> transactions;
  for (Hive hive : hives) transactions[hive] = std::make_unique<SettingsStore::Transaction>(store, hive);
  std::size_t stored = 0;
  for (auto& [hive, transaction] : transactions) stored += storeInto(parsed, *transaction);
  for (auto& [hive, transaction] : transactions) transaction->commit();
  return stored;
}

std::size_t RegFile::importText(SettingsStore::Transaction& transaction, std::string_view text) {
  auto parsed = parse(text);
  for (const auto& [hive, path] : parsed.keys) {
    if (hive != transaction.hive()) {
      throw RegistryError(RegistryError::Code::NotProductKey,
                          "key of another hive than the transaction's: " + std::string(hiveName(hive)) + "\\" + path);
    }
  }
  return storeInto(parsed, transaction);
}

}  // namespace platform::registry
