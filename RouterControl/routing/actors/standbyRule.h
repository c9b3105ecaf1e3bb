#pragma once
// What a board that is not its frame's active one does with a request, by the way the request
// came: one table for every control protocol, so that no protocol decides it by itself and a
// new one cannot leave it out (the table has a row for each ControlProtocol, checked when it is
// built). The rule of each protocol:
// - kClosed: the standby takes no connection of the protocol and reads none of its messages;
//   the client learns of the standby by its connection refused or its request unanswered.
// - kQueriesOnly: the standby answers what only reads its tables (status, names, board state,
//   which a client polls to find the active board); a request that would change the frame or a
//   panel's hold on it is neither carried out nor answered.
// - kChangesRefused: as kQueriesOnly, but a change is refused with kStandbyRefusal, the way the
//   protocol refuses any request it does not carry out.
// - kUnanswered: the standby answers no request of the protocol; the changes are held back.
// Thread-safe (the table is constant).

#include <cstdint>

namespace rc {

// Every way a control request reaches the board.
enum class ControlProtocol : std::uint8_t {
  kEsSerial,    // ES on a serial port of a serial-processor card
  kEscp,        // ES control panels on a multi-drop serial port
  kEsLan,       // ES over the LAN
  kTnp,         // TNP over TCP
  kTwg,         // the TWG server's connections
  kCellPanel,   // the cell panel
  kWebPanel,    // the web control panels
  kLegacyLink,  // PCs and other boards over the legacy LAN link
  kCount
};

enum class StandbyRule : std::uint8_t { kClosed, kQueriesOnly, kChangesRefused, kUnanswered };

// What the board does with one request.
enum class StandbyStep : std::uint8_t {
  kCarryOut,  // run it and answer as the protocol does
  kDrop,      // neither run nor answered
  kRefuse,    // not run; answered with the protocol's refusal (kStandbyRefusal)
};

inline constexpr const char* kStandbyRefusal = "This board is the standby of its frame: it switches nothing";

StandbyRule StandbyRuleOf(ControlProtocol protocol);
const char* ProtocolName(ControlProtocol protocol);
// The step for one request of `protocol`: `change` when it would change the frame or a
// panel's hold on it (a take, lock, unlock, protect, unprotect, salvo, panel reset), `active`
// when this board is its frame's active one. An active board carries out every request.
StandbyStep StandbyStepFor(ControlProtocol protocol, bool change, bool active);
// Whether a standby takes a connection of `protocol` at all.
bool StandbyTakesConnections(ControlProtocol protocol);

}  // namespace rc
