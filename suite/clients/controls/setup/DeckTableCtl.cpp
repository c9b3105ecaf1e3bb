#include "suite/clients/controls/setup/DeckTableCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"
#include "suite/lib/requests/MachineControlTableRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

DeckTableCtl::DeckTableCtl() : table_("Corvane.Machine.Control.Table", "Machine Control Table") {}

std::int16_t DeckTableCtl::NumEntries() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of machines.",
      [](auto& c) { return requests::MachineControlTableRequests::NumMachines(c); },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumMachines()); });
}

std::string DeckTableCtl::EntryName(std::int16_t index) {
  return Ask<std::string>(
      table_, "Could not get the name of the machine.",
      [&](auto& c) { return requests::MachineControlTableRequests::DeviceName(c, static_cast<std::uint16_t>(index)); },
      [&](auto& r) { return TextOf(r.getName()); });
}

bool DeckTableCtl::IsMachine(std::int16_t index) {
  return Ask<bool>(
      table_, "Could not tell whether the entry is a machine.",
      [&](auto& c) {
        auto q = c.isMachineRequest();
        q.setIndex(static_cast<std::uint16_t>(index));
        return q;
      },
      [&](auto& r) { return FlagOf(r.getIsMachine()); });
}

std::int16_t DeckTableCtl::DefaultLink(std::int16_t index) {
  IsMachine(index);
  return -1;
}

clientkit::Dispatch DeckTableCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "NumEntries",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumEntries()); }},
          {3,
           "EntryName",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(EntryName(a[0].toInteger())); }},
          {5,
           "IsMachine",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::Boolean,
           [this](Args a) { return Variant::boolean(IsMachine(a[0].toInteger())); }},
          {6,
           "DefaultLink",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(DefaultLink(a[0].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
