#include "suite/lib/clientkit/Dispatch.h"

#include <charconv>

#include "suite/lib/clientkit/AutomationError.h"

namespace suite::clientkit {

namespace {

bool matches(const Member& m, std::string_view nameOrDispid) {
  std::int32_t dispid = 0;
  auto [end, ec] = std::from_chars(nameOrDispid.data(), nameOrDispid.data() + nameOrDispid.size(), dispid);
  if (!nameOrDispid.empty() && ec == std::errc() && end == nameOrDispid.data() + nameOrDispid.size())
    return m.dispid == dispid;
  return sameName(m.name, nameOrDispid);
}

}  // namespace

std::string_view kindName(MemberKind kind) {
  switch (kind) {
    case MemberKind::Get:
      return "get";
    case MemberKind::Put:
      return "put";
    case MemberKind::Method:
      return "method";
  }
  return "?";
}

Dispatch::Dispatch(std::vector<Member> members, std::vector<EventInfo> events)
    : members_(std::move(members)), events_(std::move(events)) {}

const Member* Dispatch::find(std::string_view nameOrDispid, MemberKind kind) const {
  for (const auto& m : members_)
    if (m.kind == kind && matches(m, nameOrDispid))
      return &m;
  return nullptr;
}

const EventInfo* Dispatch::event(std::int32_t dispid) const {
  for (const auto& e : events_)
    if (e.dispid == dispid)
      return &e;
  return nullptr;
}

Variant Dispatch::invoke(std::string_view nameOrDispid, MemberKind kind, std::span<const Variant> args) const {
  std::vector<Variant> copy(args.begin(), args.end());
  return invokeByRef(nameOrDispid, kind, std::span<Variant>(copy));
}

Variant Dispatch::invokeByRef(std::string_view nameOrDispid, MemberKind kind, std::span<Variant> args) const {
  const Member* member = find(nameOrDispid, kind);
  if (!member) {
    if (kind == MemberKind::Put && find(nameOrDispid, MemberKind::Get))
      throw AutomationError(kReadOnlyProperty, "Property is read-only");
    throw AutomationError(kNoSuchMember, "Object doesn't support this property or method");
  }
  if (args.size() != member->params.size())
    throw AutomationError(kTypeMismatch, "Type mismatch");
  std::vector<Variant> typed;
  typed.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i)
    typed.push_back(member->params[i].out ? Variant() : args[i].as(member->params[i].type));
  if (!member->invokeOut)
    return member->invoke(typed);
  Variant result = member->invokeOut(typed);
  for (std::size_t i = 0; i < args.size(); ++i)
    if (member->params[i].out)
      args[i] = std::move(typed[i]);
  return result;
}

}  // namespace suite::clientkit
