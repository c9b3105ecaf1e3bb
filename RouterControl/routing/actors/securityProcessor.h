#pragma once
// The security commands: each owns one security list from the pool and runs the matching
// operation of the status table on it. Destroying a command hands its list one step along
// the security path: to the notify queue when it ran, home when it did not.
//
// The five commands (Lock, UnLock, Protect, UnProtect, LockBreaker) differ only in the status
// operation their Execute runs, so they are kept together here.

#include "RouterControl/core/records/rcDataList.h"

namespace rc {

class Status;

class SecurityProcessor {
 public:
  SecurityProcessor();
  virtual ~SecurityProcessor();
  SecurityProcessor(const SecurityProcessor&) = delete;
  SecurityProcessor& operator=(const SecurityProcessor&) = delete;

  virtual void Execute() = 0;
  RCDataList* GetSwitchList() const { return list; }
  void DidNotRun() { didNotRun = true; }

 protected:
  RCDataList* list = nullptr;
  Status* status = nullptr;
  bool didNotRun = false;
};

class Lock : public SecurityProcessor {
 public:
  void Execute() override;
};

class UnLock : public SecurityProcessor {
 public:
  void Execute() override;
};

class Protect : public SecurityProcessor {
 public:
  void Execute() override;
};

class UnProtect : public SecurityProcessor {
 public:
  void Execute() override;
};

class LockBreaker : public SecurityProcessor {
 public:
  void Execute() override;
};

}  // namespace rc
