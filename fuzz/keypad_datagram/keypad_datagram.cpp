// Any bytes as a keypad status datagram reaching the keypad server's caches: a datagram
// shorter than 21 bytes changes no cache; a status or opto status replaces its address's
// record with 40 values of 0 or 1; any other kind changes nothing.
#include <cstdint>
#include <span>

#include "fuzz/fuzzCheck.h"
#include "suite/servers/KeypadServer/KpdCaches.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::keypad;
  static KpdCaches caches;
  const std::span<const std::uint8_t> datagram(data, size);
  const auto before = caches.size();
  auto decoded = caches.Accept(datagram);
  if (!decoded) {
    fuzz::Require(size < kStatusSize, "only a short datagram is dropped");
    fuzz::Require(caches.size() == before, "a dropped datagram changes no cache");
    return 0;
  }
  const auto* kept = decoded->kind == 1   ? caches.Status(decoded->record.address)
                     : decoded->kind == 0 ? caches.Opto(decoded->record.address)
                                          : nullptr;
  if (decoded->kind > 1) {
    fuzz::Require(caches.size() == before, "another kind changes no cache");
    return 0;
  }
  fuzz::Require(kept != nullptr && kept->values == decoded->record.values, "the newest record is kept");
  for (auto v : kept->values) fuzz::Require(v == 0 || v == 1, "values are 0 or 1");
  fuzz::Require(caches.size() <= before + 1, "one record per address and kind");
  if (caches.size() > 64)
    caches.Clear();
  return 0;
}
