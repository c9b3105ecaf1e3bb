#pragma once
// What the suite server tells of its PC, and its one registry reader.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/registry/Hive.h"
#include "platform/registry/Value.h"

namespace suite::tksserver {

inline constexpr std::int16_t kVersionMajor = 6;
inline constexpr std::int16_t kVersionMinor = 1;
inline constexpr std::int16_t kVersionRevision = 1;
inline constexpr const char* kAppTitle = "TKS_Server";

// The operating system's version: this PC counts as platform 2 (the multi-user family),
// with the kernel release's numbers as major, minor and build; nothing when the query fails.
struct OsVersion {
  std::int64_t platform = 0;
  std::int64_t major = 0;
  std::int64_t minor = 0;
  std::int64_t build = 0;
};
std::optional<OsVersion> QueryOsVersion();
// The numbers of a kernel release text ("6.1.0-18-amd64" gives 6, 1, 0).
OsVersion OsVersionFromRelease(const std::string& release);

// The host name when it fits a buffer of 32 characters, else "Not Available".
std::string ComputerName();

// The local date and time as an automation date: days since 1899-12-30, the fraction the
// time of day.
double AutomationDateNow();

// A registry value read as one of three kinds (1 text, 3 bytes, 4 number).
using RegistryResult = std::variant<std::string, platform::registry::Bytes, std::int32_t>;
// Thrown when a read fails with an error rather than giving the default (a value that
// holds no byte, read as text).
struct RegistryReadError {};
RegistryResult ReadRegistryValue(platform::registry::Hive root, const std::string& keyPath,
                                 const std::string& valueName, int kind, const RegistryResult& fallback);

}  // namespace suite::tksserver
