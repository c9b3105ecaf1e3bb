#pragma once
// The status store of the routing engine: the current crosspoint status of every level.
// StatusFactory hands out the one store of the board.

namespace rc {

class Status {
 public:
  virtual ~Status() = default;
  // Prepares the store; 0 on success.
  virtual int Initialize();
};

class StatusFactory {
 public:
  // The board's status store, or null when none can be made.
  static Status* GetStatus();
};

}  // namespace rc
