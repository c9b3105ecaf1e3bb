#include "RouterControl/core/log/events/logManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/core/log/events/eventFormat.h"
#include "RouterControl/core/log/events/eventWord.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/log/events/logRecord.h"
#include "RouterControl/core/log/files/logDirectory.h"
#include "RouterControl/core/log/files/recordFile.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

constexpr int kDiagnosticCode = 2;
constexpr const char* kVersionText = "1.6";
constexpr std::uint32_t kFirstRecordWord = 0x88080001;  // INFO | LOGGER | NOTHING | message 1
constexpr int kFirstRecordLine = 1159;

// "YYYYmmdd.HHMMSSff" of a video time; dashes when it has no time.
std::string StampText(std::uint32_t seconds, std::uint32_t frame) {
  return seconds == 0 ? std::string("--------.--------")
                      : LocalTime::Format(LogManager::videoTimeFormat, seconds) + formatEventText("%02u", {{frame}});
}

// The live console's stamp: the zone's name follows the time, since one console holds the
// lines of a board's starts before and after its set gave it a zone (UTC until then).
std::string ConsoleStampText(std::uint32_t seconds, std::uint32_t frame) {
  if (seconds == 0) return StampText(seconds, frame);
  const std::tm local = LocalTime::Broken(seconds);
  return StampText(seconds, frame) + " " + (local.tm_zone != nullptr ? local.tm_zone : "UTC");
}

}  // namespace

LogManager* LogManager::Instance() {
  static LogManager* instance = new LogManager;  // never destroyed
  return instance;
}

LogManager::LogManager() {
  char prefix[128] = "/ata1/";
  if (bsp::bootfsIsAuxMounted()) bsp::bootfsAuxPathNameCopy(prefix);
  auxPrefix_ = prefix;
  directory_ = auxPrefix_ + "LOG/";
  baseName_ = directory_ + "LOG";
  stateName_ = directory_ + "STATE";
  for (int i = 0; i < kFiles; ++i) state_.files[i].name = FileName(i);
  state_.revision = kRevision;
}

void LogManager::SetOutput(std::FILE* console, std::FILE* errors) {
  console_ = console;
  errors_ = errors;
}

std::FILE* LogManager::Console() const { return console_ ? console_ : rtos::shellOutput(); }
std::FILE* LogManager::Errors() const { return errors_ ? errors_ : stderr; }

std::string LogManager::FileName(int index) const {
  char name[16];
  std::snprintf(name, sizeof name, ".%03d", index);
  return baseName_ + name;
}

std::string LogManager::BadName(int index) const {
  char name[16];
  std::snprintf(name, sizeof name, "BAD_LOG.%03d", index);
  return auxPrefix_ + name;
}

void LogManager::GiveUpControl() {
  bsp::kx7000DiagDisplayPost(kDiagnosticCode);
  bsp::kx7000AbdicateControl();
}

int LogManager::Initialize() {
  rtos::LockGuard lock(mutex_);
  if (!bsp::bootfsIsAuxMounted()) {
    std::fprintf(Errors(), "Logger Error: no disk for logging\n");
    return 0;
  }
  const bool valid = ReadLMStatus() == 0 && state_.revision == kRevision;
  std::vector<std::string> names;
  for (const auto& file : state_.files) names.push_back(file.name);
  std::vector<bool> found;
  if (!LogDirectory(directory_, "Logger Error: ", Errors()).Prepare(valid, names, found)) {
    GiveUpControl();
    return -1;
  }
  for (int i = 0; i < kFiles; ++i) {
    if (!(valid && found[i])) {
      const int fd = CreateContiguousFile(valid ? state_.files[i].name : FileName(i), kFileBytes);
      if (fd >= 0) ::close(fd);
    }
  }
  if (!valid) {
    for (int i = 0; i < kFiles; ++i) state_.files[i] = {0, 0, FileName(i), 0, 0};
    const int fd = CreateContiguousFile(stateName_, LogManagerState::kBytes);
    state_.revision = kRevision;
    state_.current = kFiles - 1;
    if (fd >= 0) {
      ::close(fd);
      // The status file is made empty: it gets the fresh status at once, so a run that ends
      // before its first record (or is killed) leaves a status the next start can read.
      WriteLMStatus();
    }
  }
  newFile_ = true;
  filesReady_ = true;
  RepairLog();
  return 0;
}

int LogManager::ReadLMStatus() {
  rtos::LockGuard lock(mutex_);
  const int fd = RecordFile::Open(stateName_, O_RDONLY);
  if (fd < 0) {
    // A fresh board has no status yet: the logs are made without an error line.
    if (errno != ENOENT) RecordFile::Report(Errors(), "Logger Error: Can't open status file \"%s\"\n", stateName_, errno);
    return -1;
  }
  std::uint8_t bytes[LogManagerState::kBytes];
  const ssize_t n = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  if (n <= 0) {
    std::fprintf(Errors(), "Logger Error: Can't read status from \"%s\"\n", stateName_.c_str());
    state_.current = 0;
    return -1;
  }
  state_ = LogManagerState::Decode(bytes, static_cast<std::size_t>(n));
  if (state_.current >= kFiles) {
    // A damaged index: the status is not reused.
    state_.current = 0;
    state_.revision.clear();
  }
  // The files are created, repaired and set aside by these names: only the log folder's own
  // name for each index is taken. Any other marks the status invalid and the default names
  // are used, so a damaged status never reaches a file outside the folder.
  for (int i = 0; i < kFiles; ++i) {
    if (state_.files[i].name == FileName(i)) continue;
    std::fprintf(Errors(), "Logger Error: status file names \"%s\" for log file %d; using the default names\n",
                 state_.files[i].name.c_str(), i);
    for (int j = 0; j < kFiles; ++j) state_.files[j].name = FileName(j);
    state_.revision.clear();
    break;
  }
  return 0;
}

void LogManager::WriteLMStatus() {
  if (!bsp::bootfsIsAuxMounted()) return;
  rtos::LockGuard lock(mutex_);
  const int fd = RecordFile::Open(stateName_, O_WRONLY);
  if (fd < 0) {
    RecordFile::Report(Errors(), "Logger Error: Can't open status file \"%s\"\n", stateName_, errno);
    GiveUpControl();
    return;
  }
  const auto bytes = state_.Encode();
  if (!RecordFile::WriteAt(fd, bytes, 0)) {
    RecordFile::Report(Errors(), "Logger Error: Can't save state in \"%s\"\n", stateName_, errno);
    GiveUpControl();
  }
  ::close(fd);
}

int LogManager::CreateContiguousFile(const std::string& name, std::uint32_t bytes) {
  const int fd = RecordFile::CreateContiguous(name, bytes);
  if (fd < 0) {
    RecordFile::Report(Errors(), "Logger Error: Can't create file \"%s\"\n", name, errno);
    GiveUpControl();
  }
  return fd;
}

void LogManager::RepairLog() {
  rtos::LockGuard lock(mutex_);
  bool examined = false;
  const int spare = static_cast<int>((state_.current + 1) % kFiles);
  for (int i = 0; i < kFiles; ++i) {
    const auto& file = state_.files[i];
    if (i == spare || (file.startTime == 0) == (file.endTime == 0)) continue;
    examined = true;
    if (!RepairFile(i)) SaveCorrupt(i);
  }
  if (examined) WriteLMStatus();
}

bool LogManager::RepairFile(int index) {
  auto& file = state_.files[index];
  const int fd = RecordFile::Open(file.name, O_RDONLY);
  if (fd < 0) {
    RecordFile::Report(Errors(), "Logger Error: Can't repair log file \"%s\"\n", file.name, errno);
    return false;
  }
  std::uint32_t used = 0, start = 0, end = 0;
  bool bad = false;
  const auto walk = RecordFile::Read(fd, LogRecord::kMinBytes, LogRecord::kMaxBytes, [&](auto record) {
    const auto event = LogRecord::Decode(record);
    if (!event) {
      bad = true;
      return false;
    }
    used += static_cast<std::uint32_t>(record.size());
    if (event->Seconds() != 0) {
      if (start == 0) start = event->Seconds();
      end = event->Seconds();
    }
    return true;
  });
  ::close(fd);
  if (bad || walk != RecordFile::Walk::END) return false;
  if (used == 0 || start == 0 || end == 0) used = start = end = 0;
  file.bytesUsed = used;
  file.startTime = start;
  file.endTime = end;
  return true;
}

void LogManager::SaveCorrupt(int index) {
  auto& file = state_.files[index];
  const std::string bad = BadName(index);
  Echo("Saving corrupt log file " + file.name + " as " + bad + "\n");
  RecordFile::Remove(bad);
  if (!RecordFile::Rename(file.name, bad)) {
    RecordFile::Report(Errors(), "Logger Error: Can't rename \"%s\"\n", file.name, errno);
  }
  const int fd = CreateContiguousFile(file.name, kFileBytes);
  if (fd >= 0) ::close(fd);
  file.bytesUsed = file.startTime = file.endTime = 0;
}

int LogManager::TimeInitialize() {
  const auto now = static_cast<std::uint32_t>(coreServices().calendarSeconds());
  rtos::LockGuard lock(mutex_);
  if (!firstFileStarted_) {
    // The first file of this run starts with the logger's first record; it takes this
    // time then. Nothing waits for it: without a disk no file ever starts.
    pendingStart_ = now;
    return 0;
  }
  state_.files[state_.current].startTime = now;
  WriteLMStatus();
  return 0;
}

bool LogManager::CheckEvent(std::size_t length, std::uint16_t number, int line) {
  if (length > LogRecord::kMaxBytes) {
    std::fprintf(Errors(), "Logger Error: bad message length (%d) in %s:%d\n", static_cast<int>(length),
                 "logManager.cc", line);
  } else if (number > LogRecord::kMaxMessage) {
    std::fprintf(Errors(), "Logger Error: bad message number (%d) in %s:%d\n", number, "logManager.cc", line);
  } else {
    return true;
  }
  bsp::kx7000DiagDisplayPost(kDiagnosticCode);
  return false;
}

int LogManager::WriteLog(const LogEvent& event) {
  const auto record = LogRecord::Encode(event);
  if (!CheckEvent(record.size(), event.Word().Number(), __LINE__)) return -1;
  const int result = WriteToFile(record, event);
  WriteToConsole(event);
  return result;
}

int LogManager::WriteToFile(std::span<const std::uint8_t> record, const LogEvent& event) {
  if (!bsp::bootfsIsAuxMounted()) return -1;
  rtos::LockGuard lock(mutex_);
  if (!filesReady_) return -1;
  if (newFile_ || state_.files[state_.current].bytesUsed + record.size() > kFileBytes) {
    newFile_ = false;
    NextLogFile(event);
  }
  auto& file = state_.files[state_.current];
  const int fd = RecordFile::Open(file.name, O_WRONLY);
  const char* failure = nullptr;
  const std::uint8_t marker[4] = {};
  if (fd < 0) {
    failure = "Logger Error: Can't open file \"%s\"\n";
  } else if (!RecordFile::WriteAt(fd, record, file.bytesUsed)) {
    failure = "Logger Error: Can't write to \"%s\"\n";
  } else if (!RecordFile::WriteAt(fd, marker, file.bytesUsed + record.size())) {
    failure = "Logger Error: Can't write EOF to \"%s\"\n";
  }
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (failure) {
    std::fprintf(Errors(), failure, file.name.c_str());
    RecordFile::PrintErrno(Errors(), error);
    GiveUpControl();
    return -1;
  }
  file.bytesUsed += static_cast<std::uint32_t>(record.size());
  return 0;
}

void LogManager::NextLogFile(const LogEvent& cause) {
  rtos::LockGuard lock(mutex_);
  auto& leaving = state_.files[state_.current];
  leaving.endTime = cause.Seconds();
  leaving.descriptor = 0;
  state_.current = (state_.current + 1) % kFiles;
  auto& next = state_.files[state_.current];
  next.bytesUsed = 0;
  next.startTime = cause.Seconds();
  next.endTime = 0;
  if (!firstFileStarted_ && pendingStart_ != 0) next.startTime = pendingStart_;
  firstFileStarted_ = true;
  WriteLMStatus();
  // Every log file begins with the version of its layout.
  const EventArg args[] = {kVersionText, "logManager.cc", kFirstRecordLine};
  WriteLog(LogEvent::Make({cause.Seconds(), cause.Frame()}, EventWord(kFirstRecordWord), args));
}

namespace {
thread_local const char* echoingFor = nullptr;
}  // namespace

void LogManager::EchoFor(const char* task) {
  echoingFor = task;
}

void LogManager::Echo(const std::string& line) {
  if (console_) {
    std::fputs(line.c_str(), console_);
  } else if (echoingFor != nullptr) {
    rtos::logMsgAs(echoingFor, "%s", line.c_str());
  } else {
    rtos::logMsg("%s", line.c_str());
  }
}

void LogManager::WriteToConsole(const LogEvent& event, std::FILE* out) {
  const std::uint32_t word = event.Word().Value();
  if ((filter_ & word) == 0 && (word & 0xffff0000) != 0) return;
  if (out) {
    std::fputs((EventLine(event) + "\n").c_str(), out);
  } else {
    Echo(ConsoleStampText(event.Seconds(), event.Frame()) + ": " + event.Text() + "\n");
  }
}

std::string LogManager::EventLine(const LogEvent& event) {
  return StampText(event.Seconds(), event.Frame()) + ": " + event.Text();
}

int LogManager::WriteDebugLog(const DebugEvent& event) {
  std::string line = "DBG:" + ConsoleStampText(event.stamp.seconds, event.stamp.frame) + ": " + event.text.data();
  const char* name = rtos::taskIdVerify(static_cast<rtos::TASK_ID>(event.taskId)) == 0
                         ? rtos::taskName(static_cast<rtos::TASK_ID>(event.taskId))
                         : nullptr;
  if (name) {
    line += formatEventText("\n                       (%s) %s:%d\n", {{name, event.file.data(), event.line}});
  } else {
    line += formatEventText("\n                       (%08x) %s:%d\n", {{event.taskId, event.file.data(), event.line}});
  }
  Echo(line);
  return 0;
}

void LogManager::WriteLog(const void* message, std::size_t length) {
  auto event = LogEvent::FromBytes(message, length);
  if (!event) {
    std::fprintf(Errors(), "Logger Error: bad message length (%d) in %s:%d\n", static_cast<int>(length),
                 "logManager.cc", __LINE__);
    return;
  }
  ++written_;
  WriteLog(*event);
}

void LogManager::WriteDebugLog(const void* message, std::size_t length) {
  if (length != sizeof(DebugEvent)) return;
  DebugEvent event;
  std::memcpy(&event, message, sizeof event);
  event.text.back() = '\0';
  event.file.back() = '\0';
  WriteDebugLog(event);
}

LogManagerState LogManager::State() const {
  rtos::LockGuard lock(mutex_);
  return state_;
}

void LogManager::ClearLogManagerRevision() {
  rtos::LockGuard lock(mutex_);
  state_.revision = "Revision information cleared";
  WriteLMStatus();
}

int LogManager::CloseLog() {
  rtos::LockGuard lock(mutex_);
  state_.files[state_.current].endTime = coreServices().videoTime().seconds;
  WriteLMStatus();
  return 0;
}

}  // namespace rc
