#include "suite/lib/CorvaneSocket/messages/LockProtectRequest.h"

#include "formats/lanAddress.h"
#include "formats/legacyMessages.h"
#include "suite/lib/CorvaneSocket/SocketError.h"

#include <cstring>

namespace suite::socket {

namespace {
constexpr MessageLayout kLockProtectLayout{270, 13, formats::kGroupRouterReplies, 20, formats::kGroupRequests, 54, 1};
}  // namespace

LockProtectRequest::LockProtectRequest(std::span<const std::uint16_t> actions, std::span<const std::uint16_t> levels,
                                       std::span<const std::uint16_t> outputs, std::span<const std::uint16_t> panels,
                                       std::span<const std::uint16_t> passwordLevels)
    : LanMessage(kLockProtectLayout), count_(actions.size()) {
  RequireEntries(count_, kMaxEntries, "Too many requests in LockProtectRequest::LockProtectRequest",
                 {levels, outputs, panels, passwordLevels});
  PutEntryCount(count_);
  std::memset(At(kEntriesOffset), 0xFF, kMaxSize - kEntriesOffset);
  for (std::size_t i = 0; i < count_; ++i) {
    formats::legacy::LockEntry{0,          actions[i], levels[i],
                               outputs[i], panels[i],  static_cast<std::uint16_t>(passwordLevels[i] & 0x00FF)}
        .encode(At(kEntriesOffset + formats::legacy::kLockEntrySize * i));
  }
}

}  // namespace suite::socket
