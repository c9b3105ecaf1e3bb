#pragma once
// Events the board layer raises (sync and timecode lost or regained, timecode
// jumps, the Ethernet link). They go to the sink the framework installs - its
// event log - and to the system log until one is installed.

#include <string>

namespace bsp {

enum class EventSeverity { kInfo, kWarn };

struct BoardEvent {
  int number = 0;
  EventSeverity severity = EventSeverity::kInfo;
  std::string text;  // formatted, ending with "(file:line)"
};

using BoardEventSink = void (*)(const BoardEvent& event);

void boardEventSinkSet(BoardEventSink sink);  // null: the system log
void boardEventRaise(int number, EventSeverity severity, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

}  // namespace bsp

// The text's last two conversions are the source file and line: "(%s:%d)".
#define BOARD_EVENT(number, severity, format, ...) \
  ::bsp::boardEventRaise((number), (severity), __FILE_NAME__, __LINE__, format __VA_OPT__(, ) __VA_ARGS__)
