#include "RouterControl/host/rtosAssert.h"

#include <atomic>
#include <cstdlib>

#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"

namespace rtos {

namespace {
std::atomic<AssertMode> mode{AssertMode::Abort};
}

void setAssertMode(AssertMode value) {
  mode = value;
}

AssertMode assertMode() {
  return mode;
}

void assertFailed(const char* expression, const char* file, int line) {
  logMsg("Assertion failed: %s, file %s, line %d\n", expression, file, line);
  if (mode == AssertMode::Abort || intContext()) {
    std::abort();
  }
  taskSuspend(0);  // for good: nobody resumes a task that failed an assertion
  std::abort();
}

}  // namespace rtos
