#include "suite/clients/controls/faultstat/FaultStatCtl.h"
#include "suite/lib/requests/ErrStatRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

FaultStatCtl::FaultStatCtl()
    : server_("Corvane.Error.Status.Server", "FaultStatServer"), sink_([this](const ErrorNotice& n) {
        const double time = OleDate(n.time);
        on.ErrorStatus(n.cookie, n.board, n.mask, n.size, n.message, time);
        raised(1, {Variant::long_(n.cookie), Variant::integer(n.board), Variant::long_(n.mask),
                   Variant::integer(n.size), Variant::text(n.message), Variant::date(time)});
      }) {}

std::int32_t FaultStatCtl::StartNotify() {
  server_.get();
  sink_.make();
  return clientkit::Ask<std::int32_t>(
      server_, "Failed to start the error notifications.",
      [&](auto& c) { return requests::ErrStatRequests::Advise(c, sink_.client()); },
      [](auto& r) { return r.getCookie(); });
}

void FaultStatCtl::StopNotify(std::int32_t cookie) {
  server_.call(
      "Failed to stop the error notifications.",
      [&](auto& c) { return requests::ErrStatRequests::Unadvise(c, cookie); }, [](auto&) {});
}

clientkit::Dispatch FaultStatCtl::dispatch() {
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "StartNotify",
           clientkit::MemberKind::Method,
           {},
           VarType::Long,
           [this](Args) { return Variant::long_(StartNotify()); }},
          {2,
           "StopNotify",
           clientkit::MemberKind::Method,
           {{"cookie", VarType::Long}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { StopNotify(a[0].toLong()); })},
      },
      {
          {1,
           "ErrorStatus",
           {{"cookie", VarType::Long},
            {"board", VarType::Integer},
            {"mask", VarType::Long},
            {"size", VarType::Integer},
            {"message", VarType::String},
            {"time", VarType::Date}}},
      });
}

}  // namespace suite::controls
