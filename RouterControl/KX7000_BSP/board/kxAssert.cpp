#include "RouterControl/KX7000_BSP/board/kxAssert.h"

#include <cstdlib>

#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"

namespace bsp {

void __kx7000_assert(const std::string& text) {
  rtos::logMsg("%s", text.c_str());
  if (rtos::assertMode() == rtos::AssertMode::Suspend) {
    rtos::taskSuspend(0);
  }
  std::abort();
}

void kxAssertFailed(const char* expression, const char* file, int line) {
  rtos::assertFailed(expression, file, line);
  std::abort();  // interrupt code cannot be suspended: the board stops here
}

}  // namespace bsp
