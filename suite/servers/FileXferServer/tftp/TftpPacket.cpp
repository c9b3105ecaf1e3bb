#include "suite/servers/FileXferServer/tftp/TftpPacket.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace suite::filexfer {

namespace {

std::uint16_t Word(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>((d[at] << 8) | d[at + 1]);
}

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void PutBytes(std::vector<std::uint8_t>& out, const void* bytes, std::size_t n) {
  if (n == 0)
    return;
  const auto at = out.size();
  out.resize(at + n);
  std::memcpy(out.data() + at, bytes, n);
}

// The NUL-ended text at `at`; nothing when no NUL follows within the datagram.
std::optional<std::string> Text(std::span<const std::uint8_t> d, std::size_t& at) {
  auto begin = d.begin() + static_cast<std::ptrdiff_t>(at);
  auto nul = std::find(begin, d.end(), std::uint8_t{0});
  if (nul == d.end())
    return std::nullopt;
  std::string text(begin, nul);
  at = static_cast<std::size_t>(nul - d.begin()) + 1;
  return text;
}

}  // namespace

TftpPacket ReadTftpPacket(std::span<const std::uint8_t> d) {
  if (d.size() < 2)
    return TftpMalformed{TftpError::IllegalOperation, "a packet shorter than its opcode"};
  if (d.size() > kTftpPacketLimit)
    return TftpMalformed{TftpError::IllegalOperation,
                         "a packet longer than " + std::to_string(kTftpPacketLimit) + " bytes"};
  const auto opcode = Word(d, 0);
  switch (static_cast<TftpOpcode>(opcode)) {
    case TftpOpcode::ReadRequest:
    case TftpOpcode::WriteRequest: {
      std::size_t at = 2;
      auto name = Text(d, at);
      if (!name)
        return TftpMalformed{TftpError::IllegalOperation, "a request without the NUL after its file name"};
      auto mode = Text(d, at);
      if (!mode)
        return TftpMalformed{TftpError::IllegalOperation, "a request without the NUL after its mode"};
      if (name->empty() || name->size() > 255)
        return TftpMalformed{TftpError::IllegalOperation, "a request whose file name is empty or too long"};
      std::transform(mode->begin(), mode->end(), mode->begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (*mode != "octet" && *mode != "netascii")
        return TftpMalformed{TftpError::IllegalOperation,
                             "a request in mode \"" + mode->substr(0, 32) + "\" (only octet and netascii are served)"};
      // Options after the mode are declined: the transfer is a plain one.
      return TftpRequest{opcode == 2, std::move(*name), std::move(*mode)};
    }
    case TftpOpcode::Data:
      if (d.size() < 4)
        return TftpMalformed{TftpError::IllegalOperation, "a data packet shorter than its header"};
      if (d.size() > 4 + kTftpBlockSize)
        return TftpMalformed{TftpError::IllegalOperation, "a data packet of more than 512 bytes"};
      return TftpData{Word(d, 2), d.subspan(4)};
    case TftpOpcode::Ack:
      if (d.size() < 4)
        return TftpMalformed{TftpError::IllegalOperation, "an acknowledgement shorter than its header"};
      return TftpAck{Word(d, 2)};
    case TftpOpcode::Error: {
      if (d.size() < 4)
        return TftpMalformed{TftpError::IllegalOperation, "an error packet shorter than its header"};
      std::size_t at = 4;
      auto text = Text(d, at);
      return TftpErrorPacket{Word(d, 2), text ? text->substr(0, 200) : std::string()};
    }
  }
  return TftpMalformed{TftpError::IllegalOperation, "unknown opcode " + std::to_string(opcode)};
}

std::vector<std::uint8_t> TftpDataPacket(std::uint16_t block, std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  PutWord(out, 3);
  PutWord(out, block);
  PutBytes(out, bytes.data(), bytes.size());
  return out;
}

std::vector<std::uint8_t> TftpAckPacket(std::uint16_t block) {
  std::vector<std::uint8_t> out;
  PutWord(out, 4);
  PutWord(out, block);
  return out;
}

std::vector<std::uint8_t> TftpErrorPacketBytes(TftpError code, const std::string& text) {
  std::vector<std::uint8_t> out;
  PutWord(out, 5);
  PutWord(out, static_cast<std::uint16_t>(code));
  PutBytes(out, text.data(), text.size());
  out.push_back(0);
  return out;
}

std::vector<std::uint8_t> TftpRequestPacket(bool write, const std::string& name, const std::string& mode) {
  std::vector<std::uint8_t> out;
  PutWord(out, write ? 2 : 1);
  PutBytes(out, name.data(), name.size());
  out.push_back(0);
  PutBytes(out, mode.data(), mode.size());
  out.push_back(0);
  return out;
}

}  // namespace suite::filexfer
