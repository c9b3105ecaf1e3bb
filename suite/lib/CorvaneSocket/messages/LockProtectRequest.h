#pragma once
// Lock and protect request (kind '6', subkind 1): up to 21 twelve-byte lock entries of the
// legacy link (response code, action, level, output, control panel, password level). The
// action of the first entry stands for the whole message on the board. GetSize is 12 per entry
// plus 18.

#include "formats/legacyMessages.h"
#include "suite/lib/CorvaneSocket/messages/LanMessage.h"

namespace suite::socket {

class LockProtectRequest : public LanMessage {
 public:
  static constexpr std::size_t kMaxEntries = 21;
  // The action codes of the lock entry.
  enum Action : std::uint16_t { kLock = 1, kUnlock = 2, kProtect = 3, kUnprotect = 4, kLockBreaker = 5 };

  // One entry per action; the other lists must hold as many. Raises "Too many requests in
  // LockProtectRequest::LockProtectRequest" above 21 entries.
  LockProtectRequest(std::span<const std::uint16_t> actions, std::span<const std::uint16_t> levels,
                     std::span<const std::uint16_t> outputs, std::span<const std::uint16_t> panels,
                     std::span<const std::uint16_t> passwordLevels);

  std::size_t GetSize() const override { return formats::legacy::kLockEntrySize * count_ + kEntriesOffset; }

 private:
  std::size_t count_;
};

}  // namespace suite::socket
