#pragma once
// Holds a mutual-exclusion semaphore for the life of a scope.

#include "RouterControl/host/kernel/semLib.h"

namespace rc {

class SemGuard {
 public:
  explicit SemGuard(rtos::SEM_ID sem) : sem_(sem) { rtos::semTake(sem_, rtos::WAIT_FOREVER); }
  ~SemGuard() { rtos::semGive(sem_); }
  SemGuard(const SemGuard&) = delete;
  SemGuard& operator=(const SemGuard&) = delete;

 private:
  rtos::SEM_ID sem_;
};

}  // namespace rc
