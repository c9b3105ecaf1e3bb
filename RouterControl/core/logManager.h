#pragma once
// The log manager: writes the events the logger task drains. Until the event log files
// exist it writes each event and passing debug message as one line to the console and
// the board log.

#include <cstddef>
#include <cstdint>

namespace rc {

class LogManager {
 public:
  static LogManager* Instance();

  int Initialize();
  int TimeInitialize();
  // One message as received from the event queue / the debug queue.
  void WriteLog(const void* message, std::size_t length);
  void WriteDebugLog(const void* message, std::size_t length);
  int CloseLog();

  std::uint32_t EventsWritten() const { return written_; }

 private:
  LogManager() = default;
  std::uint32_t written_ = 0;
  bool closed_ = false;
};

}  // namespace rc
