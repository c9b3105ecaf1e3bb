// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/JournalServer/LogState.h"

#include <system_error>

#include "platform/com/common/Log.h"
#include "platform/com/server/ServerLoop.h"
#include "suite/lib/common/ErrorRecord.h"
#include "suite/lib/common/InstallationFolders.h"

namespace suite::journal {

using platform::com::logLine;
using platform::com::ServerLoop;
namespace fs = std::filesystem;

LogState& LogState::Get() {
  // Made at first use; lasts for the process.
  static auto* state = new LogState;
  return *state;
}

void LogState::Load() {
  const auto folder = suite::common::EventLogFolder();
  fs::create_directories(folder);
  settings = LogSettings::Load(store, NewFileName(folder, clock()));
}

void LogState::Save() {
  settings.Save(store);
}

kj::Promise<void> LogState::Start(bool errorsOnlyMode) {
  if (db || opening || restartPending)
    return kj::READY_NOW;
  errorsOnly = errorsOnlyMode;
  if (changeRunning) {
    restartPending = true;
    return kj::READY_NOW;
  }
  return Open();
}

kj::Promise<void> LogState::Open() {
  const auto folder = suite::common::EventLogFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  const auto file = NewFileName(folder, clock());
  settings.filename = file.string();
  try {
    store.setText(platform::registry::Hive::CurrentUser, std::string(kSettingsKey) + "\\Database", "Filename",
                  settings.filename);
  } catch (const std::exception& e) {
    logLine(std::string("could not keep the file's name in the settings: ") + e.what());
  }
  opening = true;
  return LogDatabase::Open(file, errorsOnly, settings)
      .then(
          [this](kj::Own<LogDatabase> opened) -> kj::Promise<void> {
            opening = false;
            db = kj::mv(opened);
            StartPurge();
            if (closeWhenOpened) {
              // Stopped, or a configuration change began, while the file opened.
              closeWhenOpened = false;
              Close();
              if (changeRunning)
                restartPending = true;
            }
            // The opening is answered once the log follows the set changes, so that a set
            // activated after it closes this file.
            if (!db)
              return kj::READY_NOW;
            return watch.Start();
          },
          [this](kj::Exception&& e) -> kj::Promise<void> {
            opening = false;
            closeWhenOpened = false;
            logLine(std::string("could not start logging: ") + e.getDescription().cStr());
            kj::throwFatalException(kj::mv(e));
          });
}

void LogState::Close(bool stamp) {
  if (!db)
    return;
  StopPurge();
  const auto path = db->path();
  db = nullptr;
  if (stamp) {
    std::error_code ec;
    fs::rename(path, ClosedFileName(path, clock()), ec);
    if (ec)
      logLine("could not stamp " + path.string() + " with its end time: " + ec.message());
  }
}

void LogState::Stop() {
  if (!db && !opening && !restartPending)
    return;
  errorsOnly = false;
  restartPending = false;
  if (opening)
    closeWhenOpened = true;
  Close();
  watch.Stop();
}

void LogState::ConfigChangeStarted() {
  if (changeRunning)
    return;
  changeRunning = true;
  restartPending = false;
  if (db) {
    Close();
    restartPending = true;
  } else if (opening) {
    closeWhenOpened = true;
  }
}

void LogState::ConfigChangeCompleted() {
  changeRunning = false;
  if (restartPending && !db && !opening) {
    restartPending = false;
    ServerLoop::current().tasks().add(
        Open().catch_([](kj::Exception&& e) { suite::common::ReportFailure(e.getDescription().cStr()); }));
  }
}

void LogState::ComponentMade() {
  if (liveComponents++ == 0)
    changeRunning = restartPending = errorsOnly = false;
}

void LogState::ComponentGone() {
  if (--liveComponents == 0)
    Stop();
}

void LogState::Exit() {
  Close(false);
  watch.Stop();
}

void LogState::StartPurge() {
  if (idleTask_ || !ServerLoop::exists())
    return;
  wake_ = nullptr;
  idleTask_ = ServerLoop::current().addIdleTask([this] {
    const bool more = purge.Idle(db ? &db->db() : nullptr);
    if (!more) {
      idleTask_.reset();
      if (db) {
        // The next pass begins in the next clock hour: the loop is woken then.
        const auto delay = purge.nextPassTime() - clock();
        const auto ns = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(delay).count());
        wake_ = ServerLoop::current()
                    .timer()
                    .afterDelay(ns * kj::NANOSECONDS)
                    .then([this] { ServerLoop::current().tasks().add(kj::evalLater([this] { StartPurge(); })); })
                    .eagerlyEvaluate(nullptr);
      }
    }
    return more;
  });
}

void LogState::StopPurge() {
  if (db)
    purge.Step(&db->db(), true);
  if (idleTask_ && ServerLoop::exists())
    ServerLoop::current().removeIdleTask(*idleTask_);
  idleTask_.reset();
  wake_ = nullptr;
}

}  // namespace suite::journal
