#pragma once
// TFTP packets (RFC 1350): read and write requests, data, acknowledgements and errors.
// Options a request carries (RFC 2347) are read past and declined: the transfer goes on
// with 512-byte blocks.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace suite::filexfer {

enum class TftpOpcode : std::uint16_t { ReadRequest = 1, WriteRequest = 2, Data = 3, Ack = 4, Error = 5 };

// TFTP's error codes.
enum class TftpError : std::uint16_t {
  NotDefined = 0,
  FileNotFound = 1,
  AccessViolation = 2,
  DiskFull = 3,
  IllegalOperation = 4,
  UnknownTransferId = 5,
  FileExists = 6,
  NoSuchUser = 7,
};

inline constexpr std::size_t kTftpBlockSize = 512;
// The longest datagram taken: a data packet's 516 bytes, or a request's name and options.
inline constexpr std::size_t kTftpPacketLimit = 1024;

struct TftpRequest {
  bool write = false;
  std::string name;  // as the client sent it
  std::string mode;  // lower case: "octet" or "netascii"
};
struct TftpData {
  std::uint16_t block = 0;
  std::span<const std::uint8_t> bytes;  // into the packet read
};
struct TftpAck {
  std::uint16_t block = 0;
};
struct TftpErrorPacket {
  std::uint16_t code = 0;
  std::string text;
};
// A packet that is no TFTP packet: the error to answer with and the reason to log.
struct TftpMalformed {
  TftpError error = TftpError::IllegalOperation;
  std::string reason;
};

using TftpPacket = std::variant<TftpRequest, TftpData, TftpAck, TftpErrorPacket, TftpMalformed>;

// Reads one datagram. A request needs its name and mode each ended by a NUL, a name of 1
// to 255 bytes without a NUL, and the mode octet or netascii (any letter case).
TftpPacket ReadTftpPacket(std::span<const std::uint8_t> datagram);

std::vector<std::uint8_t> TftpDataPacket(std::uint16_t block, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> TftpAckPacket(std::uint16_t block);
std::vector<std::uint8_t> TftpErrorPacketBytes(TftpError code, const std::string& text);
std::vector<std::uint8_t> TftpRequestPacket(bool write, const std::string& name, const std::string& mode = "octet");

}  // namespace suite::filexfer
