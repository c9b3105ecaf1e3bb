#pragma once
// The router observer as the drivers see it: they hand it the status changes of other boards'
// outputs, which it carries to the router devices that watch those outputs. The control
// protocols implement it and register their observer at start-up; until one is registered,
// Instance is an observer that does nothing.

#include "RouterControl/core/records/routerStatus.h"

namespace rc {

class RouterObserver {
 public:
  virtual ~RouterObserver() = default;

  // The single router observer.
  static RouterObserver& Instance();
  // Makes `observer` the single one (null: the one that does nothing); it must outlive its use.
  static void Register(RouterObserver* observer);

  // One status change of a remote output; `first` opens a batch (and takes the observer's lock).
  virtual void RemoteStatusUpdate(RouterStatus& /*entry*/, bool /*first*/) {}
  // Ends the batch: the devices that received updates send them, the lock is given back.
  virtual void RemoteClose() {}
};

}  // namespace rc
