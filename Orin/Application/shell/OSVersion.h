#pragma once

// The operating system's version in the trace: at start the editor writes the
// system's name and release numbers and its version text (icon None, mask
// 0x8000), so every trace and support package names the system it was made on.

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace orin::editor {

class OSVersion {
 public:
  // What the system says of itself: its name ("Linux"), its release
  // ("6.1.0-18-amd64") and its version text.
  struct SystemName {
    std::string system;
    std::string release;
    std::string version;
  };
  // Asks the system; nothing when the query fails.
  using Source = std::function<std::optional<SystemName>()>;

  // The running system's name (uname); nothing when the query fails.
  static std::optional<SystemName> Query();
  // Writes the two messages for the running system.
  static void LogVersionInfo();
  static void LogVersionInfo(const Source& source);
  // The two messages: "<name>  Major=… Minor=… Build=…" and "Additional OS Info: <version>".
  // A failed query gives "Failed" with three zeros and 128 blanks.
  static std::pair<std::string, std::string> Messages(const std::optional<SystemName>& name);
};

}  // namespace orin::editor
