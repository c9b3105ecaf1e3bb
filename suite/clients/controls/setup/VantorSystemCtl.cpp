#include "suite/clients/controls/setup/VantorSystemCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

VantorSystemCtl::VantorSystemCtl() : table_("Corvane.Vantor.System.Table.Component", "Vantor System Table") {}

std::int16_t VantorSystemCtl::NumSystems() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of master-control systems.",
      [&](auto& c) {
        auto q = c.getNumSystemsRequest();
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumSys()); });
}

std::int16_t VantorSystemCtl::Channel(std::int16_t index) {
  return Ask<std::int16_t>(
      table_, "Could not get the channel of the system.",
      [&](auto& c) {
        auto q = c.getSystemNumberRequest();
        q.setIndex(static_cast<std::uint16_t>(index));
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getExtLogLev()); });
}

std::string VantorSystemCtl::InputSetName(std::int16_t index) {
  return Ask<std::string>(
      table_, "Could not get the input set of the system.",
      [&](auto& c) {
        auto q = c.getInputSetNameRequest();
        q.setIndex(static_cast<std::uint16_t>(index));
        return q;
      },
      [&](auto& r) { return TextOf(r.getName()); });
}

std::string VantorSystemCtl::LevelSetName(std::int16_t index) {
  return Ask<std::string>(
      table_, "Could not get the level set of the system.",
      [&](auto& c) {
        auto q = c.getLevelSetNameRequest();
        q.setIndex(static_cast<std::uint16_t>(index));
        return q;
      },
      [&](auto& r) { return TextOf(r.getName()); });
}

clientkit::Dispatch VantorSystemCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "NumSystems",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumSystems()); }},
          {3,
           "Channel",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(Channel(a[0].toInteger())); }},
          {7,
           "InputSetName",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(InputSetName(a[0].toInteger())); }},
          {9,
           "LevelSetName",
           MemberKind::Method,
           {{"index", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(LevelSetName(a[0].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
