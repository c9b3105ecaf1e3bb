#include "suite/lib/CorvaneSocket/messages/PhysicalStatusRequest.h"

#include "formats/lanAddress.h"
#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/messages/StatusEntry.h"

#include <cstring>

namespace suite::socket {

namespace {
constexpr MessageLayout kPhysicalStatusRequestLayout{270, 49, formats::kGroupRouterStatus, 23, formats::kGroupRequests, 50, 2};
}  // namespace

PhysicalStatusRequest::PhysicalStatusRequest(std::span<const std::uint16_t> levels,
                                             std::span<const std::uint16_t> outputs)
    : LanMessage(kPhysicalStatusRequestLayout) {
  const std::size_t n = levels.size();
  RequireEntries(n, kMaxEntries, "Too many requests in PhysicalStatusRequest::PhysicalStatusRequest", {outputs});
  PutEntryCount(n);
  std::memset(At(kEntriesOffset), 0xFF, kMaxSize - kEntriesOffset);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = kEntriesOffset + StatusEntry::kSize * i;
    PutU16(at + StatusEntry::kResponseCode, 0);
    PutU16(at + StatusEntry::kStatusFlag, 0);
    PutU16(at + StatusEntry::kLevel, levels[i]);
    PutU16(at + StatusEntry::kOutput, outputs[i]);
    PutU16(at + StatusEntry::kPanel, 0);
  }
}

}  // namespace suite::socket
