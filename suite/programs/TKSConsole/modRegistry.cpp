#include "suite/programs/TKSConsole/modRegistry.h"

#include "platform/registry/SettingsStore.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"

namespace suite::console {

namespace {

using platform::registry::Access;
using platform::registry::Bytes;
using platform::registry::SettingsStore;
using platform::registry::Value;
using platform::ui::MessageIcon;

void box(const std::string& title, const std::string& text, MessageIcon icon) {
  platform::ui::services().messageBox({text, title, platform::ui::Buttons::Ok, icon});
}

// The stored value for a type: a list of texts when the bytes have that form, bytes
// otherwise (a text without its terminators is kept byte for byte).
Value multiStringValue(const std::string& bytes) {
  if (auto list = platform::registry::multiStringFromBytes(bytes))
    return *list;
  return Bytes(bytes.begin(), bytes.end());
}

std::int16_t legacyLevel(const char* name) {
  try {
    SettingsStore store;
    auto key = store.tryOpen(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Ole", Access::ReadWrite);
    if (!key)
      return -1;
    auto value = key->value(name);
    if (!value)
      return -1;
    auto bytes = platform::registry::storedBytes(*value);
    if (bytes.empty() || bytes.size() > 4)
      return -1;
    return static_cast<std::uint8_t>(bytes[0]);
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

std::string AsText(const RegValue& value) {
  if (const auto* text = std::get_if<std::string>(&value))
    return *text;
  return {};
}

RegValue functGetRegistryValue(RootKey root, const std::string& keyPath, const std::string& valueName, int type,
                               const RegValue& fallback) {
  try {
    SettingsStore store;
    return functGetRegistryValue(store, root, keyPath, valueName, type, fallback);
  } catch (const std::exception&) {
    return fallback;
  }
}

RegValue functGetRegistryValue(SettingsStore& store, RootKey root, const std::string& keyPath,
                               const std::string& valueName, int type, const RegValue& fallback) {
  if (type != kRegSz && type != kRegBinary && type != kRegDword && type != kRegMultiSz) {
    box("functGetRegistryValue: " + std::to_string(type), "Parameter Error", MessageIcon::Information);
    return fallback;
  }
  try {
    // The stored type is not compared with the one asked for: the bytes are read as it.
    const auto stored = store.bytes(root, keyPath, valueName);
    if (!stored)
      return fallback;
    const std::string& bytes = *stored;
    switch (type) {
      case kRegSz:
        if (bytes.empty() || bytes.size() > 1024)
          return fallback;
        return bytes.substr(0, bytes.size() - 1);
      case kRegBinary:
        if (bytes.size() > 4096)
          return fallback;
        return Bytes(bytes.begin(), bytes.end());
      case kRegDword: {
        if (bytes.size() > 4)
          return fallback;
        return static_cast<std::int32_t>(platform::registry::littleEndianNumber(bytes));
      }
      default:
        if (bytes.size() > 4096)
          return fallback;
        return bytes;
    }
  } catch (const std::exception&) {
    return fallback;
  }
}

void functWriteRegistryValue(RootKey root, const std::string& keyPath, const std::string& valueName, int type,
                             const RegValue& value) {
  std::optional<SettingsStore> store;
  try {
    store.emplace();
  } catch (const std::exception&) {
    box("Registry Access",
        std::string("Unable To Access Registry") + CR + CR + "You May not be able to Access TKSServers",
        MessageIcon::Critical);
    return;
  }
  functWriteRegistryValue(*store, root, keyPath, valueName, type, value);
}

void functWriteRegistryValue(SettingsStore& store, RootKey root, const std::string& keyPath,
                             const std::string& valueName, int type, const RegValue& value) {
  try {
    std::optional<platform::registry::Key> key;
    try {
      if (!store.tryOpen(root, keyPath, Access::ReadWrite))
        store.create(root, keyPath);
      key = store.tryOpen(root, keyPath, Access::ReadWrite);
    } catch (const std::exception&) {
      key.reset();
    }
    if (!key) {
      box("Registry Access",
          std::string("Unable To Access Registry") + CR + CR + "You May not be able to Access TKSServers",
          MessageIcon::Critical);
      return;
    }
    try {
      switch (type) {
        case kRegSz:
          key->setText(valueName, AsText(value));
          break;
        case kRegBinary:
          if (const auto* bytes = std::get_if<Bytes>(&value))
            key->setValue(valueName, *bytes);
          else
            key->setValue(valueName, Bytes());
          break;
        case kRegDword: {
          std::int32_t n = 0;
          if (const auto* number = std::get_if<std::int32_t>(&value))
            n = *number;
          else if (const auto* text = std::get_if<std::string>(&value))
            n = static_cast<std::int32_t>(std::strtol(text->c_str(), nullptr, 10));
          key->setNumber(valueName, static_cast<std::uint32_t>(n));
          break;
        }
        case kRegMultiSz:
          key->setValue(valueName, multiStringValue(AsText(value)));
          break;
        default:
          box("functWriteRegistryValue: " + std::to_string(type), "Parameter Error", MessageIcon::Information);
          return;
      }
    } catch (const std::exception&) {
      // A failed write of the value is not reported.
    }
  } catch (const std::exception&) {
  }
}

void functDeleteRegistryValue(RootKey root, const std::string& keyPath, const std::string& valueName) {
  try {
    SettingsStore store;
    if (auto key = store.tryOpen(root, keyPath, Access::ReadWrite))
      key->deleteValue(valueName);
  } catch (const std::exception&) {
  }
}

bool functDComAvailable() {
  return true;
}

std::int16_t functLegacyAuthenticationLevel() {
  return legacyLevel("LegacyAuthenticationLevel");
}

std::int16_t functLegacyImpersonationLevel() {
  return legacyLevel("LegacyImpersonationLevel");
}

}  // namespace suite::console
