#pragma once
// The path-finding table of the active set: which tie line feeds a physical input of a
// level, as the physical output and level at its other end. A failed call raises the
// server's text (ServerLink). Used on the user-interface thread.

#include <cstdint>

#include "suite/clients/controls/shared/ServerLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class PathFindingCtl {
 public:
  PathFindingCtl();

  // Creates the server's component now rather than at the first call; raises its failure.
  void Connect();

  // The far end of a tie line: a physical output on a level; both -1 when no tie line
  // feeds the input.
  struct TieLineEnd {
    std::int16_t physicalOutput = -1, level = -1;
  };
  TieLineEnd Source(std::int16_t physicalInput, std::int16_t level);

 private:
  ServerLink<schema::IPathFinding> table_;
};

}  // namespace suite::controls
