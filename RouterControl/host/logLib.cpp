#include "RouterControl/host/logLib.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "RouterControl/host/detail/boardLog.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rtos {

namespace {

int writeLine(const char* task, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  std::string line = task != nullptr  ? std::string(task) + ": "
                     : intContext() ? std::string("interrupt: ")
                                    : std::string(taskName(taskIdSelf())) + ": ";
  // A text that already names its task ("tEsCont: ..." from tEsCont) is not prefixed twice.
  if (std::string_view(text).starts_with(line)) {
    line.clear();
  }
  line += text;
  detail::BoardLog::write(line);
  return static_cast<int>(line.size());
}

}  // namespace

int logMsg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = writeLine(nullptr, format, args);
  va_end(args);
  return n;
}

int logMsgAs(const char* task, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = writeLine(task, format, args);
  va_end(args);
  return n;
}

std::string shownText(std::string_view text, std::size_t most) {
  std::string shown;
  for (const char c : text.substr(0, most)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      shown += code;
    }
  }
  if (text.size() > most) {
    shown += "... (" + std::to_string(text.size()) + " characters)";
  }
  return shown;
}

}  // namespace rtos
