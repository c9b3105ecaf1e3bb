#include "suite/lib/installation/RegistryAccess.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/registry/RegFile.h"
#include "platform/registry/RegistryError.h"
#include "platform/sys/NameLookup.h"
#include "suite/lib/failure/Check.h"
#include "suite/lib/installation/Installation.h"

namespace suite::commanddeck {

using common::Check;
using common::FailureText;
using platform::registry::Hive;
using platform::registry::Key;
using platform::registry::RegistryError;
using platform::registry::SettingsStore;

namespace {

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && platform::sys::equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

[[noreturn]] void Corrupted() {
  common::Check(false, "0", "The Corvane Registry is corrupted.");
  throw FailureText("unreachable");
}

}  // namespace

Key CreateKey(SettingsStore::Transaction& transaction, std::string_view path) {
  try {
    return transaction.create(path);
  } catch (const RegistryError&) {
    throw FailureText("Could not create key " + Quoted(path));
  }
}

void DeleteKeyTree(SettingsStore::Transaction& transaction, std::string_view path) {
  try {
    transaction.deleteTree(path);
  } catch (const RegistryError&) {
    throw FailureText("Could not delete key " + Quoted(path));
  }
}

void WriteText(Key& key, std::string_view name, std::string_view text) {
  try {
    key.setText(name, text);
  } catch (const RegistryError&) {
    throw FailureText("Could not create value " + Quoted(name));
  }
}

void WriteNumber(Key& key, std::string_view name, std::uint32_t number) {
  try {
    key.setNumber(name, number);
  } catch (const RegistryError&) {
    throw FailureText("Could not create value " + Quoted(name));
  }
}

namespace {

std::optional<platform::registry::Value> ReadValue(const Key& key, std::string_view name) {
  std::optional<platform::registry::Value> value;
  try {
    value = key.value(name);
  } catch (const RegistryError& e) {
    throw FailureText("Error getting the registry value for " + Quoted(name) + ".  The error was: " + e.what());
  }
  if (!value)
    throw FailureText("Error getting the registry value for " + Quoted(name) +
                      ".  The error was: The system cannot find the file specified.");
  return value;
}

std::string TypeMessage(std::string_view name) {
  return "The registry value " + Quoted(name) + " did not have the expected type.";
}

}  // namespace

std::uint32_t ReadNumber(const Key& key, std::string_view name) {
  const auto value = ReadValue(key, name);
  Check(platform::registry::isNumber(*value), "dtype == type", TypeMessage(name).c_str());
  return std::get<std::uint32_t>(*value);
}

std::string ReadText(const Key& key, std::string_view name) {
  const auto value = ReadValue(key, name);
  Check(platform::registry::isText(*value), "dtype == REG_SZ", TypeMessage(name).c_str());
  return std::get<std::string>(*value);
}

void SaveRegistry(const SettingsStore& store, const std::filesystem::path& file) {
  std::string text;
  try {
    text = platform::registry::RegFile::exportKey(store, Hive::LocalMachine, kProductKey);
  } catch (const RegistryError& e) {
    if (e.code() != RegistryError::Code::NotFound)
      throw FailureText(std::string("Could not save the Corvane registry: ") + e.what());
    // No installation key: the head lines alone.
    text = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood]\r\n\r\n";
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> fp(std::fopen(file.c_str(), "wb"), &std::fclose);
  Check(fp != nullptr, "fp", "Could not open a file to save the Corvane registry");
  const bool written = std::fwrite(text.data(), 1, text.size(), fp.get()) == text.size();
  const bool closed = std::fclose(fp.release()) == 0;
  Check(written && closed, "fp", "Could not open a file to save the Corvane registry");
}

std::string CheckRegistryBackup(std::string_view text) {
  static constexpr std::string_view kMachine = "HKEY_LOCAL_MACHINE";
  std::string checked = "REGEDIT4\r\n";
  bool currentKey = false;
  bool first = true;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (first) {  // the version line
      first = false;
      continue;
    }
    line = line.substr(0, line.find_first_of("\r\n"));
    line = Trim(line);
    if (line.empty())
      continue;
    if (line.front() == '[') {
      currentKey = false;
      const auto close = line.find(']');
      const std::string_view name =
          line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      Check(StartsNoCase(name, kMachine), "strstr(sptr,\"HKEY_LOCAL_MACHINE\")");
      Check(close == line.size() - 1, "0", "The Corvane Registry is corrupted.");
      std::string_view below = name.size() > kMachine.size() ? name.substr(kMachine.size() + 1) : std::string_view();
      if (platform::sys::equalsIgnoringCase(below, "SOFTWARE") ||
          platform::sys::equalsIgnoringCase(below, "SOFTWARE\\Tarnwood"))
        continue;  // a key line that names no key
      const std::string_view product = kProductKey;
      Check(StartsNoCase(below, product) && (below.size() == product.size() || below[product.size()] == '\\'),
            "the key lies in SOFTWARE\\Tarnwood\\Corvane", "The Corvane Registry is corrupted.");
      currentKey = true;
      checked.append("\r\n").append(line).append("\r\n");
      continue;
    }
    std::string_view data;
    if (line.front() == '"') {
      Check(currentKey, "currentKey");
      // The name ends at the first unescaped quote.
      std::size_t i = 1;
      while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
      if (i + 1 >= line.size() || line[i + 1] != '=')
        Corrupted();
      data = line.substr(i + 2);
    } else if (line.front() == '@') {
      Check(currentKey, "currentKey");
      if (line.size() < 2 || line[1] != '=')
        Corrupted();
      data = line.substr(2);
    } else {
      Corrupted();
    }
    const bool known = (!data.empty() && data.front() == '"') || StartsNoCase(data, "dword:") ||
                       StartsNoCase(data, "hex:") || StartsNoCase(data, "hex(7):");
    Check(known, "0", "Invalid value type in the Corvane registry.");
    checked.append(line).append("\r\n");
  }
  return checked;
}

void RestoreRegistry(SettingsStore& store, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  Check(static_cast<bool>(in), "fp", "Could not open a file to restore the Corvane registry");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string checked = CheckRegistryBackup(text);
  SettingsStore::Transaction transaction(store, Hive::LocalMachine);
  DeleteKeyTree(transaction, kCodeKey);
  DeleteKeyTree(transaction, kActiveSetKey);
  try {
    platform::registry::RegFile::importText(transaction, checked);
  } catch (const RegistryError& e) {
    Check(false, "0", (std::string("The Corvane Registry is corrupted.  ") + e.what()).c_str());
  }
  try {
    transaction.commit();
  } catch (const RegistryError& e) {
    throw FailureText(std::string("Could not restore the Corvane registry: ") + e.what());
  }
}

}  // namespace suite::commanddeck
