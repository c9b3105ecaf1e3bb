#pragma once
// The switch log on the auxiliary disk: five pre-allocated 1 MiB files SW_LOG.000 to
// SW_LOG.004 in the directory SW_LOG, written in turn, and the status file STATE with the
// current file and each file's time span. Records (see SwitchMessage) follow each other
// from the start of a file, and a zero word after the newest ends the data. Each start
// begins a new file. Records can be echoed on the console through filters and read back
// by time.
//
// Thread-safe: one lock guards the files, the status and the filters.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <span>
#include <string>

#include "RouterControl/core/log/switchlog/switchLogState.h"
#include "RouterControl/core/log/switchlog/switchMessage.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace rc {

class SwitchLogManager {
 public:
  static constexpr std::uint32_t kFileBytes = 1048576;
  static constexpr int kFiles = SwitchLogState::kFiles;
  static constexpr const char* videoTimeFormat = "%Y%m%d.%H%M%S";
  static constexpr const char* kRevision = "$Revision: 1.11 $ H=$Revision: 1.6 $";

  static SwitchLogManager* Instance();

  SwitchLogManager();
  ~SwitchLogManager();
  SwitchLogManager(const SwitchLogManager&) = delete;
  SwitchLogManager& operator=(const SwitchLogManager&) = delete;

  // Console and error output; null = the shell session's output and standard error.
  void SetOutput(std::FILE* console, std::FILE* errors);

  // Prepares directory, files and status; 0 (also without a disk, when nothing is logged).
  int Initialize();

  // Logs one queued record: dropped while stopped, else echoed through the filters and
  // appended. 0, or -1 when not written.
  int Log(std::span<const std::uint8_t> record);
  // Appends one record, opening the next file when it would not fit; -1 without a disk.
  int WriteToFile(std::span<const std::uint8_t> record);
  void WriteToConsole(const SwitchList& list);

  int ReadLog(std::time_t start, std::time_t end);
  int ShowLog(int hhmmss, int span, int year, int month, int day);
  int Show();
  int ForceNextFile();
  int Stop();
  void ClearSwitchLogManagerRevision();

  // Console filters: inclusive bounds, low -1 = none.
  int SwitchFilterLevel(int low, int high);
  int SwitchFilterOutput(int low, int high);
  int SwitchFilterInput(int low, int high);
  int SwitchFilterResponse(int low, int high);
  int SwitchFilterCpid(int low, int high);
  int SwitchFilterAll();
  int SwitchFilterNone();
  int SwitchFilterShow();

  SwitchLogState State() const;
  std::uint32_t BytesWritten() const;
  bool Stopped() const;

 private:
  struct Bound {
    int low = -1;
    int high = -1;
    bool Holds(int value) const { return low == -1 || (value >= low && value <= high); }
  };
  enum BoundIndex { LEVEL, OUTPUT, INPUT, RESPONSE, CPID, BOUNDS };

  std::FILE* Console() const;
  std::FILE* Errors() const;
  std::string FileName(int index) const;
  int ReadLogStatus() REQUIRES(mutex_);
  void WriteLogStatus() REQUIRES(mutex_);
  int CreateContiguousFile(const std::string& path, std::uint32_t size);
  void NextLogFile(std::uint32_t executeSeconds) REQUIRES(mutex_);
  void CloseCurrent(std::uint32_t endSeconds) REQUIRES(mutex_);
  int SetBound(BoundIndex index, int low, int high);
  void ClearBounds();
  void PrintBounds(const char* const titles[], const char* const ranges[]) REQUIRES(mutex_);
  int ReadFile(int index, std::time_t start, std::time_t end, bool& done) REQUIRES(mutex_);

  std::string directory_;  // "/ata1/SW_LOG/"
  std::string baseName_;   // directory_ + "SW_LOG"
  std::string stateName_;  // directory_ + "STATE"
  std::FILE* console_ = nullptr;
  std::FILE* errors_ = nullptr;

  mutable rtos::RecursiveMutex mutex_;
  SwitchLogState state_ GUARDED_BY(mutex_);
  std::uint32_t bytesWritten_ GUARDED_BY(mutex_) = kFileBytes + 1;
  Bound bounds_[BOUNDS] GUARDED_BY(mutex_);
  bool filterAll_ GUARDED_BY(mutex_) = true;    // nothing is echoed
  bool filterNone_ GUARDED_BY(mutex_) = false;  // everything is echoed
  bool stopped_ GUARDED_BY(mutex_) = false;     // records are dropped
};

}  // namespace rc
