#pragma once
// The 48-byte SNTP packet (version 4) of a client's request and a server's reply. Time
// stamps are NTP's: seconds since 1900 in the upper 32 bits, the binary fraction in the
// lower 32, most significant byte first.

#include <array>
#include <cstdint>
#include <ctime>
#include <span>

namespace rc {

class SntpPacket {
 public:
  static constexpr std::size_t kBytes = 48;
  static constexpr std::uint16_t kPort = 123;

  enum class Reply {
    OK,
    UNSYNCHRONISED,  // leap indicator 3 (clock not synchronised) or stratum 0
    BAD,             // too short, not a server reply, or not the answer to our request
  };

  // A client request (mode 3) whose transmit stamp is `nonce`; the server echoes it as the
  // reply's originate stamp.
  static std::array<std::uint8_t, kBytes> Request(std::uint64_t nonce);
  // Checks a reply to the request with `nonce`; with OK, `serverTime` is its transmit stamp.
  static Reply Parse(std::span<const std::uint8_t> reply, std::uint64_t nonce, timespec& serverTime);

  static std::uint64_t ToNtp(const timespec& t);
  static timespec FromNtp(std::uint64_t stamp);
};

}  // namespace rc
