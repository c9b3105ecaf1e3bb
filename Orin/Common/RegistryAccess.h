#pragma once

#include <string>

#include "platform/registry/Hive.h"
#include "platform/registry/Key.h"

namespace orin::common {

// Reading text settings with a default for anything missing, and creating keys,
// in the settings store of the installation root. These routines do not trace:
// the trace filter reads its own switches through them.
class RegistryAccess {
 public:
  using Hive = platform::registry::Hive;
  using Key = platform::registry::Key;

  // Makes sure the key (and every key above it) exists; ComponentError 1002 on failure.
  static void CreateKey(Hive root, const std::string& path);
  // Opens an existing key, for reading unless write access is asked; ComponentError 1000 on failure.
  static Key OpenKey(Hive root, const std::string& path,
                     platform::registry::Access access = platform::registry::Access::Read);
  // The text of the value, or def when it is missing or does not fit 1023 characters. A
  // number reads as its bytes (low byte first) up to the first zero byte, as a text buffer would.
  static std::string QueryValue(const Key& key, const std::string& name, const std::string& def);
  // OpenKey for reading, then QueryValue; def on any failure. Never throws.
  static std::string GetValue(Hive root, const std::string& path, const std::string& name, const std::string& def);
};

}  // namespace orin::common
