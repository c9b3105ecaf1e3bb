#pragma once
// The packets of the ES-to-TWG bridge: their framing and the router element a request names.

#include <cstddef>
#include <cstdint>

namespace rc {

// The framing of a bridge packet: 0x02, n, n body bytes, a checksum that makes n, the body
// and itself add up to 0 modulo 256.
class ESProtocol {
 public:
  virtual ~ESProtocol() = default;
  // The checksum of the packet at `packet` (its length byte and body).
  static std::uint8_t ComputeSum(const std::uint8_t* packet);
  // True when `size` bytes hold a packet (0x02, n, body, checksum) whose checksum is right.
  static bool CheckSum(const std::uint8_t* packet, std::size_t size);
};

// A matrix, level, input and output; -1 encodes as all ones in its byte or word.
struct RouterElement {
  int matrix = 0, level = 0, input = 0, output = 0;
};

}  // namespace rc
