#include "suite/clients/controls/VantorLevelSetCtl.h"

#include "suite/clients/controls/TableCalls.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

VantorLevelSetCtl::VantorLevelSetCtl() : table_("Corvane.Vantor.Level.Set.Component", "Vantor Level Set") {}

void VantorLevelSetCtl::SetName(const std::string& name) {
  LoadSet(table_, name, "Could not load the master-control level set.");
  name_ = name;
}

std::int16_t VantorLevelSetCtl::RouterLevel(std::int16_t /*zero*/, std::int16_t row) {
  return Ask<std::int16_t>(
      table_, "Could not get the router level of the row.",
      [&](auto& c) {
        auto q = c.getExternalLogicalLevelRequest();
        q.setEntry(0);
        q.setLevel(row);
        return q.send();
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getExtLogLev()); });
}

clientkit::Dispatch VantorLevelSetCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "SetName",
           MemberKind::Put,
           {{"name", VarType::String}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { SetName(a[0].toText()); })},
          {4,
           "RouterLevel",
           MemberKind::Method,
           {{"zero", VarType::Integer}, {"row", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(RouterLevel(a[0].toInteger(), a[1].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
