#pragma once
// The conversion of a PC's installation INI file (corvane.ini) and of its active-set
// description (active.ini with the file ACTSET beside it) into the product's settings key
// HKLM\SOFTWARE\Tarnwood\Corvane. Each file is read and checked whole before anything is
// replaced; then its keys are replaced in one transaction, so a refused file leaves the
// settings as they were.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/SettingsStore.h"

namespace suite::crvreg {

inline constexpr const char* kProductKey = "SOFTWARE\\Tarnwood\\Corvane";
inline constexpr const char* kErrorTitle = "ERROR";
inline constexpr const char* kNotFatalTitle = "HKEY_LOCAL_MACHINE (Not fatal)";

// A message for the user: its title and text.
struct Report {
  std::string title;
  std::string text;
  bool operator==(const Report&) const = default;
};

// The installation folder of a program that lies in its BIN folder.
std::filesystem::path RootOfProgram(const std::filesystem::path& program);
// ROOT/bin/corvane.ini and ROOT/active/active.ini, each name found in whatever letter case.
std::filesystem::path InstallationIni(const std::filesystem::path& root);
std::filesystem::path ActiveIni(const std::filesystem::path& root);

// The number forms of the files: hexadecimal (an optional "0x", digits up to the first
// other character, wrapping at 32 bits, 0 without a digit), decimal (the leading number
// after blanks and a sign, 0 without one), and a dotted IPv4 address (first octet in the
// highest byte; nothing when the text is not one).
std::uint32_t Hexadecimal(std::string_view text);
std::uint32_t Decimal(std::string_view text);
std::optional<std::uint32_t> DottedAddress(std::string_view text);
// A time in seconds since 1970 as the C library's 24-character local calendar text.
std::string CalendarText(std::uint32_t seconds);
// The set name of an ACTSET text: white space dropped, cut at the last ".", what follows
// the last separator ("\" or "/"); nothing without a "." or a separator before it.
std::optional<std::string> ActiveSetName(std::string_view text);

// Converts corvane.ini: Path, Network and Code are replaced by what the file holds. Returns
// the messages to show; a message titled ERROR means nothing was changed.
std::vector<Report> ConvertInstallationIni(platform::registry::SettingsStore& store, const std::filesystem::path& ini);
// Converts active.ini and ACTSET: Active Set is replaced (its name and its boards).
std::vector<Report> ConvertActiveIni(platform::registry::SettingsStore& store, const std::filesystem::path& ini);

}  // namespace suite::crvreg
