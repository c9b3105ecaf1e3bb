// The switch log's console echo, read-back by time, state and filters.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/core/log/files/logWindow.h"
#include "RouterControl/core/log/files/recordFile.h"
#include "RouterControl/core/log/switchlog/switchLogManager.h"
#include "RouterControl/core/time/localTime.h"

namespace rc {
namespace {

std::string TimeText(std::uint32_t seconds) { return LocalTime::Format(SwitchLogManager::videoTimeFormat, seconds); }

bool NoDisk(std::FILE* errors) {
  if (bsp::bootfsIsAuxMounted()) return false;
  std::fprintf(errors, "Error: no disk for logging\n");
  return true;
}

}  // namespace

void SwitchLogManager::WriteToConsole(const SwitchList& list) {
  rtos::LockGuard lock(mutex_);
  if (!filterNone_ && !bounds_[CPID].Holds(list.cpid)) return;
  const std::string submitted = TimeText(list.submitted.seconds);
  const std::string executed = TimeText(list.executed.seconds);
  for (const SwitchEntry& e : list.entries) {
    if (!filterNone_ && !(bounds_[LEVEL].Holds(e.level) && bounds_[OUTPUT].Holds(e.output) &&
                          bounds_[INPUT].Holds(e.input) && bounds_[RESPONSE].Holds(e.response)))
      continue;
    std::fprintf(Console(), "%s%02u, %s%02u: r=0x%04X i=%3d o=%3d l=%3d c=%3d\n", submitted.c_str(),
                 list.submitted.frame, executed.c_str(), list.executed.frame, e.response, e.input, e.output, e.level,
                 list.cpid);
  }
}

void SwitchLogManager::PrintBounds(const char* const titles[], const char* const ranges[]) {
  for (int i = 0; i < BOUNDS; ++i) {
    if (bounds_[i].low == -1) {
      std::fprintf(Console(), "%sall\n", titles[i]);
    } else {
      std::fprintf(Console(), ranges[i], bounds_[i].low, bounds_[i].high);
    }
  }
}

int SwitchLogManager::ReadLog(std::time_t start, std::time_t end) {
  rtos::LockGuard lock(mutex_);
  std::fprintf(Console(), "View log from %s to %s\n", TimeText(static_cast<std::uint32_t>(start)).c_str(),
               TimeText(static_cast<std::uint32_t>(end)).c_str());
  if (filterAll_) {
    std::fprintf(Console(), " Filtering is set to filter everything\n");
    return -1;
  }
  std::fprintf(Console(), " Filtering on, show ...\n");
  static const char* const titles[] = {"Level: ", "Output: ", "Input: ", "Response: ", "Cpid: "};
  static const char* const ranges[] = {"  Level: %d to %d\n", "  Output: %d to %d\n", "  Input: %d to %d\n",
                                       "  Response: %d to %d\n", "  Cpid: %d to %d\n"};
  PrintBounds(titles, ranges);
  // Age order: the file after the current one first.
  int order[kFiles];
  for (int i = 0; i < kFiles; ++i) order[i] = static_cast<int>((state_.current + 1 + i) % kFiles);
  int first = -1;
  for (int i = 0; i < kFiles && first < 0; ++i) {
    const auto& f = state_.files[order[i]];
    if (f.startTime != 0 && (f.endTime >= start || f.endTime == 0)) first = i;
  }
  if (first < 0) {
    std::fprintf(Errors(), "Error: Can't find starting log file for given time\n");
    return -1;
  }
  if (state_.files[order[first]].endTime == 0) {
    std::fprintf(Errors(), "Error: Can't use current file\n");
    return -1;
  }
  int last = -1;
  for (int i = first; i < kFiles && last < 0; ++i) {
    const auto& f = state_.files[order[i]];
    if (f.endTime >= end || f.endTime == 0) last = i;
  }
  if (last < 0) {
    std::fprintf(Errors(), "Error: Can't find ending log file for given time\n");
    return -1;
  }
  if (state_.files[order[last]].endTime == 0) --last;  // the file still being written is not read
  bool done = false;
  for (int i = first; i <= last && !done; ++i)
    if (ReadFile(order[i], start, end, done) != 0) return -1;
  return 0;
}

int SwitchLogManager::ReadFile(int index, std::time_t start, std::time_t end, bool& done) {
  const auto& file = state_.files[index];
  const int fd = RecordFile::Open(file.name, O_RDONLY);
  if (fd < 0) {
    RecordFile::Report(Errors(), "Error: Can't open log file \"%s\"\n", file.name, errno);
    return -1;
  }
  bool bad = false;
  const auto walk =
      RecordFile::Read(fd, SwitchMessage::kHeaderBytes, SwitchMessage::kMaxBytes, [&](auto record) {
        const auto list = SwitchMessage::Decode(record);
        if (!list) {
          bad = true;
          return false;
        }
        if (list->executed.seconds > end) {
          done = true;
          return false;
        }
        if (list->executed.seconds < start) std::fprintf(Console(), "  Wrong Time\n");
        WriteToConsole(*list);
        return true;
      });
  ::close(fd);
  if (bad || walk == RecordFile::Walk::READ_ERROR || walk == RecordFile::Walk::BAD_LENGTH) {
    std::fprintf(Errors(), "Error: Can't read log \"%s\"\n", file.name.c_str());
    return -1;
  }
  return 0;
}

int SwitchLogManager::ShowLog(int hhmmss, int span, int year, int month, int day) {
  if (NoDisk(Errors())) return -1;
  LogWindow window;
  if (LogWindow::Parse(hhmmss, span, year, month, day, Errors(), window) != 0) return -1;
  return ReadLog(window.from, window.to);
}

int SwitchLogManager::Show() {
  if (NoDisk(Errors())) return -1;
  rtos::LockGuard lock(mutex_);
  std::FILE* out = Console();
  std::fprintf(out, "-- SwitchLogManager ----------------------------\n");
  std::fprintf(out, "Current log file (%d) is %s\n", static_cast<int>(state_.current),
               state_.files[state_.current].name.c_str());
  std::fprintf(out, "This file is %d%% full (%d bytes written)\n",
               static_cast<int>(static_cast<std::uint64_t>(bytesWritten_) * 100 / kFileBytes),
               static_cast<int>(bytesWritten_));
  std::fprintf(out, "Status file: %s\n", stateName_.c_str());
  std::fprintf(out, "Revision: %s\n", state_.revision.c_str());
  std::fprintf(out, "%d bytes max file size\n", static_cast<int>(kFileBytes));
  std::fprintf(out, "                             Start Time     End Time\n");
  std::fprintf(out, " ##  File Name               YYYYMMDD.hhmmss YYYYMMDD.hhmmss\n");
  std::fprintf(out, "---  ----------------------- --------------- ---------------\n");
  for (int i = 0; i < kFiles; ++i) {
    const auto& f = state_.files[i];
    std::fprintf(out, " %2d: %s %s %s\n", i, f.name.c_str(), f.startTime ? TimeText(f.startTime).c_str() : "",
                 f.endTime ? TimeText(f.endTime).c_str() : "");
  }
  if (stopped_) std::fprintf(out, "Logging is currently stopped\n");
  std::fprintf(out, "----------------------------- SwitchLogManager -\n");
  return 0;
}

void SwitchLogManager::ClearBounds() {
  for (auto& bound : bounds_) bound = {};
}

int SwitchLogManager::SetBound(BoundIndex index, int low, int high) {
  rtos::LockGuard lock(mutex_);
  if (low == -1) high = -1;
  filterAll_ = filterNone_ = false;
  if (low > high) std::swap(low, high);
  bounds_[index] = {low, high};
  bool anyBound = false;
  for (const auto& bound : bounds_) anyBound |= bound.low != -1;
  if (!anyBound) SwitchFilterNone();
  SwitchFilterShow();
  return 0;
}

int SwitchLogManager::SwitchFilterLevel(int low, int high) { return SetBound(LEVEL, low, high); }
int SwitchLogManager::SwitchFilterOutput(int low, int high) { return SetBound(OUTPUT, low, high); }
int SwitchLogManager::SwitchFilterInput(int low, int high) { return SetBound(INPUT, low, high); }
int SwitchLogManager::SwitchFilterResponse(int low, int high) { return SetBound(RESPONSE, low, high); }
int SwitchLogManager::SwitchFilterCpid(int low, int high) { return SetBound(CPID, low, high); }

int SwitchLogManager::SwitchFilterAll() {
  rtos::LockGuard lock(mutex_);
  filterAll_ = true;
  filterNone_ = false;
  ClearBounds();
  return 0;
}

int SwitchLogManager::SwitchFilterNone() {
  rtos::LockGuard lock(mutex_);
  filterAll_ = false;
  filterNone_ = true;
  ClearBounds();
  return 0;
}

int SwitchLogManager::SwitchFilterShow() {
  rtos::LockGuard lock(mutex_);
  std::FILE* out = Console();
  std::fprintf(out, "-- SwitchLogManager ----------------------------\n");
  if (filterAll_) {
    std::fprintf(out, "Switch log viewing is off\n");
  } else if (filterNone_) {
    std::fprintf(out, "Showing all switches logged\n");
  } else {
    std::fprintf(out, "Showing the following switches logged\n");
    static const char* const titles[] = {"   Level: ", "  Output: ", "   Input: ", "Response: ", "    Cpid: "};
    static const char* const ranges[] = {"   Level: %d to %d\n", "  Output: %d to %d\n", "   Input: %d to %d\n",
                                         "Response: %d to %d\n", "    Cpid: %d to %d\n"};
    PrintBounds(titles, ranges);
  }
  std::fprintf(out, "----------------------------- SwitchLogManager -\n");
  return 0;
}

}  // namespace rc
