#include "RouterControl/core/logManager.h"

#include <cstring>

#include "RouterControl/core/consoleEventSink.h"
#include "RouterControl/core/debugEvent.h"
#include "RouterControl/core/logEvent.h"
#include "RouterControl/host/logLib.h"

namespace rc {

LogManager* LogManager::Instance() {
  static LogManager* manager = new LogManager;
  return manager;
}

int LogManager::Initialize() {
  closed_ = false;
  return 0;
}

int LogManager::TimeInitialize() {
  return 0;
}

void LogManager::WriteLog(const void* message, std::size_t length) {
  auto event = LogEvent::FromBytes(message, length);
  if (!event || event->Word().Number() >= 128) {
    rtos::logMsg("Logger: event of %zu bytes refused\n", length);
    return;
  }
  ++written_;
  if (!closed_) {
    rtos::logMsg("%s\n", ConsoleEventSink::EventLine(*event).c_str());
  }
}

void LogManager::WriteDebugLog(const void* message, std::size_t length) {
  if (length != sizeof(DebugEvent) || closed_) {
    return;
  }
  DebugEvent event;
  std::memcpy(&event, message, sizeof event);
  event.text.back() = '\0';
  event.file.back() = '\0';
  rtos::logMsg("%s\n", ConsoleEventSink::DebugLine(event).c_str());
}

int LogManager::CloseLog() {
  closed_ = true;
  return 0;
}

}  // namespace rc
