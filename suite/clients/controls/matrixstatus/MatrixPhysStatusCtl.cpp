#include "suite/clients/controls/matrixstatus/MatrixPhysStatusCtl.h"

#include "suite/clients/controls/matrixstatus/PhysicalStatusRequest.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

MatrixPhysStatusCtl::MatrixPhysStatusCtl()
    : server_("Corvane.Router.Status.Server", "MatrixStatusServer"),
      sink_([this](const RouterNotice& n) { raise(n); }) {}

std::int32_t MatrixPhysStatusCtl::RequestStatus(std::int16_t output, std::int16_t level) {
  latestCookie_ = AskPhysicalStatus(server_, sink_, output, level);
  return ++lastId_;
}

void MatrixPhysStatusCtl::raise(const RouterNotice& n) {
  if (n.response || !latestCookie_ || n.cookie != *latestCookie_)
    return;  // an earlier request's answer
  latestCookie_.reset();
  const auto w = [](std::uint16_t v) { return static_cast<std::int16_t>(v); };
  const double time = OleDate(n.time);
  on.PhysicalStatus(lastId_, w(n.output), w(n.input), w(n.level), w(n.flags), w(n.panel), w(n.rsp), time);
  raised(1, {Variant::long_(lastId_), Variant::integer(w(n.output)), Variant::integer(w(n.input)),
             Variant::integer(w(n.level)), Variant::integer(w(n.flags)), Variant::integer(w(n.panel)),
             Variant::integer(w(n.rsp)), Variant::date(time)});
}

clientkit::Dispatch MatrixPhysStatusCtl::dispatch() {
  using Args = std::span<const Variant>;
  const auto integer = VarType::Integer;
  return clientkit::Dispatch(
      {
          {1,
           "RequestStatus",
           clientkit::MemberKind::Method,
           {{"output", integer}, {"level", integer}},
           VarType::Long,
           [this](Args a) { return Variant::long_(RequestStatus(a[0].toInteger(), a[1].toInteger())); }},
      },
      {
          {1,
           "PhysicalStatus",
           {{"requestId", VarType::Long},
            {"output", integer},
            {"input", integer},
            {"level", integer},
            {"flags", integer},
            {"panel", integer},
            {"rsp", integer},
            {"time", VarType::Date}}},
      });
}

}  // namespace suite::controls
