#include "suite/lib/CorvaneSocket/messages/SynchronizeTimeMessage.h"

#include "formats/lanAddress.h"

namespace suite::socket {

namespace {
constexpr MessageLayout kSynchronizeTimeMessageLayout{32, 13, formats::kGroupFaultStatus, 225, formats::kGroupPanels, 225, 4};

std::uint32_t packed(std::uint16_t high, std::uint16_t middle, std::uint16_t low) {
  return (std::uint32_t{high} << 16) | (std::uint32_t{middle} << 8) | low;
}
}  // namespace

SynchronizeTimeMessage::SynchronizeTimeMessage(std::uint16_t first, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                               std::uint32_t d)
    : LanMessage(kSynchronizeTimeMessageLayout) {
  PutU16(14, first);
  PutU32(16, a);
  PutU32(20, b);
  PutU32(24, c);
  PutU32(28, d);
}

SynchronizeTimeMessage::SynchronizeTimeMessage(std::uint16_t first, std::uint16_t p, std::uint16_t q, std::uint16_t r,
                                               std::uint16_t s, std::uint16_t t, std::uint16_t u,
                                               std::uint16_t thousandths, std::uint16_t rate)
    : SynchronizeTimeMessage(first, packed(p, q, r), packed(s, t, u),
                             static_cast<std::uint32_t>(thousandths / 1000.0 * rate), rate) {}

}  // namespace suite::socket
