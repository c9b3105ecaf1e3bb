#pragma once
// What the log server shares between its log components: the settings, the open database,
// the errors-only mode, a configuration change running and a restart pending, and the
// purge that runs in the loop's idle time while a database is open.
//
// Lives on the server's loop; no lock.

#include <kj/async.h>

#include <optional>

#include "platform/registry/SettingsStore.h"
#include "suite/servers/JournalServer/EventPurge.h"
#include "suite/servers/JournalServer/LogDatabase.h"
#include "suite/servers/JournalServer/LogSettings.h"
#include "suite/servers/JournalServer/SetChangeWatch.h"

namespace suite::journal {

class LogState {
 public:
  static LogState& Get();

  // Loads the settings (writing the defaults back); throws when the store fails.
  void Load();
  // Saves the settings.
  void Save();

  bool logging() const { return db != nullptr; }
  // StartLogging: fails with the opening's text; a start while open, opening or pending
  // changes nothing, and one during a configuration change is deferred to its completion.
  kj::Promise<void> Start(bool errorsOnlyMode);
  // StopLogging.
  void Stop();
  // The two loop tasks of a configuration change; a start told twice (by a client's
  // subscription and the log's own) is one start.
  void ConfigChangeStarted();
  void ConfigChangeCompleted();
  // A log component came or went; the last one stops logging.
  void ComponentMade();
  void ComponentGone();
  // The server ends: an open database is closed without its end stamp.
  void Exit();

  platform::registry::SettingsStore store;
  LogSettings settings;
  EventPurge::Clock clock = [] { return std::chrono::system_clock::now(); };
  EventPurge purge{[this] { return clock(); }, [this] { return std::pair{settings.purgeType, settings.purgeTime}; }};
  kj::Own<LogDatabase> db;
  bool errorsOnly = false, changeRunning = false, restartPending = false;
  bool opening = false, closeWhenOpened = false;
  int liveComponents = 0;
  // Follows the control center's set changes from the first opening until logging stops.
  SetChangeWatch watch;

 private:
  kj::Promise<void> Open();
  void Close(bool stamp = true);
  void StartPurge();
  void StopPurge();

  std::optional<std::uint64_t> idleTask_;
  kj::Maybe<kj::Promise<void>> wake_;
};

}  // namespace suite::journal
