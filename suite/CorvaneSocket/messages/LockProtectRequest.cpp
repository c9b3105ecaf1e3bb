#include "suite/CorvaneSocket/messages/LockProtectRequest.h"

#include "formats/lanAddress.h"
#include "suite/CorvaneSocket/SocketError.h"
#include "suite/CorvaneSocket/messages/StatusEntry.h"

#include <cstring>

namespace suite::socket {

namespace {
constexpr MessageLayout kLayout{270, 13, formats::kGroupRouterReplies, 20, formats::kGroupRequests, 54, 1};
}  // namespace

LockProtectRequest::LockProtectRequest(std::span<const std::uint16_t> statusFlags,
                                       std::span<const std::uint16_t> levels, std::span<const std::uint16_t> outputs,
                                       std::span<const std::uint16_t> inputs, std::span<const std::uint16_t> panels)
    : LanMessage(kLayout), count_(statusFlags.size()) {
  RequireEntries(count_, kMaxEntries, "Too many requests in LockProtectRequest::LockProtectRequest",
                 {levels, outputs, inputs, panels});
  PutEntryCount(count_);
  std::memset(At(kEntriesOffset), 0xFF, kMaxSize - kEntriesOffset);
  for (std::size_t i = 0; i < count_; ++i) {
    const std::size_t at = kEntriesOffset + StatusEntry::kSize * i;
    PutU16(at + StatusEntry::kResponseCode, 0);
    PutU16(at + StatusEntry::kStatusFlag, statusFlags[i]);
    PutU16(at + StatusEntry::kLevel, levels[i]);
    PutU16(at + StatusEntry::kOutput, outputs[i]);
    PutU16(at + StatusEntry::kInput, inputs[i]);
    PutU16(at + StatusEntry::kPanel, panels[i]);
  }
}

}  // namespace suite::socket
