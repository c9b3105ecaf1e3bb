#pragma once
// The registry operations of a set change with their failure texts, and the backup of the
// installation key "SOFTWARE\Tarnwood\Corvane" as a REGEDIT4 file. Every failure throws
// FailureText.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/registry/Key.h"
#include "platform/registry/SettingsStore.h"

namespace suite::commanddeck {

// Creates or opens the key (path below HKEY_LOCAL_MACHINE): "Could not create key \"path\"".
platform::registry::Key CreateKey(platform::registry::SettingsStore::Transaction& transaction, std::string_view path);
// Deletes the key with its subtree; a missing key is no failure: "Could not delete key \"path\"".
void DeleteKeyTree(platform::registry::SettingsStore::Transaction& transaction, std::string_view path);
// "Could not create value \"name\"".
void WriteText(platform::registry::Key& key, std::string_view name, std::string_view text);
void WriteNumber(platform::registry::Key& key, std::string_view name, std::uint32_t number);
// A missing value: "Error getting the registry value for \"name\".  The error was: ..."; a
// value of the other type: the condition "dtype == type" (numbers) or "dtype == REG_SZ"
// (texts) with "The registry value \"name\" did not have the expected type.".
std::uint32_t ReadNumber(const platform::registry::Key& key, std::string_view name);
std::string ReadText(const platform::registry::Key& key, std::string_view name);

// Writes the installation key with every value and subkey to `file`, in the registry
// editor's version 4 layout; names and values of any length are written whole. A file
// that cannot be written: condition "fp", "Could not open a file to save the Corvane
// registry".
void SaveRegistry(const platform::registry::SettingsStore& store, const std::filesystem::path& file);

// Checks the whole backup text and gives it back as the settings store imports it: a bad
// line, an unknown value type, a value without a key or a key outside the installation key
// refuses it with the restore's texts. Lines naming "SOFTWARE" or "SOFTWARE\Tarnwood" name no
// key: the values under them are refused ("currentKey").
std::string CheckRegistryBackup(std::string_view text);

// Replaces the keys "Code" and "Active Set" by what the file holds and writes every key and
// value of the file, in one transaction: a refused file changes nothing. A file that cannot
// be read: condition "fp", "Could not open a file to restore the Corvane registry".
void RestoreRegistry(platform::registry::SettingsStore& store, const std::filesystem::path& file);

}  // namespace suite::commanddeck
