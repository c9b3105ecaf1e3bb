#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"

#include "suite/clients/controls/matrixstatus/PhysicalStatusRequest.h"
#include "suite/lib/requests/RouterStatusRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

namespace {

std::int16_t word(std::uint16_t v) {
  return static_cast<std::int16_t>(v);
}

template <typename Request>
void at(Request& r, std::int16_t output, std::int16_t level) {
  r.setOutput(static_cast<std::uint16_t>(output));
  r.setLevel(static_cast<std::uint16_t>(level));
}

// The routed input and status flags of an output on a level.
MatrixStatusCtl::Route AskRoute(ServerLink<schema::IRouterStatus>& server, std::int16_t output, std::int16_t level,
                                const std::string& ownText) {
  MatrixStatusCtl::Route route;
  server.call(
      ownText,
      [&](auto& c) {
        auto r = c.getStatusRequest();
        at(r, output, level);
        return r;
      },
      [&](auto& r) {
        route = {word(r.getInput()), word(r.getFlags())};
      });
  return route;
}

}  // namespace

MatrixStatusCtl::MatrixStatusCtl()
    : server_(kServerProgId, "MatrixStatusServer"), sink_([this](const RouterNotice& n) { raise(n); }) {}

std::int16_t MatrixStatusCtl::NumOutputs() {
  std::int16_t n = 0;
  server_.call(
      "Could not get the number of outputs.", [](auto& c) { return c.getNumOutputsRequest(); },
      [&](auto& r) { n = word(r.getNumOutputs()); });
  return n;
}

MatrixStatusCtl::~MatrixStatusCtl() = default;

std::int16_t MatrixStatusCtl::NumLevels() {
  std::int16_t n = 0;
  server_.call(
      "Could not get the number of levels.", [](auto& c) { return c.getNumLevelsRequest(); },
      [&](auto& r) { n = word(r.getNumLevels()); });
  return n;
}

std::int32_t MatrixStatusCtl::StartNotifyAll() {
  server_.get();
  sink_.make();
  std::int32_t cookie = -1;
  server_.call(
      "Failed to start the router status notifications.",
      [&](auto& c) { return requests::RouterStatusRequests::AdviseAll(c, sink_.client()); },
      [&](auto& r) { cookie = r.getCookie(); });
  return cookie;
}

void MatrixStatusCtl::StopNotifyAll(std::int32_t cookie) {
  server_.call(
      "Failed to stop the router status notifications.",
      [&](auto& c) { return requests::RouterStatusRequests::UnadviseAll(c, cookie); }, [](auto&) {});
}

MatrixStatusCtl::Status MatrixStatusCtl::GetStatus(std::int16_t output, std::int16_t level) {
  Status s;
  server_.call(
      "Could not get the status of the output.",
      [&](auto& c) {
        auto r = c.getFullStatusRequest();
        at(r, output, level);
        return r;
      },
      [&](auto& r) {
        s = {word(r.getInput()), word(r.getFlags()), word(r.getPanel()), word(r.getRsp()), OleDate(r.getTimeStamp())};
      });
  return s;
}

std::int16_t MatrixStatusCtl::RoutedInput(std::int16_t output, std::int16_t level) {
  return AskRoute(server_, output, level, "Could not get the input routed to the output.").input;
}

std::int16_t MatrixStatusCtl::StatusFlags(std::int16_t output, std::int16_t level) {
  return AskRoute(server_, output, level, "Could not get the status flags of the output.").flags;
}

void MatrixStatusCtl::Connect() {
  server_.get();
}

MatrixStatusCtl::Route MatrixStatusCtl::RoutedStatus(std::int16_t output, std::int16_t level) {
  return AskRoute(server_, output, level, "Could not get the status of the output.");
}

std::int32_t MatrixStatusCtl::RequestPhysicalStatus(std::int16_t physicalOutput, std::int16_t level) {
  return AskPhysicalStatus(server_, sink_, physicalOutput, level);
}

void MatrixStatusCtl::raise(const RouterNotice& n) {
  const double time = OleDate(n.time);
  if (!n.response) {
    on.RouterStatusChanged(n.cookie, word(n.output), word(n.input), word(n.level), word(n.flags), word(n.panel),
                           word(n.rsp), time);
    raised(1, {Variant::long_(n.cookie), Variant::integer(word(n.output)), Variant::integer(word(n.input)),
               Variant::integer(word(n.level)), Variant::integer(word(n.flags)), Variant::integer(word(n.panel)),
               Variant::integer(word(n.rsp)), Variant::date(time)});
  } else {
    on.SwitchResponse(n.cookie, word(n.output), word(n.input), word(n.level), word(n.word2), word(n.panel), word(n.rsp),
                      word(n.word7), time);
    raised(2, {Variant::long_(n.cookie), Variant::integer(word(n.output)), Variant::integer(word(n.input)),
               Variant::integer(word(n.level)), Variant::integer(word(n.word2)), Variant::integer(word(n.panel)),
               Variant::integer(word(n.rsp)), Variant::integer(word(n.word7)), Variant::date(time)});
  }
}

clientkit::Dispatch MatrixStatusCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  const auto integer = VarType::Integer;
  const std::vector<clientkit::Param> at = {{"output", integer}, {"level", integer}};
  return clientkit::Dispatch(
      {
          {1, "NumOutputs", MemberKind::Get, {}, integer, [this](Args) { return Variant::integer(NumOutputs()); }},
          {2, "NumLevels", MemberKind::Get, {}, integer, [this](Args) { return Variant::integer(NumLevels()); }},
          {5,
           "StartNotifyAll",
           MemberKind::Method,
           {},
           VarType::Long,
           [this](Args) { return Variant::long_(StartNotifyAll()); }},
          {6,
           "StopNotifyAll",
           MemberKind::Method,
           {{"cookie", VarType::Long}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { StopNotifyAll(a[0].toLong()); })},
          {8,
           "GetStatus",
           MemberKind::Method,
           {{"output", integer},
            {"level", integer},
            {"input", integer, true},
            {"flags", integer, true},
            {"panel", integer, true},
            {"rsp", integer, true},
            {"time", VarType::Date, true}},
           VarType::Empty,
           nullptr,
           clientkit::withOut([this](std::span<Variant> a) {
             const Status s = GetStatus(a[0].toInteger(), a[1].toInteger());
             a[2] = Variant::integer(s.input);
             a[3] = Variant::integer(s.flags);
             a[4] = Variant::integer(s.panel);
             a[5] = Variant::integer(s.rsp);
             a[6] = Variant::date(s.time);
           })},
          {10, "RoutedInput", MemberKind::Method, at, integer,
           [this](Args a) { return Variant::integer(RoutedInput(a[0].toInteger(), a[1].toInteger())); }},
          {11, "StatusFlags", MemberKind::Method, at, integer,
           [this](Args a) { return Variant::integer(StatusFlags(a[0].toInteger(), a[1].toInteger())); }},
      },
      {
          {1,
           "RouterStatusChanged",
           {{"cookie", VarType::Long},
            {"output", integer},
            {"input", integer},
            {"level", integer},
            {"flags", integer},
            {"panel", integer},
            {"rsp", integer},
            {"time", VarType::Date}}},
          {2,
           "SwitchResponse",
           {{"cookie", VarType::Long},
            {"output", integer},
            {"input", integer},
            {"level", integer},
            {"value2", integer},
            {"panel", integer},
            {"rsp", integer},
            {"value7", integer},
            {"time", VarType::Date}}},
      });
}

}  // namespace suite::controls
