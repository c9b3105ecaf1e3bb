#include "suite/clients/controls/setup/PortProtocolCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

PortProtocolCtl::PortProtocolCtl() : table_("Corvane.Serial.Protocol.Component", "Serial Protocol Component") {}

std::int16_t PortProtocolCtl::Protocol(std::int16_t board, std::int16_t port) {
  return Ask<std::int16_t>(
      table_, "Could not get the protocol of the port.",
      [&](auto& c) {
        auto q = c.getProtocolRequest();
        q.setBoardNum(static_cast<std::uint16_t>(board));
        q.setPort(static_cast<std::uint16_t>(port));
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getProtocol()); });
}

clientkit::Dispatch PortProtocolCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {2,
           "Protocol",
           MemberKind::Method,
           {{"board", VarType::Integer}, {"port", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(Protocol(a[0].toInteger(), a[1].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
