#include "suite/servers/KeypadServer/KpdCaches.h"

#include <algorithm>

namespace suite::keypad {

std::optional<DecodedStatus> KpdCaches::Accept(std::span<const std::uint8_t> datagram) {
  auto decoded = DecodeStatus(datagram);
  if (!decoded || (decoded->kind != 0 && decoded->kind != 1))
    return decoded;
  auto& cache = decoded->kind == 1 ? status_ : opto_;
  auto old = std::find_if(cache.begin(), cache.end(),
                          [&](const KpdStatusRecord& r) { return r.address == decoded->record.address; });
  if (old != cache.end())
    cache.erase(old);
  cache.push_back(decoded->record);
  return decoded;
}

const KpdStatusRecord* KpdCaches::find(const std::vector<KpdStatusRecord>& cache, std::int16_t address) {
  for (const auto& r : cache)
    if (r.address == address)
      return &r;
  return nullptr;
}

}  // namespace suite::keypad
