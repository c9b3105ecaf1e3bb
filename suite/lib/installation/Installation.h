#pragma once
// The installation values that a set change reads (the product key HKEY_LOCAL_MACHINE
// "SOFTWARE\Tarnwood\Corvane" with its "Path" and "Network" keys) and the folders and files
// it works in, taken from the installation's folders.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/registry/SettingsStore.h"

namespace suite::commanddeck {

inline constexpr const char* kProductKey = "SOFTWARE\\Tarnwood\\Corvane";
inline constexpr const char* kCodeKey = "SOFTWARE\\Tarnwood\\Corvane\\Code";
inline constexpr const char* kActiveSetKey = "SOFTWARE\\Tarnwood\\Corvane\\Active Set";
inline constexpr const char* kBoardsKey = "SOFTWARE\\Tarnwood\\Corvane\\Active Set\\Boards";

struct InstallationSettings {
  std::string root;               // value "Root" of the key "Path"
  std::uint32_t baseAddress = 0;  // "Base IP Address", host byte order
  std::uint16_t commPort = 0;     // "Communication Port"
  std::uint16_t rebootPort = 0;   // "Reboot Port"
};

// Reads the values with the texts of the control center: "Could not find the corvane
// installation.", "Could not find the Corvane installation path.", "Could not find the
// corvane installation while attempting to build a configuration.", the condition
// "strlen(sptr) < 32" and the registry read texts. Throws FailureText.
InstallationSettings ReadInstallationSettings(const platform::registry::SettingsStore& store);

// The folders and files of a set change. Existing names are found ignoring case; missing
// ones take the spelling given here.
struct ActivationPaths {
  std::filesystem::path compiledSets;  // Comp/
  std::filesystem::path active;        // active/
  std::filesystem::path corvaneIni;    // BIN/corvane.ini
  std::filesystem::path commonConfig;  // Config/common/ (brdlists, protomap)

  // The paths of the installation root in use (CORVANE_ROOT).
  static ActivationPaths OfInstallation();
  std::filesystem::path backup() const;        // active/BACKUP
  std::filesystem::path completeFile() const;  // active/complete.cfg
};

// "%d.%d.%d.%d" of an address in host byte order.
std::string DottedAddress(std::uint32_t address);

}  // namespace suite::commanddeck
