#pragma once
// The legacy link's observer of the status table: every finished list of changed outputs is
// broadcast by the background task as status-changed messages (routine quality of service).

#include "RouterControl/routing/observers/statusObserver.h"

namespace rc {

class LegacyBkgd;

class LegacyObserver : public StatusObserver {
 public:
  explicit LegacyObserver(LegacyBkgd& background);

  void Action() override;
  std::uint32_t ExecutionCost() const override { return cost; }
  // The cost grows with the records waiting: 1 record 100 µs, 200 records 800 µs, linear.
  void QualifyAction() override;
  bool ObserveAll() const override { return true; }
  bool ObserveSpecific() const override { return false; }

 private:
  LegacyBkgd& background;
  std::uint32_t cost = 100;
};

}  // namespace rc
