#pragma once
// The event log on the auxiliary disk: a ring of five pre-allocated 1 MiB files LOG.000 to
// LOG.004 in the directory LOG, and the status file STATE that remembers the current file,
// how far each file is written and the time span each holds. The logger task hands every
// event to WriteLog; the shell reads the log back by time and shows the files.
//
// Without an auxiliary disk events are only echoed on the console. A file found corrupt at
// start-up is kept as BAD_LOG.<index> at the top of the auxiliary disk and replaced.
//
// Thread-safe: one recursive lock guards the files and the status; the filter words are
// plain atomics.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <span>
#include <string>

#include "RouterControl/core/log/events/debugEvent.h"
#include "RouterControl/core/log/events/logEvent.h"
#include "RouterControl/core/log/events/logManagerState.h"
#include "RouterControl/core/log/events/logRecord.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace rc {

class LogManager {
 public:
  static constexpr std::uint32_t kFileBytes = 1048576;
  static constexpr int kFiles = LogManagerState::kFiles;
  static constexpr const char* videoTimeFormat = "%Y%m%d.%H%M%S";
  static constexpr const char* kRevision = "C=$Revision: 1.17 $ H=$Revision: 1.9 $";
  static constexpr std::uint32_t kAllClasses = 0xffff0000;

  // The one log manager of the board, made on first use.
  static LogManager* Instance();

  LogManager();
  LogManager(const LogManager&) = delete;
  LogManager& operator=(const LogManager&) = delete;

  // Where events are echoed and shell commands print, and where errors go; null = the
  // console (echoes), the shell session's output (commands) and standard error.
  void SetOutput(std::FILE* console, std::FILE* errors);

  // Prepares directory, files and status at start-up. 0, or -1 when the directory cannot
  // be made (the board then gives up control of the frame). 0 without an auxiliary disk.
  int Initialize();
  // Stamps the clock's present time as the start of this run's first log file, now or,
  // when that file has not started yet, as it starts. Never waits.
  int TimeInitialize();

  // Decodes, checks, appends and echoes one event. The file write's result; -1 when refused.
  int WriteLog(const LogEvent& event);
  int WriteDebugLog(const DebugEvent& event);
  // One message as received from the event queue / the debug queue; a message that is no
  // event or debug message is reported and dropped.
  void WriteLog(const void* message, std::size_t length);
  void WriteDebugLog(const void* message, std::size_t length);
  // Events handed over from the queue so far.
  std::uint32_t EventsWritten() const { return written_; }

  // Prints every record between two calendar times; 0, or -1 with the reason printed.
  int ReadLog(std::time_t from, std::time_t to);
  // The window starting at local time hhmmss of the given date (0 = today's) lasting `span`
  // seconds (0 = until now).
  int ShowLog(int hhmmss, int span, int year, int month, int day);
  int Show();

  // Copies up to `count` of the newest records of the current file, newest first, into
  // consecutive slots of `records`; the number copied. The read stops early at the start
  // of the file and at a damaged record (reported on the error output).
  int GetLog(LogRecord::Slot* records, int count);
  // An event as one console line: "%Y%m%d.%H%M%S" and the frame (or "--------.--------"
  // without time), ": ", the catalogue text with its arguments; no line end.
  static std::string EventLine(const LogEvent& event);

  // Sets (on) or clears bits of the console filter or of the debug filter; -1 for bits in
  // the lower half.
  int LogFilter(bool on, std::uint32_t bits);
  int DebugFilter(bool on, std::uint32_t bits);
  std::uint32_t ConsoleFilter() const { return filter_; }

  // The next start-up then rebuilds every log file.
  void ClearLogManagerRevision();
  // Stamps the end time of the current file and saves the status.
  int CloseLog();

  // A copy of the status, as on disk after the last save.
  LogManagerState State() const;
  const std::string& Directory() const { return directory_; }

 private:
  std::FILE* Console() const;
  std::FILE* Errors() const;
  std::string FileName(int index) const;
  std::string BadName(int index) const;

  int ReadLMStatus();
  void WriteLMStatus();
  int CreateContiguousFile(const std::string& name, std::uint32_t bytes);
  void RepairLog();
  bool RepairFile(int index) REQUIRES(mutex_);
  void SaveCorrupt(int index) REQUIRES(mutex_);
  void NextLogFile(const LogEvent& cause);
  int WriteToFile(std::span<const std::uint8_t> record, const LogEvent& event);
  // Echoes an event through the console filter: on `out`, or as a console line when null.
  void WriteToConsole(const LogEvent& event, std::FILE* out = nullptr);
  void Echo(const std::string& line);

 public:
  // The console lines the calling thread echoes from here on are named after `task` (null: after
  // the calling task again), for a drain of the logger's queue made by another task.
  static void EchoFor(const char* task);

 private:
  void ShowFilter(std::uint32_t filter);
  int ReadFile(int index, std::time_t from, std::time_t to, bool& done) REQUIRES(mutex_);
  bool CheckEvent(std::size_t length, std::uint16_t number, int line);
  // The record before the last one returned, read backwards from the write position of
  // `file` through the read-back window; empty at the start of the file, at a damaged
  // record and on a read failure, each of which also closes the file.
  std::span<const std::uint8_t> GetPreviousMessage(const LogManagerState::LogFile& file) REQUIRES(mutex_);
  bool FillWindow(std::uint32_t end) REQUIRES(mutex_);
  void CloseWindow() REQUIRES(mutex_);
  void GiveUpControl();

  std::string auxPrefix_;  // "/ata1/"
  std::string directory_;  // auxPrefix_ + "LOG/"
  std::string baseName_;   // directory_ + "LOG"
  std::string stateName_;  // directory_ + "STATE"
  std::atomic<std::uint32_t> filter_{kAllClasses};
  std::atomic<std::uint32_t> written_{0};
  std::FILE* console_ = nullptr;
  std::FILE* errors_ = nullptr;

  mutable rtos::RecursiveMutex mutex_;
  LogManagerState state_ GUARDED_BY(mutex_);
  bool newFile_ GUARDED_BY(mutex_) = true;      // the next record starts the next file
  bool filesReady_ GUARDED_BY(mutex_) = false;  // Initialize set up the files
  bool firstFileStarted_ GUARDED_BY(mutex_) = false;
  std::uint32_t pendingStart_ GUARDED_BY(mutex_) = 0;  // TimeInitialize's time, 0 = none

  // The read-back window over one log file: the file bytes from
  // `position` to `position + fill`, and the end of the record to be returned next.
  struct ReadWindow {
    static constexpr std::uint32_t kBytes = 1024;
    int fd = -1;  // -1: the next read starts at the file's write position
    std::string name;
    std::array<std::uint8_t, kBytes> buffer{};
    std::uint32_t position = 0;
    std::uint32_t fill = 0;
    std::uint32_t next = 0;
  };
  ReadWindow window_ GUARDED_BY(mutex_);
};

}  // namespace rc
