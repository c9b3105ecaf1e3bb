#pragma once
// The configuration-information server of SetInfo: it asks every control processor on the
// control network for the configuration sets it holds (a request to UDP port 9381, sent to
// 255.255.255.255 or to the boards' multicast group), reads the boards' answers, and
// commands a board to upload its two set archives to this PC. The PC's own network values
// come from the settings store. Its events run on the user-interface loop; its members are
// called on the user-interface thread.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/Event.h"

namespace suite::socket {
class SocketThread;
}

namespace suite::controls {

// One board's answer to a configuration request, its texts within their fields' lengths.
struct SetInfoRecord {
  std::int16_t boardNumber = 0;
  std::string boardName;  // at most 8 characters
  std::array<std::uint8_t, 6> mac{};
  std::uint16_t rebootPort = 0;
  std::uint16_t commPort = 0;
  std::uint32_t ipAddress = 0;  // host byte order: 10.1.2.3 is 0x0A010203
  std::string ipText;           // dotted
  std::string currentSetDate;   // at most 24 characters
  std::string currentSetName;   // at most 8 characters
  std::string previousSetDate;
  std::string previousSetName;
};

// The PC's values as the settings give them.
struct PcNetworkInfo {
  std::string pcAddress;  // the dotted address of the PC's control-network interface
  std::uint16_t rebootPort = 0;
  std::uint16_t commPort = 0;
  std::string baseAddress;
  std::string rootPath;  // the installation folder
  std::string multicastAddress;
};

inline constexpr std::uint16_t kConfigurationPort = 9381;
inline constexpr std::size_t kConfigurationMessageSize = 116;
// The group every board joins (its hello and status group): the multicast scope's address.
inline constexpr const char* kBoardsMulticastAddress = "225.0.0.6";

// What a datagram of the configuration port is.
enum class ConfigurationDatagram { Answer, Request, Malformed };
// Reads one datagram of the configuration port: a board's answer gives its record; a
// request (ours, or another station's) and anything malformed give none, `kind` says which.
std::optional<SetInfoRecord> ReadSetInfoAnswer(std::span<const std::uint8_t> datagram,
                                               ConfigurationDatagram* kind = nullptr);
// The 116-byte request whose answers go to `replyTo` (host byte order).
std::vector<std::uint8_t> SetInfoRequest(std::uint32_t replyTo);
// The board command that makes the board of `mac` upload its set archives.
std::vector<std::uint8_t> UploadCommand(const std::array<std::uint8_t, 6>& mac);
// The PC's values from the settings store (Network key, installation root).
PcNetworkInfo ReadPcNetworkInfo();

class SetInfoServer {
 public:
  SetInfoServer();
  ~SetInfoServer();
  SetInfoServer(const SetInfoServer&) = delete;
  SetInfoServer& operator=(const SetInfoServer&) = delete;

  // Asks every board; true: to 255.255.255.255, false: to the multicast group.
  void RequestInfo(bool broadcast);
  // Closes the socket; StartLan or the next request opens it again.
  void ResetLan();
  // Commands the board to upload its active and previous set archives to this PC.
  void UploadSets(std::int16_t boardNumber, const std::string& boardName, const std::array<std::uint8_t, 6>& mac,
                  std::uint16_t rebootPort, std::uint16_t commPort, std::uint32_t ipAddress);
  // Opens the socket on the configuration port and raises PcInfo (the PC's address, when the
  // settings name no interface, the one the socket library finds for this host).
  void StartLan();
  void DetailOn() { detail_ = true; }
  void DetailOff() { detail_ = false; }

  struct Events {
    platform::ui::Event<const SetInfoRecord&> SetInfo;
    platform::ui::Event<const std::string&> OperatorMessage;
    platform::ui::Event<const PcNetworkInfo&> PcInfo;
  } on;

  // Takes the datagrams that arrived (the loop does this when told of them).
  void ReadPending();

 private:
  struct Target;
  void Open();
  void Message(const std::string& text) { on.OperatorMessage(text); }

  PcNetworkInfo pc_;
  bool detail_ = false;
  std::unique_ptr<Target> target_;
  std::unique_ptr<socket::SocketThread> socket_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace suite::controls
