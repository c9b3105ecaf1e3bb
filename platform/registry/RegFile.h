#pragma once

#include <string>
#include <string_view>

#include "platform/registry/Hive.h"
#include "platform/registry/SettingsStore.h"

namespace platform::registry {

// REGEDIT4 text files of the product's own keys: text values as "name"="text",
// numbers as "name"=dword:0000000c, byte arrays as "name"=hex:01,ff, lists of texts
// as "name"=hex(7):61,00,62,00,00 (each text ended by a NUL, then a final NUL), the
// unnamed value as @. Lines end with CR LF.
class RegFile {
 public:
  // Only keys at or below these may be imported: HKEY_LOCAL_MACHINE and
  // HKEY_CURRENT_USER \Software\Tarnwood.
  static constexpr std::string_view kProductKey = "Software\\Tarnwood";

  // The key (hive and path) with every key and value below it; NotFound when missing.
  // After the header, the line of the key's parent and an empty line, then the key's
  // line and its values, then each subkey depth first: an empty line, its line, its
  // values, its own subkeys.
  static std::string exportKey(const SettingsStore& store, Hive hive, std::string_view path);
  // Checks the whole text first; any bad line or a key outside the product's keys
  // refuses the import (InvalidFile or NotProductKey, naming the line) and
  // nothing is stored. A line of a key above the product's keys (an exported
  // key's parent) is taken as no key: values under it are refused. The changes of
  // each hive land in one transaction. Returns the number of values stored.
  static std::size_t importText(SettingsStore& store, std::string_view text);
  // As above, into an open transaction, which the caller commits; a key of another
  // hive than the transaction's refuses the import (NotProductKey).
  static std::size_t importText(SettingsStore::Transaction& transaction, std::string_view text);
};

}  // namespace platform::registry
