#pragma once

#include <string>
#include <string_view>

#include "platform/registry/Hive.h"
#include "platform/registry/SettingsStore.h"

namespace platform::registry {

// REGEDIT4 text files of the product's own keys: text values as "name"="text",
// numbers as "name"=dword:0000000c, the unnamed value as @. Lines end with CR LF.
class RegFile {
 public:
  // Only keys at or below these may be imported: HKEY_LOCAL_MACHINE and
  // HKEY_CURRENT_USER \Software\Tarnwood.
  static constexpr std::string_view kProductKey = "Software\\Tarnwood";

  // The key (hive and path) with every key and value below it; NotFound when missing.
  static std::string exportKey(const SettingsStore& store, Hive hive, std::string_view path);
  // Checks the whole text first; any bad line or a key outside the product's keys
  // refuses the import (InvalidFile or NotProductKey, naming the line) and
  // nothing is stored. Returns the number of values stored.
  static std::size_t importText(SettingsStore& store, std::string_view text);
};

}  // namespace platform::registry
