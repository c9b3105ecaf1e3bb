#include "RouterControl/routing/actors/standbyRule.h"

#include <cstddef>

namespace rc {
namespace {

struct Row {
  ControlProtocol protocol;
  const char* name;
  StandbyRule rule;
};

// One row a protocol, in the order of ControlProtocol.
constexpr Row kRows[] = {
    {ControlProtocol::kEsSerial, "ES serial", StandbyRule::kQueriesOnly},
    {ControlProtocol::kEscp, "ES control panel", StandbyRule::kQueriesOnly},
    {ControlProtocol::kEsLan, "ES LAN", StandbyRule::kQueriesOnly},
    {ControlProtocol::kTnp, "TNP", StandbyRule::kClosed},
    {ControlProtocol::kTwg, "TWG", StandbyRule::kClosed},
    {ControlProtocol::kCellPanel, "cell panel", StandbyRule::kChangesRefused},
    {ControlProtocol::kWebPanel, "web panel", StandbyRule::kChangesRefused},
    {ControlProtocol::kLegacyLink, "legacy link", StandbyRule::kUnanswered},
};

constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (static_cast<std::size_t>(kRows[i].protocol) != i)
      return false;
  }
  return std::size(kRows) == static_cast<std::size_t>(ControlProtocol::kCount);
}
static_assert(RowsInOrder(), "every control protocol has its row, in the order of ControlProtocol");

const Row& RowOf(ControlProtocol protocol) {
  const auto i = static_cast<std::size_t>(protocol);
  // A value outside the enumeration is answered as the strictest protocol.
  return i < std::size(kRows) ? kRows[i] : kRows[static_cast<std::size_t>(ControlProtocol::kTnp)];
}

}  // namespace

StandbyRule StandbyRuleOf(ControlProtocol protocol) {
  return RowOf(protocol).rule;
}

const char* ProtocolName(ControlProtocol protocol) {
  return RowOf(protocol).name;
}

StandbyStep StandbyStepFor(ControlProtocol protocol, bool change, bool active) {
  if (active)
    return StandbyStep::kCarryOut;
  switch (StandbyRuleOf(protocol)) {
    case StandbyRule::kClosed:
    case StandbyRule::kUnanswered:
      return StandbyStep::kDrop;
    case StandbyRule::kQueriesOnly:
      return change ? StandbyStep::kDrop : StandbyStep::kCarryOut;
    case StandbyRule::kChangesRefused:
      return change ? StandbyStep::kRefuse : StandbyStep::kCarryOut;
  }
  return StandbyStep::kDrop;
}

bool StandbyTakesConnections(ControlProtocol protocol) {
  return StandbyRuleOf(protocol) != StandbyRule::kClosed;
}

}  // namespace rc
