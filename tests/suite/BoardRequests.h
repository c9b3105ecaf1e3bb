#pragma once
// The requests that the router control server sends to the boards, read back from their
// datagrams: the envelope's destination, the body header and its switch or lock entries.
#include <span>
#include <vector>

#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"
#include "tests/suite/ControlNetwork.h"

namespace suite::testing {

struct Request {
  formats::legacy::BodyHeader header;
  std::uint16_t destination = 0;
  std::vector<formats::legacy::SwitchEntry> switches;
  std::vector<formats::legacy::LockEntry> locks;
};
inline Request Read(const Bytes& d) {
  Request r;
  const auto envelope = formats::LanEnvelope::decode(d);
  if (!envelope)
    return r;
  r.destination = envelope->destinationAddress;
  const auto body = std::span(d).subspan(formats::kLanEnvelopeSize);
  r.header = formats::legacy::BodyHeader::decode(body).value_or(formats::legacy::BodyHeader{});
  for (std::size_t i = 0; i < r.header.count; ++i) {
    if (r.header.kind == formats::legacy::kKindSwitch)
      r.switches.push_back(formats::legacy::SwitchEntry::decode(body.data() + formats::legacy::kHeaderSize +
                                                                i * formats::legacy::kSwitchEntrySize));
    else
      r.locks.push_back(formats::legacy::LockEntry::decode(body.data() + formats::legacy::kHeaderSize +
                                                           i * formats::legacy::kLockEntrySize));
  }
  return r;
}

}  // namespace suite::testing
