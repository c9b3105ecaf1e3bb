#include "RouterControl/host/logLib.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "RouterControl/host/detail/boardLog.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rtos {

int logMsg(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string line = intContext() ? std::string("interrupt: ") : std::string(taskName(taskIdSelf())) + ": ";
  line += text;
  detail::BoardLog::write(line);
  return static_cast<int>(line.size());
}

}  // namespace rtos
