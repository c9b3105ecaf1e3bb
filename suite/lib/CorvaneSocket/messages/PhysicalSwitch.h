#pragma once
// Physical switch request (kind '1', subkind 2) to the request group, in the switch list's
// form: up to 18 entries of seven words (0, mode 1, switcher level, physical input,
// physical output, control panel, password level); the unused entries are 0xFFFF
// throughout. The level is the level's index in the switcher description table; input
// and output are the crosspoint's numbers on that level's switcher. The number of entries
// is levels.size(); the other lists must hold at least as many.

#include "suite/lib/CorvaneSocket/messages/LanMessage.h"

namespace suite::socket {

class PhysicalSwitch : public LanMessage {
 public:
  static constexpr std::size_t kMaxEntries = 18;

  // Raises "Too many switches in PhysicalSwitch::PhysicalSwitch" above 18 entries.
  PhysicalSwitch(std::uint16_t panel, std::uint16_t passwordLevel, std::span<const std::uint16_t> levels,
                 std::span<const std::uint16_t> inputs, std::span<const std::uint16_t> outputs);

  std::size_t GetSize() const override;

 private:
  std::size_t count_ = 0;
};

}  // namespace suite::socket
