#include "suite/clients/controls/setup/VantorDelegationCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

VantorDelegationCtl::VantorDelegationCtl()
    : table_("Corvane.Vantor.System.Delegation.Component", "Vantor System Delegation Table") {}

std::int16_t VantorDelegationCtl::NumPanels() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of master-control panels.",
      [&](auto& c) {
        auto q = c.getNumEntriesRequest();
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumEntries()); });
}

std::int16_t VantorDelegationCtl::Board(std::int16_t row) {
  return Ask<std::int16_t>(
      table_, "Could not get the board of the panel.",
      [&](auto& c) {
        auto q = c.getcpLBNRequest();
        q.setIndex(static_cast<std::uint16_t>(row));
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getCpLbn()); });
}

std::int16_t VantorDelegationCtl::Channel(std::int16_t row, std::int16_t state) {
  return Ask<std::int16_t>(
      table_, "Could not get the channel of the delegation state.",
      [&](auto& c) {
        auto q = c.getmcsIndexRequest();
        q.setIndex(static_cast<std::uint16_t>(row));
        q.setChannel(static_cast<std::uint16_t>(state));
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getMscIndex()); });
}

clientkit::Dispatch VantorDelegationCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "NumPanels",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumPanels()); }},
          {3,
           "Board",
           MemberKind::Method,
           {{"row", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(Board(a[0].toInteger())); }},
          {4,
           "Channel",
           MemberKind::Method,
           {{"row", VarType::Integer}, {"state", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(Channel(a[0].toInteger(), a[1].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
