#pragma once
// The line framing of ES control panels on a multi-drop serial port, as the emulated
// cards speak it on a pseudo-terminal.
//
//   panel to card:  02  address  count  body (count bytes)  checksum
//   card to panel:  02  count  body (count bytes)  checksum
//
// The address is the panel's ESCP address, 1 to 16. The checksum is the byte that makes
// the sum of every byte after the 02 (address, count, body and checksum) 0 modulo 256. A
// count of 0 carries no body. A reply body longer than 255 bytes travels as consecutive
// frames of at most 255 bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bsp {

struct EscpFrame {
  int address = 0;  // 1..16
  std::vector<std::uint8_t> body;
};

// Reassembles the panels' frames from the bytes as they arrive, in any cuts. A frame with a
// bad checksum or an address outside 1..16 is dropped and counted; bytes before an 02 are
// skipped and counted; after a bad frame the reader looks for the next 02 after the one
// that began it.
class EscpReader {
 public:
  // The whole frames that `bytes` completed, in order.
  std::vector<EscpFrame> Feed(const std::uint8_t* bytes, std::size_t size);
  std::uint32_t BadFrames() const { return badFrames_; }
  std::uint32_t SkippedBytes() const { return skipped_; }

 private:
  std::vector<std::uint8_t> pending_;  // from an 02, at most one frame (259 bytes)
  std::uint32_t badFrames_ = 0, skipped_ = 0;
};

// The frames of a reply body to the panel (one frame of count 0 for an empty body).
std::vector<std::uint8_t> escpEncodeReply(const std::uint8_t* body, std::size_t size);

}  // namespace bsp
