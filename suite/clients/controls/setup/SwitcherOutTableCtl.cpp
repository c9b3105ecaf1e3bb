#include "suite/clients/controls/setup/SwitcherOutTableCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"
#include "suite/lib/requests/SwitcherOutputRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

SwitcherOutTableCtl::SwitcherOutTableCtl() : table_("Corvane.Switcher.Output.Table", "Switcher Output Table") {}

std::int16_t SwitcherOutTableCtl::NumOutputs() {
  return Ask<std::int16_t>(
      table_, "Could not get the number of outputs.",
      [](auto& c) { return requests::SwitcherOutputRequests::NumOutputs(c); },
      [&](auto& r) { return static_cast<std::int16_t>(r.getNumOut()); });
}

std::string SwitcherOutTableCtl::OutputName(std::int16_t output) {
  return Ask<std::string>(
      table_, "Could not get the name of the output.",
      [&](auto& c) { return requests::SwitcherOutputRequests::OutputName(c, output); },
      [&](auto& r) { return TextOf(r.getOutName()); });
}

std::int16_t SwitcherOutTableCtl::PhysicalOutput(std::int16_t output, std::int16_t level) {
  return Ask<std::int16_t>(
      table_, "Could not get the physical number of the output.",
      [&](auto& c) {
        auto q = c.getPhysicalNumberRequest();
        q.setOutput(output);
        q.setLevel(level);
        return q;
      },
      [&](auto& r) { return static_cast<std::int16_t>(r.getPhysNum()); });
}

void SwitcherOutTableCtl::Connect() {
  table_.get();
}

clientkit::Dispatch SwitcherOutTableCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1,
           "NumOutputs",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumOutputs()); }},
          {5,
           "OutputName",
           MemberKind::Method,
           {{"output", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(OutputName(a[0].toInteger())); }},
          {6,
           "PhysicalOutput",
           MemberKind::Method,
           {{"output", VarType::Integer}, {"level", VarType::Integer}},
           VarType::Integer,
           [this](Args a) { return Variant::integer(PhysicalOutput(a[0].toInteger(), a[1].toInteger())); }},
      },
      {});
}

}  // namespace suite::controls
