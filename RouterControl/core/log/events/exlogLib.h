#pragma once
// Posting events and debug messages. An event is a catalogue message number with the
// severity, component and effects the caller chooses, its arguments, the caller's source
// file and line, and the video time; it goes to the installed event sink without blocking,
// so any task or interrupt handler may post. Debug messages are free texts, posted only
// when the debug filter lets the caller's mask through.
//
// The overflow counters and the debug filter word are atomic: any task reads or changes them.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <source_location>

#include "RouterControl/core/log/events/eventArg.h"
#include "RouterControl/core/log/events/eventSink.h"
#include "RouterControl/core/log/events/eventWord.h"
#include "RouterControl/host/kernel/msgQLib.h"

namespace rc {

// Events and debug messages that found their queue full (or failed otherwise); never reset.
extern std::atomic<std::uint32_t> exceptionMsgQueueOverflowCount;
extern std::atomic<std::uint32_t> debugMsgQueueOverflowCount;
// Severity and component bits that debug messages need; 0 at start.
extern std::atomic<std::uint32_t> debugLogFilter;

// Installs the sink every later post goes to; null restores the console sink on the
// standard error stream. The sink must outlive its installation.
void setEventSink(EventSink* sink);
EventSink& eventSink();

// Posts message `number` with `args`, the arguments its text takes before the source file
// and line, which come from `where`. Strings are copied, so any buffer will do.
// 0 when queued. -1 when not: the queue was full or failed (counted in
// exceptionMsgQueueOverflowCount), or the arguments do not fit the catalogue text (not
// counted, nothing posted).
int logEvent(Severity severity, Component component, Effects effects, std::uint16_t number,
             std::initializer_list<EventArg> args = {}, std::source_location where = std::source_location::current());

// True when every bit of `mask` (severity and component bits) is on in debugLogFilter. Asked
// by every list a driver switches: inline.
inline bool debugFilterPasses(std::uint32_t mask) {
  return (debugLogFilter.load() & mask) == mask;
}

// Posts a debug message: `format` with up to four values, the calling task, file and line.
// A full queue is counted in debugMsgQueueOverflowCount, and then the call waits for room.
// Never call from interrupt context. 0, or -1 when the message could not be queued.
int exlogDebug(const char* format, std::initializer_list<EventArg> values = {},
               std::source_location where = std::source_location::current());

// Create (again) the event queue and the debug queue with room for `maxMsgs` messages
// each and post to them from then on; a queue created again discards what it held.
// 0, or -1 when a queue cannot be created (its identifier stays 0).
int exlogInit(int maxMsgs);
int exlogDebugInit(int maxMsgs);
rtos::MSG_Q_ID exceptionMsgQ();
rtos::MSG_Q_ID debugMsgQ();
// Forgets both queues and posts to the console again (a board restarted in one process).
void exlogQueuesForget();

// Shell command: the overflow counts, then the sink's queues. Returns 0.
int exlogShow(std::FILE* out = stdout);

}  // namespace rc
