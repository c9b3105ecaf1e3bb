#pragma once
// The status store of the routing engine: the current crosspoint status of every level.
// It is the router control base of the board: making it sets up the pool, the queues and
// the paths; initialising it sets up the board's levels. StatusFactory hands out the one
// store of the board.

#include "RouterControl/router-control/lists/routerControlBase.h"

namespace rc {

class Status : public RouterControlBase {
 public:
  // Prepares the store; 0 on success.
  int Initialize() override;
};

class StatusFactory {
 public:
  // The board's status store, or null when none can be made.
  static Status* GetStatus();
  // Deletes the store with the pool and queues (a board restarted within one process).
  static void Forget();
};

}  // namespace rc
