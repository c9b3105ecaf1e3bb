#include "suite/clients/controls/deckstat/DeckStatCtl.h"
#include "suite/lib/requests/MachStatRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

DeckStatCtl::DeckStatCtl()
    : server_("Corvane.Machine.Status.Server", "DeckStatServer"), sink_([this](const MachineNotice& n) {
        const double time = OleDate(n.time);
        const auto state = static_cast<std::int16_t>(n.state);
        on.MachineStatus(n.cookie, n.machine, state, time);
        raised(1,
               {Variant::long_(n.cookie), Variant::integer(n.machine), Variant::integer(state), Variant::date(time)});
      }) {}

std::int32_t DeckStatCtl::StartNotify(std::int16_t machine) {
  server_.get();
  sink_.make();
  return clientkit::Ask<std::int32_t>(
      server_, "Failed to start the machine notifications.",
      [&](auto& c) { return requests::MachStatRequests::Advise(c, sink_.client(), machine); },
      [](auto& r) { return r.getCookie(); });
}

void DeckStatCtl::StopNotify(std::int16_t machine, std::int32_t cookie) {
  server_.call(
      "Failed to stop the machine notifications.",
      [&](auto& c) { return requests::MachStatRequests::Unadvise(c, machine, cookie); }, [](auto&) {});
}

clientkit::Dispatch DeckStatCtl::dispatch() {
  using Args = std::span<const Variant>;
  const auto integer = VarType::Integer;
  return clientkit::Dispatch(
      {
          {2,
           "StartNotify",
           clientkit::MemberKind::Method,
           {{"machine", integer}},
           VarType::Long,
           [this](Args a) { return Variant::long_(StartNotify(a[0].toInteger())); }},
          {3,
           "StopNotify",
           clientkit::MemberKind::Method,
           {{"machine", integer}, {"cookie", VarType::Long}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { StopNotify(a[0].toInteger(), a[1].toLong()); })},
      },
      {
          {1,
           "MachineStatus",
           {{"cookie", VarType::Long}, {"machine", integer}, {"state", integer}, {"time", VarType::Date}}},
      });
}

}  // namespace suite::controls
