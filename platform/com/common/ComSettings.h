#pragma once
// The component layer's settings, read from the settings store: the servers' time-outs, limits
// of connections and messages, the group that may reach them, and the remote access over TLS.

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace platform::registry {
class SettingsStore;
}

namespace platform::com {

// The layer's own settings: values of HKLM\Software\Tarnwood\Corvane\Components.
// Each default is the initialiser below; a missing value keeps it. A number may be stored as a
// number or as its decimal text; one out of its range keeps the default and is noted.
struct ComSettings {
  static constexpr const char* kKey = "Software\\Tarnwood\\Corvane\\Components";

  std::chrono::milliseconds startTimeout{30000};      // "Start Timeout" (ms)
  std::chrono::milliseconds idleDelay{0};             // "Idle Delay" (ms)
  std::uint32_t outstandingCallLimit = 256;           // "Outstanding Calls": per subscriber
  std::string group;                                  // "Group": members may reach the servers too
  bool remoteAccess = false;                          // "Remote Access": 1 turns the activator on
  std::uint16_t port = 7340;                          // "Port": the activator's TCP port
  std::string certificateFile;                        // "Certificate File": this PC's certificate (PEM)
  std::string keyFile;                                // "Key File": this PC's private key (PEM)
  std::string caFile;                                 // "CA File": the product CA (PEM)
  std::uint32_t messageLimit = 8u << 20;              // "Message Limit" (bytes)
  std::uint32_t connectionLimit = 64;                 // "Connection Limit": per server
  std::uint32_t peerConnectionLimit = 16;             // "Peer Connection Limit": open at once, per peer
  std::uint32_t peerConnectionsPerMinute = 600;       // "Peer Connections Per Minute": opened, per peer
  std::chrono::milliseconds firstCallTimeout{10000};  // "First Call Timeout" (ms): a connection that
                                                      // has called nothing by then is closed
  std::chrono::milliseconds quietTime{2000};          // "Quiet Time" (ms): a connection that
                                                      // exchanged no whole message for so long,
                                                      // with no call of its client under way,
                                                      // may give its place to a new client of a
                                                      // full server

  // The values stored that could not be taken, each with its name ("the setting \"Port\" is
  // 70000, not a number from 1 to 65535"); their defaults stand meanwhile.
  std::vector<std::string> refused;
  // Throws ComError(E_INVALIDARG) with the text of the first of these settings refused.
  void requireUsable(std::initializer_list<const char*> names) const;

  // Reads the settings of the store; defaults where values are missing.
  static ComSettings read(const platform::registry::SettingsStore& store);
  // Reads the settings of the installation root's store.
  static ComSettings read();
};

}  // namespace platform::com
