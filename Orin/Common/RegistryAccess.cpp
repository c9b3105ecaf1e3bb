#include "Orin/Common/RegistryAccess.h"

#include "Orin/Common/ComponentError.h"
#include "platform/registry/SettingsStore.h"

namespace orin::common {

namespace {
constexpr std::size_t kBufferSize = 1024;
}

void RegistryAccess::CreateKey(Hive root, const std::string& path) {
  try {
    platform::registry::SettingsStore().create(root, path);
  } catch (const std::exception&) {
    throw ComponentError(ComponentError::kCannotCreateKey, "Cannot create key");
  }
}

RegistryAccess::Key RegistryAccess::OpenKey(Hive root, const std::string& path, platform::registry::Access access) {
  try {
    auto mode = access == platform::registry::Access::Read ? platform::registry::SettingsStore::Mode::ReadOnly
                                                           : platform::registry::SettingsStore::Mode::ReadWrite;
    return platform::registry::SettingsStore({}, mode).open(root, path, access);
  } catch (const std::exception&) {
    throw ComponentError(ComponentError::kRegistryKeyMissing, "Registry Key does not exist");
  }
}

std::string RegistryAccess::QueryValue(const Key& key, const std::string& name, const std::string& def) {
  try {
    auto value = key.value(name);
    if (!value) throw ComponentError(ComponentError::kRegistryItemMissing, "Item does not exist for this registry key");
    std::string bytes;
    if (const auto* number = std::get_if<std::uint32_t>(&*value)) {
      for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((*number >> shift) & 0xff);
    } else {
      bytes = std::get<std::string>(*value);
      // The text and its terminating zero must fit the buffer.
      if (bytes.size() >= kBufferSize) {
        throw ComponentError(ComponentError::kRegistryItemMissing, "Item does not exist for this registry key");
      }
    }
    bytes += '\0';
    auto zero = bytes.find('\0');
    return zero == std::string::npos ? def : bytes.substr(0, zero);
  } catch (const std::exception&) {
    return def;
  }
}

std::string RegistryAccess::GetValue(Hive root, const std::string& path, const std::string& name,
                                     const std::string& def) {
  try {
    return QueryValue(OpenKey(root, path), name, def);
  } catch (const std::exception&) {
    return def;
  }
}

}  // namespace orin::common
