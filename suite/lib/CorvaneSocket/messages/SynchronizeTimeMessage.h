#pragma once
// Time synchronisation (kind 225, subkind 4) from the fault group to the panels: a
// word and four 32-bit values. 32 bytes long.

#include "suite/lib/CorvaneSocket/messages/LanMessage.h"

namespace suite::socket {

class SynchronizeTimeMessage : public LanMessage {
 public:
  // The four values as given.
  SynchronizeTimeMessage(std::uint16_t first, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  // Values p·65536 | q·256 | r, s·65536 | t·256 | u, thousandths ÷ 1000 × rate (truncated), rate.
  SynchronizeTimeMessage(std::uint16_t first, std::uint16_t p, std::uint16_t q, std::uint16_t r, std::uint16_t s,
                         std::uint16_t t, std::uint16_t u, std::uint16_t thousandths, std::uint16_t rate);
};

}  // namespace suite::socket
