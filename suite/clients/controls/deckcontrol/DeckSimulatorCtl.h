#pragma once
// The machine-control simulator's own driver interface: what the simulator holds of a
// machine of the active set's machine-control table, the faults it injects, and the
// transport commands the machines took. A refusal raises the server's text and result code
// (ServerLink). Used on one thread at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "suite/clients/controls/shared/ServerLink.h"
#include "suite/schema/deckcontrol.capnp.h"

namespace suite::controls {

class DeckSimulatorCtl {
 public:
  DeckSimulatorCtl();

  // Creates the server's component now rather than at the first call; raises its failure.
  void Connect();

  struct Machine {
    std::string name;
    bool linked = false;
    std::string transport;
    std::int32_t speed = 0;
    std::string timeCode;
    bool failTimeCode = false, dropRelease = false;
  };
  Machine GetMachine(std::int16_t machine);
  // `fault`: "fail-timecode" or "drop-release".
  void SetFault(std::int16_t machine, const std::string& fault, bool on);
  // While off, every link is refused.
  void SetLinkageMaster(bool on);

  struct Command {
    std::int16_t machine = 0, command = 0;
    std::int32_t parameter = 0;
  };
  // The transport commands the machines took, oldest first (the last 256).
  std::vector<Command> Commands();

 private:
  ServerLink<schema::IDeckSimulator> server_;
};

}  // namespace suite::controls
