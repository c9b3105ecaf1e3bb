// The log manager's read-back of the newest records: the current file is walked backwards
// from its write position through a 1024-byte window, each record found by the trailer
// word that ends it.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "RouterControl/core/log/events/eventWord.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/log/events/logManager.h"
#include "RouterControl/core/log/files/recordFile.h"

namespace rc {
namespace {

// Longer trailer words cannot belong to a record: the walk stops there.
constexpr std::uint32_t kLongestTrailer = 512;

constexpr std::uint32_t kTraceMask =
    static_cast<std::uint32_t>(Severity::INFO) | static_cast<std::uint32_t>(Component::LOGGER);
constexpr std::uint32_t kWarnMask =
    static_cast<std::uint32_t>(Severity::WARN) | static_cast<std::uint32_t>(Component::LOGGER);

void Trace(std::uint32_t mask, const char* format, std::initializer_list<EventArg> values = {}) {
  if (debugFilterPasses(mask)) exlogDebug(format, values);
}

}  // namespace

int LogManager::GetLog(LogRecord::Slot* records, int count) {
  rtos::LockGuard lock(mutex_);
  if (!filesReady_ || records == nullptr) return 0;
  auto& file = state_.files[state_.current];
  if (file.descriptor != 0) {
    Trace(kWarnMask, "ERROR: File descriptor not 0");
    file.descriptor = 0;
  }
  // Every read-back starts at the newest record.
  CloseWindow();
  int copied = 0;
  while (copied < count) {
    Trace(kTraceMask, "Get message %d", {copied});
    const auto record = GetPreviousMessage(file);
    if (record.empty()) break;
    auto& slot = records[copied++];
    slot.fill(0);
    std::copy(record.begin(), record.end(), slot.begin());
    Trace(kTraceMask, " Message number %d", {RecordFile::Word(record.data() + 12) & EventWord::kNumberBits});
  }
  CloseWindow();
  return copied;
}

std::span<const std::uint8_t> LogManager::GetPreviousMessage(const LogManagerState::LogFile& file) {
  auto& w = window_;
  if (w.fd < 0) {
    w.fd = RecordFile::Open(file.name, O_RDONLY);
    if (w.fd < 0) {
      RecordFile::Report(Errors(), "Logger Error: Can't open log file \"%s\"\n", file.name, errno);
      return {};
    }
    Trace(kTraceMask, " New file %s", {file.name.c_str()});
    w.name = file.name;
    w.next = file.bytesUsed;
    if (!FillWindow(w.next)) return {};
  }
  // Fewer bytes than the smallest record before the walk's position: this is the start of
  // the file (a write position taken from STATE may stand anywhere).
  if (w.next < LogRecord::kMinBytes) {
    Trace(kTraceMask, " close file %s", {w.name.c_str()});
    CloseWindow();
    return {};
  }
  if (w.next < w.position + 4 && !FillWindow(w.next)) return {};
  const std::uint32_t length = RecordFile::Word(w.buffer.data() + (w.next - w.position - 4));
  Trace(kTraceMask, " msg size is %d", {length});
  if (length > kLongestTrailer) Trace(kTraceMask, "ERROR: bad message size %d", {length});
  if (length > LogRecord::kMaxBytes || length < LogRecord::kMinBytes || length > w.next) {
    std::fprintf(Errors(), "Logger Error: bad message length (%d) in %s:%d\n", static_cast<int>(length),
                 "logManager.cc", __LINE__);
    CloseWindow();
    return {};
  }
  if (w.next - length < w.position) {
    Trace(kTraceMask, " Ran out of buffer, pos %d", {w.position});
    if (!FillWindow(w.next)) return {};
  }
  const std::span<const std::uint8_t> record(w.buffer.data() + (w.next - length - w.position), length);
  if (!LogRecord::Decode(record)) {
    // The record's own length word disagrees with its trailer, or its message number lies
    // beyond the catalogue.
    const std::uint32_t head = RecordFile::Word(record.data());
    if (head != length) {
      std::fprintf(Errors(), "Logger Error: bad message length (%d) in %s:%d\n", static_cast<int>(head),
                   "logManager.cc", __LINE__);
    } else {
      std::fprintf(Errors(), "Logger Error: bad message number (%d) in %s:%d\n",
                   static_cast<int>(RecordFile::Word(record.data() + 12) & EventWord::kNumberBits), "logManager.cc",
                   __LINE__);
    }
    CloseWindow();
    return {};
  }
  w.next -= length;
  return record;
}

// Reads the 1024 bytes before `end` (or all of them when fewer) into the window.
bool LogManager::FillWindow(std::uint32_t end) {
  auto& w = window_;
  w.position = end > ReadWindow::kBytes ? end - ReadWindow::kBytes : 0;
  w.fill = end - w.position;
  Trace(kTraceMask, " Fill buffer (%d bytes at %d)", {w.fill, w.position});
  if (::lseek(w.fd, static_cast<off_t>(w.position), SEEK_SET) < 0) {
    std::fprintf(Errors(), "Logger Error: Can't seek to %d in \"%s\"\n", static_cast<int>(w.position), w.name.c_str());
    CloseWindow();
    return false;
  }
  std::uint32_t got = 0;
  while (got < w.fill) {
    const ssize_t n = ::read(w.fd, w.buffer.data() + got, w.fill - got);
    if (n <= 0) {
      // A file shorter than its write position is as damaged as an unreadable one.
      std::fprintf(Errors(), "Logger Error: Can't read log \"%s\"\n", w.name.c_str());
      CloseWindow();
      return false;
    }
    got += static_cast<std::uint32_t>(n);
  }
  return true;
}

void LogManager::CloseWindow() {
  auto& w = window_;
  if (w.fd >= 0) ::close(w.fd);
  w.fd = -1;
  w.position = w.fill = w.next = 0;
}

}  // namespace rc
