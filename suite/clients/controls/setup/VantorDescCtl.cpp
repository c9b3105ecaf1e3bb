#include "suite/clients/controls/setup/VantorDescCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

VantorDescCtl::VantorDescCtl() : table_("Corvane.Vantor.Control.Description.Component", "Vantor Control Description") {}

std::int16_t VantorDescCtl::NumChannels() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of master-control channels.",
      [](auto& c) { return c.numChannelsRequest(); }, [](auto& r) { return r.getNumChannels(); });
}

// The channel's video processor: the first of the channel's four processor boards, the
// board number the master-control switcher's notifications name.
std::int16_t VantorDescCtl::Board(std::int16_t channel) {
  return Ask<std::int16_t>(
      table_, "Could not get the board of the channel.",
      [&](auto& c) {
        auto q = c.getVideoRequest();
        q.setIndex(static_cast<std::uint16_t>(channel));
        return q;
      },
      [](auto& r) { return r.getVideo(); });
}

std::string VantorDescCtl::ChannelName(std::int16_t channel) {
  return Ask<std::string>(
      table_, "Could not get the name of the channel.",
      [&](auto& c) {
        auto q = c.getNameRequest();
        q.setIndex(static_cast<std::uint16_t>(channel));
        return q;
      },
      [](auto& r) { return TextOf(r.getName()); });
}

clientkit::Dispatch VantorDescCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  const clientkit::Param channel{"channel", VarType::Integer};
  return clientkit::Dispatch(
      {
          {1,
           "NumChannels",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumChannels()); }},
          {3,
           "Board",
           MemberKind::Method,
           {channel},
           VarType::Integer,
           [this](Args a) { return Variant::integer(Board(a[0].toInteger())); }},
          {21,
           "ChannelName",
           MemberKind::Method,
           {channel},
           VarType::String,
           [this](Args a) { return Variant::text(ChannelName(a[0].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
