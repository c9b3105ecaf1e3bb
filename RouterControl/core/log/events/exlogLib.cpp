#include "RouterControl/core/log/events/exlogLib.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/log/events/consoleEventSink.h"
#include "RouterControl/core/log/events/eventFormat.h"
#include "RouterControl/core/log/events/logMessages.h"

namespace rc {

std::atomic<std::uint32_t> exceptionMsgQueueOverflowCount{0};
std::atomic<std::uint32_t> debugMsgQueueOverflowCount{0};
std::atomic<std::uint32_t> debugLogFilter{0};

namespace {

constexpr std::size_t kMaxDebugValues = 4;

EventSink& ConsoleSink() {
  static ConsoleEventSink sink(stderr);
  return sink;
}

std::atomic<EventSink*> installedSink{nullptr};

template <std::size_t N>
void CopyText(std::array<char, N>& to, const std::string& from) {
  const std::size_t length = std::min(from.size(), N - 1);
  std::memcpy(to.data(), from.data(), length);
  to[length] = '\0';
}

}  // namespace

void setEventSink(EventSink* sink) {
  installedSink.store(sink);
}

EventSink& eventSink() {
  EventSink* sink = installedSink.load();
  return sink ? *sink : ConsoleSink();
}

int logEvent(Severity severity, Component component, Effects effects, std::uint16_t number,
             std::initializer_list<EventArg> args, std::source_location where) {
  const std::size_t count = args.size() + 2;
  auto messages = getLogMessages();
  if (count > LogEvent::kMaxArgs || (number < messages.size() && count != messages[number].argCount)) {
    return -1;
  }
  std::vector<EventArg> all(args);
  all.emplace_back(sourceBaseName(where.file_name()));
  all.emplace_back(where.line());
  const EventWord word({severity, component, effects}, number);
  const LogEvent event = LogEvent::Make(coreServices().videoTime(), word, all);
  if (eventSink().PostEvent(event) != PostResult::QUEUED) {
    exceptionMsgQueueOverflowCount.fetch_add(1);
    return -1;
  }
  return 0;
}

int exlogDebug(const char* format, std::initializer_list<EventArg> values, std::source_location where) {
  DebugEvent event;
  event.stamp = coreServices().videoTime();
  event.taskId = coreServices().taskId();
  event.line = static_cast<int>(where.line());
  CopyText(event.file, sourceBaseName(where.file_name()));
  const std::size_t count = std::min(values.size(), kMaxDebugValues);
  CopyText(event.text, formatEventText(format, {values.begin(), count}));
  EventSink& sink = eventSink();
  PostResult result = sink.PostDebug(event, false);
  if (result == PostResult::FULL) {
    debugMsgQueueOverflowCount.fetch_add(1);
    result = sink.PostDebug(event, true);
  } else if (result == PostResult::FAILED) {
    debugMsgQueueOverflowCount.fetch_add(1);
  }
  return result == PostResult::QUEUED ? 0 : -1;
}

int exlogShow(std::FILE* out) {
  std::fprintf(out, "debugMsgQueueOverflowCount    : %d\n", static_cast<int>(debugMsgQueueOverflowCount.load()));
  std::fprintf(out, "exceptionMsgQueueOverflowCount: %d\n", static_cast<int>(exceptionMsgQueueOverflowCount.load()));
  eventSink().Show(out);
  return 0;
}

}  // namespace rc
