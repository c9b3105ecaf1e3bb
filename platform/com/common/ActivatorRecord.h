#pragma once
// The activator's record in the run directory ($CORVANE_ROOT/run/activator.lock): the one process
// that creates this PC's classes for clients on other PCs holds a write lock on it (a record
// lock, which the system lifts when that process ends). A server takes a connection's word that
// it creates for another PC only from the process the system names as the lock's holder.

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "platform/sys/OwnedFd.h"

namespace platform::com::run {

std::filesystem::path activatorRecordPath();

class ActivatorRecord {
 public:
  // Makes this process the activator of the installation: the record, held until the object
  // goes. Nothing when another process holds it (`holder()` names it). Throws
  // std::system_error when the record cannot be opened. The run directory must exist.
  static std::optional<ActivatorRecord> take();
  // The process that holds the record now, as the system says; nothing when none does. Never
  // called by the holder itself: a record lock goes when its process closes any descriptor of
  // the file, and this call opens one.
  static std::optional<pid_t> holder();

 private:
  explicit ActivatorRecord(int fd) : fd_(fd) {}
  platform::sys::OwnedFd fd_;
};

}  // namespace platform::com::run
