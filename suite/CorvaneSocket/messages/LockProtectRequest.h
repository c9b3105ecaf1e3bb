#pragma once
// Lock and protect request (kind '6', subkind 1): up to 21 twelve-byte entries of status
// flag, level, output, input and control panel. GetSize is 12 per entry plus 18.

#include "suite/CorvaneSocket/messages/LanMessage.h"

namespace suite::socket {

class LockProtectRequest : public LanMessage {
 public:
  static constexpr std::size_t kMaxEntries = 21;

  // One entry per status flag; the other lists must hold as many. Raises "Too many
  // requests in LockProtectRequest::LockProtectRequest" above 21 entries.
  LockProtectRequest(std::span<const std::uint16_t> statusFlags, std::span<const std::uint16_t> levels,
                     std::span<const std::uint16_t> outputs, std::span<const std::uint16_t> inputs,
                     std::span<const std::uint16_t> panels);

  std::size_t GetSize() const override { return 12 * count_ + kEntriesOffset; }

 private:
  std::size_t count_;
};

}  // namespace suite::socket
