#pragma once
// The configuration-version responder: the task tcfgUpload answers every request on
// UDP port 9381 with a 116-byte record naming this board (number, name, Ethernet and
// IP address), the installation's reboot and communication ports and the version
// records of its current and previous configuration files on the boot disk.
//
// Request: byte 0 = 0x00, byte 2 = 0xB2, bytes 24-27 the address to answer to (its
// last octet first). Answer: byte 0 = 0x80, byte 2 = 0xB2, then the fields above.
// A version that cannot be read is answered as a record of zero bytes.
//
// Only tcfgUpload uses the object after Initialize.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace rc {

class UdpPort;

class CfgUpload {
 public:
  static constexpr std::uint16_t kPort = 9381;
  static constexpr std::size_t kMessageSize = 116;
  static constexpr std::uint8_t kRequestMode = 0x00;
  static constexpr std::uint8_t kAnswerMode = 0x80;
  static constexpr std::uint8_t kIdentifier = 0xB2;
  using Message = std::array<std::uint8_t, kMessageSize>;

  CfgUpload();
  ~CfgUpload();

  // Opens port 9381 and, when `spawnTask`, starts tcfgUpload. 0, or -1.
  int Initialize(bool spawnTask = true);
  // The answer to one received datagram, or nothing when it is not a request.
  std::optional<Message> Answer(const std::uint8_t* datagram, std::size_t length);
  // Sends `answer` to port `port` of the address that request bytes 24-27 name. 0 or -1.
  int SendResponse(const std::uint8_t* request, const Message& answer, std::uint16_t port = kPort);

 private:
  void WaitForMsg();

  std::unique_ptr<UdpPort> port_;
};

}  // namespace rc
