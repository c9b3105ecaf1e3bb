// What the socket library reads from received datagrams: the machine-control status report,
// the logical-output status reply, and the notification filters. A filter made of a datagram's
// own fields matches it; one that asks for another kind does not.
#include <cstdint>
#include <span>

#include "formats/lanEnvelope.h"
#include "fuzz/fuzzCheck.h"
#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/messages/LogicalOutputStatus.h"
#include "suite/lib/CorvaneSocket/messages/RCStatus.h"
#include "suite/lib/CorvaneSocket/notify/NotifyFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::socket;
  const std::span<const std::uint8_t> datagram(data, size);
  try {
    RCStatus status(datagram);
    status.GetMachineStateString();
    status.StateChanged();
    fuzz::Require(size == RCStatus::kSize, "a status report is 34 bytes");
  } catch (const SocketException&) {
  }
  try {
    LogicalOutputStatus outputs(datagram);
    fuzz::Require(outputs.GetCount() <= LogicalOutputStatus::kMaxEntries, "at most 51 entries");
    for (std::uint16_t i = 0; i <= outputs.GetCount(); ++i) {
      outputs.GetResponseCode(i);
      outputs.GetLogicalInput(i);
      outputs.GetPanel(i);
    }
  } catch (const SocketException&) {
  }
  const auto envelope = formats::LanEnvelope::decode(datagram);
  const auto body = formats::LanBodyHeader::decode(datagram);
  if (envelope && body) {
    FilterSpec own{0x7F, *envelope, body->flags, body->kind, body->subkind};
    fuzz::Require(own.Matches(datagram), "a filter of the datagram's own fields matches it");
    FilterSpec other{FILTER_KIND, {}, 0, static_cast<std::uint8_t>(body->kind + 1), 0};
    fuzz::Require(!other.Matches(datagram), "a filter for another kind does not match");
  }
  FilterSpec any{};
  fuzz::Require(any.Matches(datagram), "a filter without fields matches every datagram");
  return 0;
}
