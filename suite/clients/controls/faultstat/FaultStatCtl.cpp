#include "suite/clients/controls/faultstat/FaultStatCtl.h"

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
  return server_.advise("Failed to start the error notifications.", [&] { return sink_.client(); });
}

void FaultStatCtl::StopNotify(std::int32_t cookie) {
  server_.unadvise("Failed to stop the error notifications.", cookie);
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
