#include "suite/clients/controls/deckcontrol/DeckControlCtl.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

DeckControlCtl::DeckControlCtl()
    : server_("Corvane.Machine.Control.Server", "DeckControlServer"), sink_([this](const DeckNotice& n) {
        const double time = OleDate(n.time);
        on.Status(n.cookie, n.machine, n.value1, n.value2, n.value3, n.value4, n.kind, time, 0);
        raised(1, {Variant::long_(n.cookie), Variant::integer(n.machine), Variant::integer(n.value1),
                   Variant::integer(n.value2), Variant::integer(n.value3), Variant::integer(n.value4),
                   Variant::integer(n.kind), Variant::date(time), Variant::long_(0)});
      }) {}

std::int32_t DeckControlCtl::StartNotify() {
  server_.get();
  sink_.make();
  return server_.advise("Failed to start the machine-control notifications.", [&] { return sink_.client(); });
}

void DeckControlCtl::StopNotify(std::int32_t cookie) {
  server_.unadvise("Failed to stop the machine-control notifications.", cookie);
}

void DeckControlCtl::Link(std::int16_t machine) {
  server_.call(
      "Could not link the machine.",
      [&](auto& c) {
        auto r = c.linkRequest();
        r.setMachineNum(machine);
        return r;
      },
      [](auto&) {});
}

void DeckControlCtl::Release(std::int16_t machine) {
  server_.call(
      "Could not release the machine.",
      [&](auto& c) {
        auto r = c.releaseRequest();
        r.setMachineNum(machine);
        return r;
      },
      [](auto&) {});
}

void DeckControlCtl::Command(std::int16_t machine, std::int16_t command, std::int32_t param) {
  server_.call(
      "Could not send the transport command.",
      [&](auto& c) {
        auto r = c.commandRequest();
        r.setMachineNum(machine);
        r.setCommand(command);
        r.setParameter(param);
        return r;
      },
      [](auto&) {});
}

DeckTimeCode DeckControlCtl::GetTimeCode(std::int16_t machine) {
  DeckTimeCode tc;
  server_.call(
      "Could not read the time code.",
      [&](auto& c) {
        auto r = c.getTimeCodeRequest();
        r.setMachineNum(machine);
        return r;
      },
      [&](auto& r) {
        tc = {r.getHours(), r.getMinutes(), r.getSeconds(), r.getFrames(), r.getExtra()};
      });
  return tc;
}

clientkit::Dispatch DeckControlCtl::dispatch() {
  using clientkit::MemberKind;
  using clientkit::Param;
  using Args = std::span<const Variant>;
  using Outs = std::span<Variant>;
  const auto integer = VarType::Integer;
  const Param machine{"machine", integer};
  const auto out = [](const char* name) { return Param{name, VarType::Integer, true}; };
  return clientkit::Dispatch(
      {
          {1,
           "StartNotify",
           MemberKind::Method,
           {},
           VarType::Long,
           [this](Args) { return Variant::long_(StartNotify()); }},
          {2,
           "StopNotify",
           MemberKind::Method,
           {{"cookie", VarType::Long}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { StopNotify(a[0].toLong()); })},
          {3, "Link", MemberKind::Method, {machine}, VarType::Empty, clientkit::noResult([this](Args a) {
             Link(a[0].toInteger());
           })},
          {4, "Release", MemberKind::Method, {machine}, VarType::Empty, clientkit::noResult([this](Args a) {
             Release(a[0].toInteger());
           })},
          {5,
           "Command",
           MemberKind::Method,
           {machine, {"command", integer}, {"param", VarType::Long}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { Command(a[0].toInteger(), a[1].toInteger(), a[2].toLong()); })},
          {6,
           "GetTimeCode",
           MemberKind::Method,
           {machine, out("hours"), out("minutes"), out("seconds"), out("frames"), out("extra")},
           VarType::Empty,
           nullptr,
           clientkit::withOut([this](Outs a) {
             const auto tc = GetTimeCode(a[0].toInteger());
             a[1] = Variant::integer(tc.hours);
             a[2] = Variant::integer(tc.minutes);
             a[3] = Variant::integer(tc.seconds);
             a[4] = Variant::integer(tc.frames);
             a[5] = Variant::integer(tc.extra);
           })},
      },
      {
          {1,
           "Status",
           {{"cookie", VarType::Long},
            {"machine", integer},
            {"value1", integer},
            {"value2", integer},
            {"value3", integer},
            {"value4", integer},
            {"kind", integer},
            {"time", VarType::Date},
            {"reserved", VarType::Long}}},
      });
}

}  // namespace suite::controls
