#include "RouterControl/protocols/twg/esProtocol.h"

namespace rc {

std::uint8_t ESProtocol::ComputeSum(const std::uint8_t* packet) {
  const int n = packet[1];
  unsigned sum = static_cast<unsigned>(n);
  for (int i = 0; i < n; ++i) sum += packet[2 + i];
  return static_cast<std::uint8_t>((256 - sum % 256) % 256);
}

bool ESProtocol::CheckSum(const std::uint8_t* packet, std::size_t size) {
  return size >= 3 && packet[0] == 0x02 && size >= static_cast<std::size_t>(packet[1]) + 3 &&
         packet[2 + packet[1]] == ComputeSum(packet);
}

}  // namespace rc
