#pragma once
// The console's registry routines: a typed reader with a default, a typed writer that
// creates missing keys, a value remover, and the checks of the PC's component settings.
// Value types are the classic registry numbers: 1 text, 3 bytes, 4 32-bit number, 7 list
// of texts (read and written as one text holding every byte, NULs included).
// UI thread only: the routines' message boxes go through platform::ui::services().

#include <cstdint>
#include <string>
#include <variant>

#include "platform/registry/Hive.h"
#include "platform/registry/Value.h"

namespace platform::registry {
class SettingsStore;
}

namespace suite::console {

using RootKey = platform::registry::Hive;

// A value read or written: nothing (a caller's "no default"), a text, bytes or a number.
using RegValue = std::variant<std::monostate, std::string, platform::registry::Bytes, std::int32_t>;

// The line break of the console's message texts.
inline constexpr char CR = '\r';

inline constexpr int kRegSz = 1;
inline constexpr int kRegBinary = 3;
inline constexpr int kRegDword = 4;
inline constexpr int kRegMultiSz = 7;

// The value read, or `fallback` when the key or value is missing, too long for its buffer
// (1023 characters of text, 4096 bytes otherwise) or cannot be read. Any other type shows
// "Parameter Error" titled "functGetRegistryValue: <type>" and gives `fallback`.
RegValue functGetRegistryValue(RootKey root, const std::string& keyPath, const std::string& valueName, int type,
                               const RegValue& fallback);
// Writes the value, creating the key with every missing key on its path. A key that cannot
// be opened shows "Registry Access"; an unknown type "Parameter Error"; a failed write of
// the value itself is silent.
void functWriteRegistryValue(RootKey root, const std::string& keyPath, const std::string& valueName, int type,
                             const RegValue& value);
// Removes the value when the key opens; reports nothing.
void functDeleteRegistryValue(RootKey root, const std::string& keyPath, const std::string& valueName);
// The same through an open store (one whose transaction this thread holds).
RegValue functGetRegistryValue(platform::registry::SettingsStore& store, RootKey root, const std::string& keyPath,
                               const std::string& valueName, int type, const RegValue& fallback);
void functWriteRegistryValue(platform::registry::SettingsStore& store, RootKey root, const std::string& keyPath,
                             const std::string& valueName, int type, const RegValue& value);

// The component layer is part of every program of the suite: always true.
bool functDComAvailable();
// The lowest byte of "LegacyAuthenticationLevel" / "LegacyImpersonationLevel" under
// HKLM "SOFTWARE\Microsoft\Ole" (a value of at most 4 bytes); -1 when the key or value
// is missing, longer, or the key cannot be opened for writing.
std::int16_t functLegacyAuthenticationLevel();
std::int16_t functLegacyImpersonationLevel();

// The text of a value read as a text (empty for anything else).
std::string AsText(const RegValue& value);

}  // namespace suite::console
