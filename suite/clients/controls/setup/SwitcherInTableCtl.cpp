#include "suite/clients/controls/setup/SwitcherInTableCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"
#include "suite/lib/requests/SwitcherInputRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

SwitcherInTableCtl::SwitcherInTableCtl() : table_("Corvane.Switcher.Input.Table", "Switcher Input Table") {}

std::int16_t SwitcherInTableCtl::NumInputs() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of inputs.",
      [](auto& c) { return requests::SwitcherInputRequests::NumInputs(c); },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumIn()); });
}

std::string SwitcherInTableCtl::InputName(std::int16_t input) {
  return Ask<std::string>(
      table_, "Could not get the name of the input.",
      [&](auto& c) { return requests::SwitcherInputRequests::InputName(c, input); },
      [&](auto& r) { return TextOf(r.getInName()); });
}

std::int16_t SwitcherInTableCtl::PhysicalInput(std::int16_t input, std::int16_t level) {
  return Ask<std::int16_t>(
      table_, "Could not get the physical number of the input.",
      [&](auto& c) {
        auto q = c.getPhysicalNumberRequest();
        q.setInput(input);
        q.setLevel(level);
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getPhysNum()); });
}

void SwitcherInTableCtl::Connect() {
  table_.get();
}

namespace {

// A flag of an input on a level; `request` makes the request, `flag` reads the answer's flag.
template <typename Request, typename Flag>
bool InputFlag(clientkit::ServerLink<schema::ISwitcherInput>& table, std::int16_t input, std::int16_t level,
               const std::string& ownText, Request request, Flag flag) {
  return Ask<bool>(
      table, ownText,
      [&](auto& c) {
        auto q = request(c);
        q.setInput(input);
        q.setLevel(level);
        return q;
      },
      [&](auto& r) { return FlagOf(flag(r)); });
}

}  // namespace

bool SwitcherInTableCtl::IsIndirect(std::int16_t input, std::int16_t level) {
  return InputFlag(
      table_, input, level, "Could not tell whether the input is indirect.",
      [](auto& c) { return c.isIndirectRequest(); }, [](auto& r) { return r.getIsIndirect(); });
}

bool SwitcherInTableCtl::IsGroup(std::int16_t input, std::int16_t level) {
  return InputFlag(
      table_, input, level, "Could not tell whether the input is a group.", [](auto& c) { return c.isGroupRequest(); },
      [](auto& r) { return r.getIsGroup(); });
}

clientkit::Dispatch SwitcherInTableCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "NumInputs",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumInputs()); }},
          {4,
           "InputName",
           MemberKind::Method,
           {{"input", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(InputName(a[0].toInteger())); }},
          {5,
           "PhysicalInput",
           MemberKind::Method,
           {{"input", VarType::Integer}, {"level", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(PhysicalInput(a[0].toInteger(), a[1].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
