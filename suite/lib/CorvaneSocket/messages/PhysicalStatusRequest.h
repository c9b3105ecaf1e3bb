#pragma once
// Request for the physical status of listed outputs (kind '2', subkind 2), sent from
// the router status group: up to 21 twelve-byte entries of level and output, the input
// word left 0xFFFF. Always 270 bytes long.

#include "suite/lib/CorvaneSocket/messages/LanMessage.h"

namespace suite::socket {

class PhysicalStatusRequest : public LanMessage {
 public:
  static constexpr std::size_t kMaxEntries = 21;

  // One entry per level; outputs must hold as many. Raises "Too many requests in
  // PhysicalStatusRequest::PhysicalStatusRequest" above 21 entries.
  PhysicalStatusRequest(std::span<const std::uint16_t> levels, std::span<const std::uint16_t> outputs);
};

}  // namespace suite::socket
