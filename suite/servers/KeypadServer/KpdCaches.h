#pragma once
// The keypad server's caches: the last status record of every keypad address, one cache
// for status and one for opto status. A newer record of an address replaces the older.

#include <optional>
#include <span>
#include <vector>

#include "suite/servers/KeypadServer/KpdMessages.h"

namespace suite::keypad {

class KpdCaches {
 public:
  // Decodes a received status message and keeps its record in the cache of its kind (1
  // status, 0 opto); another kind is decoded and not kept. Nothing, and no cache changed,
  // for a datagram shorter than 21 bytes.
  std::optional<DecodedStatus> Accept(std::span<const std::uint8_t> datagram);

  const KpdStatusRecord* Status(std::int16_t address) const { return find(status_, address); }
  const KpdStatusRecord* Opto(std::int16_t address) const { return find(opto_, address); }
  void Clear() {
    status_.clear();
    opto_.clear();
  }
  std::size_t size() const { return status_.size() + opto_.size(); }

 private:
  static const KpdStatusRecord* find(const std::vector<KpdStatusRecord>& cache, std::int16_t address);
  std::vector<KpdStatusRecord> status_;
  std::vector<KpdStatusRecord> opto_;
};

}  // namespace suite::keypad
