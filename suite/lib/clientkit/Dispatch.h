#pragma once
// Late binding of a control: its members and events by DISPID and name, with their kinds
// and argument types, as one table per control written once. C++ hosts call a control's
// members directly; scripts and suitectl go through its Dispatch, which checks the
// arguments before any member runs.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Event.h"
#include "suite/lib/clientkit/Variant.h"

namespace suite::clientkit {

enum class MemberKind { Get, Put, Method };

std::string_view kindName(MemberKind kind);

// A parameter; an out parameter is passed by reference and filled by the member (late
// binding hands the filled value back in the argument's place).
struct Param {
  std::string name;
  VarType type;
  bool out = false;
};

// One member of a control. A property put takes the property's arguments and then the new
// value as its last argument.
struct Member {
  std::int32_t dispid;
  std::string name;
  MemberKind kind;
  std::vector<Param> params;
  VarType result = VarType::Empty;
  // Runs the member on its control with arguments of the declared types.
  std::function<Variant(std::span<const Variant>)> invoke;
  // A member with out parameters runs this instead: it fills their places in the span.
  std::function<Variant(std::span<Variant>)> invokeOut = nullptr;
};

// A member's invokeOut: runs `body` with the arguments, whose out places it fills.
template <typename F>
std::function<Variant(std::span<Variant>)> withOut(F body) {
  return [body](std::span<Variant> args) {
    body(args);
    return Variant();
  };
}

// A member's invoke for a member that answers nothing: runs `body` with the arguments.
template <typename F>
std::function<Variant(std::span<const Variant>)> noResult(F body) {
  return [body](std::span<const Variant> args) {
    body(args);
    return Variant();
  };
}

struct EventInfo {
  std::int32_t dispid;
  std::string name;
  std::vector<Param> params;
};

// The member and event table of one control instance.
class Dispatch {
 public:
  Dispatch(std::vector<Member> members, std::vector<EventInfo> events);

  const std::vector<Member>& members() const { return members_; }
  const std::vector<EventInfo>& events() const { return events_; }

  // The member of that kind named by its name (any letter case) or its DISPID in decimal;
  // nothing when there is none.
  const Member* find(std::string_view nameOrDispid, MemberKind kind) const;
  const EventInfo* event(std::int32_t dispid) const;

  // Calls a member. Throws AutomationError: 0x800A01B6 when the control has no such
  // member; 0x800A017F for a put of a property that has only a get; 0x800A000D "Type
  // mismatch" for a wrong number of arguments or an argument that is not of its type
  // (nothing has run then); and whatever the member raises.
  Variant invoke(std::string_view nameOrDispid, MemberKind kind, std::span<const Variant> args) const;
  // The same, handing the values of the out parameters back in their places of `args`.
  Variant invokeByRef(std::string_view nameOrDispid, MemberKind kind, std::span<Variant> args) const;

 private:
  std::vector<Member> members_;
  std::vector<EventInfo> events_;
};

// What every control offers late binding: its table, and each event as it is raised, with
// its DISPID and arguments (after the control's own typed event).
class Dispatchable {
 public:
  virtual ~Dispatchable() = default;
  virtual Dispatch dispatch() = 0;
  platform::ui::Event<std::int32_t, const std::vector<Variant>&> raised;
};

}  // namespace suite::clientkit
