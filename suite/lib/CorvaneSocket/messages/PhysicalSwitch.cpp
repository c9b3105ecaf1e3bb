#include "suite/lib/CorvaneSocket/messages/PhysicalSwitch.h"

#include "formats/lanAddress.h"
#include "formats/legacyMessages.h"

#include <cstring>

namespace suite::socket {

namespace {
constexpr MessageLayout kPhysicalSwitchLayout{270,
                                13,
                                formats::kGroupRouterReplies,
                                25,
                                formats::kGroupRequests,
                                formats::legacy::kKindSwitch,
                                formats::legacy::kSubPhysicalSwitch};
constexpr std::size_t kPhysicalSwitchEntrySize = formats::legacy::kSwitchEntrySize;
}  // namespace

PhysicalSwitch::PhysicalSwitch(std::uint16_t panel, std::uint16_t passwordLevel, std::span<const std::uint16_t> levels,
                               std::span<const std::uint16_t> inputs, std::span<const std::uint16_t> outputs)
    : LanMessage(kPhysicalSwitchLayout), count_(levels.size()) {
  RequireEntries(count_, kMaxEntries, "Too many switches in PhysicalSwitch::PhysicalSwitch", {inputs, outputs});
  PutEntryCount(count_);
  std::memset(At(kEntriesOffset), 0xFF, kMaxEntries * kPhysicalSwitchEntrySize);
  for (std::size_t i = 0; i < count_; ++i)
    formats::legacy::SwitchEntry{0, 1, levels[i], inputs[i], outputs[i], panel, passwordLevel}.encode(
        At(kEntriesOffset + kPhysicalSwitchEntrySize * i));
}

std::size_t PhysicalSwitch::GetSize() const {
  return kPhysicalSwitchEntrySize * count_ + kEntriesOffset;
}

}  // namespace suite::socket
