#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/sys/OwnedFd.h"

namespace platform::sys {

// An exclusive advisory lock (flock) on a file, held while the object lives.
// The lock ends with the process, so a killed holder never leaves it taken.
// The file itself stays. Not thread-safe; one object per holder.
class LockFile {
 public:
  // Takes the lock, creating the file (mode 0600) when missing; waits while another holds it.
  // Throws std::system_error when the file cannot be opened.
  static LockFile acquire(const std::filesystem::path& path);
  // As acquire, but nothing at once when another holds the lock.
  static std::optional<LockFile> tryAcquire(const std::filesystem::path& path);
  // As acquire, but waits at most `timeout` for another holder to let go, then
  // answers nothing: the caller holds no lock then. Never blocks longer than the
  // time-out (and a few milliseconds); 0 or less is tryAcquire.
  static std::optional<LockFile> acquireFor(const std::filesystem::path& path, std::chrono::milliseconds timeout);

  // The open descriptor of the locked file (to write the holder's id into it).
  int fd() const { return fd_.get(); }
  // Replaces the file's content with `text`; the lock holder's note for others to read.
  void write(const std::string& text);

 private:
  explicit LockFile(int fd) : fd_(fd) {}
  static std::optional<LockFile> take(const std::filesystem::path& path, bool wait);
  OwnedFd fd_;
};

}  // namespace platform::sys
