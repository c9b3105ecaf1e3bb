#include "RouterControl/KX7000_BSP/board/boardEvent.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "RouterControl/KX7000_BSP/board/hostSeam.h"

namespace bsp {
namespace {
std::atomic<BoardEventSink> eventSink{nullptr};
}

void boardEventSinkSet(BoardEventSink sink) {
  eventSink = sink;
}

void boardEventRaise(int number, EventSeverity severity, const char* file, int line, const char* format, ...) {
  // The format ends in "(%s:%d)": the caller's arguments come first, then file and line.
  char body[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(body, sizeof body, format, args);
  va_end(args);
  char text[320];
  std::snprintf(text, sizeof text, "%s(%s:%d)", body, file, line);
  BoardEvent event{number, severity, text};
  if (auto sink = eventSink.load()) {
    sink(event);
  } else {
    hostLog("Event " + std::to_string(number) + ": " + event.text + "\n");
  }
}

}  // namespace bsp
