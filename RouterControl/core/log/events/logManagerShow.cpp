// The log manager's read-back and show operations: printing a time window, the state of
// the files and the filters.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/core/log/events/eventWord.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/log/events/logManager.h"
#include "RouterControl/core/log/events/logRecord.h"
#include "RouterControl/core/log/files/logWindow.h"
#include "RouterControl/core/log/files/recordFile.h"
#include "RouterControl/core/time/localTime.h"

namespace rc {
namespace {

std::string TimeOrBlank(std::uint32_t seconds) {
  return seconds == 0 ? std::string(15, ' ') : LocalTime::Format(LogManager::videoTimeFormat, seconds);
}

}  // namespace

void LogManager::ShowFilter(std::uint32_t filter) {
  std::FILE* out = Console();
  if (filter == kAllClasses) {
    std::fprintf(out, " Filtering is off\n");
    return;
  }
  if (filter == 0) {
    std::fprintf(out, " Filtering on, show nothing\n");
    return;
  }
  std::fprintf(out, " Filtering on, show ...\n");
  const struct {
    const char* title;
    std::span<const FieldName> names;
  } fields[] = {{"  severity: ", getSeveritySt()}, {"  component: ", getComponentSt()}, {"  effects: ", getEffectsSt()}};
  for (const auto& field : fields) {
    std::fputs(field.title, out);
    for (const auto& name : field.names)
      if (filter & name.mask) std::fprintf(out, " %s", name.name);
    std::fputs("\n", out);
  }
}

int LogManager::ReadLog(std::time_t from, std::time_t to) {
  std::FILE* out = Console();
  std::fprintf(out, "View log from %s to %s\n", LocalTime::Format(videoTimeFormat, from).c_str(),
               LocalTime::Format(videoTimeFormat, to).c_str());
  ShowFilter(filter_);
  rtos::LockGuard lock(mutex_);
  // Oldest first: the file after the current one, around to the current one.
  int order[kFiles];
  for (int i = 0; i < kFiles; ++i) order[i] = static_cast<int>((state_.current + 1 + i) % kFiles);
  int first = -1;
  for (int i = 0; i < kFiles && first < 0; ++i) {
    const auto& f = state_.files[order[i]];
    if (f.startTime != 0 && (f.endTime >= from || f.endTime == 0)) first = i;
  }
  if (first < 0) {
    std::fprintf(Errors(), "Logger Error: Can't find starting log file for given time\n");
    return -1;
  }
  int last = first;
  for (int i = first; i < kFiles; ++i) {
    const auto& f = state_.files[order[i]];
    if (f.endTime >= to || f.endTime == 0) {
      last = i;
      break;
    }
  }
  bool done = false;
  for (int i = first; i <= last && !done; ++i)
    if (ReadFile(order[i], from, to, done) != 0) return -1;
  return 0;
}

int LogManager::ReadFile(int index, std::time_t from, std::time_t to, bool& done) {
  const auto& file = state_.files[index];
  const int fd = RecordFile::Open(file.name, O_RDONLY);
  if (fd < 0) {
    RecordFile::Report(Errors(), "Logger Error: Can't open log file \"%s\"\n", file.name, errno);
    return -1;
  }
  bool bad = false;
  const auto walk = RecordFile::Read(fd, LogRecord::kMinBytes, LogRecord::kMaxBytes, [&](auto record) {
    const auto event = LogRecord::Decode(record);
    if (!event) {
      const std::uint32_t number = record.size() >= 16 ? RecordFile::Word(record.data() + 12) & 0xffff : 0;
      CheckEvent(record.size(), static_cast<std::uint16_t>(number), __LINE__);
      bad = true;
      return false;
    }
    if (event->Seconds() > to) {
      done = true;
      return false;
    }
    if (event->Seconds() >= from || event->Seconds() == 0) WriteToConsole(*event, Console());
    return true;
  });
  ::close(fd);
  if (walk == RecordFile::Walk::READ_ERROR || walk == RecordFile::Walk::BAD_LENGTH || bad) {
    std::fprintf(Errors(), "Logger Error: Can't read log \"%s\"\n", file.name.c_str());
    return -1;
  }
  return 0;
}

int LogManager::ShowLog(int hhmmss, int span, int year, int month, int day) {
  if (!bsp::bootfsIsAuxMounted()) {
    std::fprintf(Errors(), "Logger Error: no disk for logging\n");
    return -1;
  }
  LogWindow window;
  if (LogWindow::Parse(hhmmss, span, year, month, day, Errors(), window) != 0) return -1;
  return ReadLog(window.from, window.to);
}

int LogManager::Show() {
  if (!bsp::bootfsIsAuxMounted()) {
    std::fprintf(Errors(), "Logger Error: no disk for logging\n");
    return -1;
  }
  rtos::LockGuard lock(mutex_);
  std::FILE* out = Console();
  const auto& current = state_.files[state_.current];
  std::fprintf(out, "-- LogManager ----------------------------\n");
  std::fprintf(out, "Current log file (%d) is %s\n", static_cast<int>(state_.current), current.name.c_str());
  std::fprintf(out, "This file is %d%% full (%d bytes written)\n",
               static_cast<int>(static_cast<std::uint64_t>(current.bytesUsed) * 100 / kFileBytes),
               static_cast<int>(current.bytesUsed));
  std::fprintf(out, "Status file: %s\n", stateName_.c_str());
  std::fprintf(out, "Revision: %s\n", state_.revision.c_str());
  if (const auto n = exceptionMsgQueueOverflowCount.load()) std::fprintf(out, "Exception message queue overflow %u times\n", n);
  if (const auto n = debugMsgQueueOverflowCount.load()) std::fprintf(out, "Debug message queue overflow %u times\n", n);
  std::fprintf(out, "%d bytes max file size\n", static_cast<int>(kFileBytes));
  std::fprintf(out, "                       Start Time     End Time\n");
  std::fprintf(out, " ##  File Name         YYYYMMDD.hhmmss YYYYMMDD.hhmmss size\n");
  std::fprintf(out, "---  ----------------- --------------- --------------- --------\n");
  for (int i = 0; i < kFiles; ++i) {
    const auto& f = state_.files[i];
    std::fprintf(out, " %2d: %s %s %s %d\n", i, f.name.c_str(), TimeOrBlank(f.startTime).c_str(),
                 TimeOrBlank(f.endTime).c_str(), static_cast<int>(f.bytesUsed));
  }
  std::fprintf(out, "----------------------------- LogManager -\n");
  return 0;
}

namespace {

int ChangeFilter(std::FILE* out, std::atomic<std::uint32_t>& filter, bool on, std::uint32_t bits) {
  if (bits & 0xffff) {
    std::fprintf(out, "Bad filter value 0x%08X, filter not changed\n", bits);
    return -1;
  }
  if (on) {
    filter |= bits;
  } else {
    filter &= ~bits;
  }
  for (const char* line : getBitfieldHeader()) std::fprintf(out, "%s\n", line);
  const std::uint32_t value = filter;
  std::fputs("|", out);
  for (int bit = 31; bit >= 16; --bit) std::fputs(value & (1u << bit) ? "X|" : " |", out);
  std::fputs("\n", out);
  return 0;
}

}  // namespace

int LogManager::LogFilter(bool on, std::uint32_t bits) { return ChangeFilter(Console(), filter_, on, bits); }

int LogManager::DebugFilter(bool on, std::uint32_t bits) { return ChangeFilter(Console(), debugLogFilter, on, bits); }

}  // namespace rc
