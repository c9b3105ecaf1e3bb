#pragma once
// A server process's one event loop (ServerLoop), with its posted work, idle tasks and settings
// store, and the base of every component that counts the server as in use (Component).

#include <kj/async-io.h>
#include <thread>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/com/common/ComSettings.h"

namespace platform::registry {
class SettingsStore;
}

namespace platform::com {

class ClassTableCache;
class Component;

// The event loop of a server process: every component, connection and notification
// list lives on it. Only post() may be called from other threads (a socket library's
// receive thread); long work runs on a worker thread and reports back through post().
class ServerLoop {
 public:
  ServerLoop(kj::AsyncIoContext& io, ComSettings settings);
  ~ServerLoop();
  ServerLoop(const ServerLoop&) = delete;
  ServerLoop& operator=(const ServerLoop&) = delete;

  // The process's loop while the server serves; aborts when there is none.
  static ServerLoop& current();
  static bool exists();

  void post(std::function<void()> work);

  // Where a thread that may outlive the loop posts (one started for a creation, which may be
  // connecting when the server ends): the loop while it lives, nothing once it has gone. Work
  // posted then is kept and never run nor destroyed, since it may hold the loop's objects,
  // which only the loop's thread may touch.
  class Mailbox {
   public:
    void post(std::function<void()> work);

   private:
    friend class ServerLoop;
    std::mutex mutex_;
    ServerLoop* loop_ = nullptr;  // guarded by mutex_
  };
  std::shared_ptr<Mailbox> mailbox() const { return mailbox_; }

  // True on the thread that runs the loop (the one that made it), where its tasks may be added.
  bool onLoopThread() const { return std::this_thread::get_id() == thread_; }
  kj::AsyncIoContext& io() { return io_; }
  kj::Timer& timer() { return io_.provider->getTimer(); }
  // The loop's time on its steady clock, as a duration since the clock's origin.
  std::chrono::nanoseconds steadyNow() {
    return std::chrono::nanoseconds((timer().now() - kj::origin<kj::TimePoint>()) / kj::NANOSECONDS);
  }
  // Tasks of the loop; failures are logged.
  kj::TaskSet& tasks() { return *tasks_; }
  // Accepts the receiver's connections for as long as the promise is kept, each handed to
  // `admit`. While accept fails (the process is out of descriptors), the clients wait in the
  // socket's queue and accept is tried again shortly.
  kj::Promise<void> acceptEach(kj::ConnectionReceiver& receiver, std::function<void(kj::AuthenticatedStream)> admit);
  const ComSettings& settings() const { return settings_; }
  // The settings store the loop's creations read the class table and the settings from,
  // opened at its first use and kept: each read sees what was stored by then, by this
  // process or another, and no creation pays for opening the store's files. The class
  // table of that store, read again only once it changed.
  platform::registry::SettingsStore& store();
  ClassTableCache& classes();

  std::size_t liveComponents() const { return components_.size(); }
  // Calls onDisconnect of every live component that the connection created.
  void disconnected(std::uint64_t connection);
  // Called (through a task) when a component goes or a lock falls; set by the server.
  std::function<void()> onPossiblyIdle;

  // A close request came (SIGTERM, SIGINT, `comtool stop`): long work a call started (an
  // idle task) ends early and answers so, and the server ends once its clients are gone.
  bool closeRequested() const { return closeRequested_; }
  void requestClose() { closeRequested_ = true; }

  // Work done in idle time: `step` runs when the loop has nothing else to do (every other
  // event of the turn has run and no call, datagram or posted work waits), and again as
  // long as it answers true; one step per idle turn, tasks taking turns. Its id.
  std::uint64_t addIdleTask(std::function<bool()> step);
  // The task runs no more (also when called from its own step).
  void removeIdleTask(std::uint64_t id);

 private:
  friend class Component;
  std::thread::id thread_ = std::this_thread::get_id();
  void added(Component* c) { components_.insert(c); }
  void removed(Component* c);

  kj::AsyncIoContext& io_;
  ComSettings settings_;
  std::unique_ptr<platform::registry::SettingsStore> store_;
  std::unique_ptr<ClassTableCache> classes_;
  struct Inbox;
  kj::Own<Inbox> inbox_;
  std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
  kj::Own<kj::TaskSet> tasks_;
  std::set<Component*> components_;

  void scheduleIdle();
  void runIdleStep();
  std::map<std::uint64_t, std::function<bool()>> idleTasks_;
  std::uint64_t nextIdleId_ = 1;
  std::uint64_t lastIdleRun_ = 0;
  bool idleScheduled_ = false;
  bool closeRequested_ = false;
};

// Base of every component: counted as live from its creation to its destruction, so
// that the server ends when none is left. Lives on the server's loop.
class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The connection of the client that created the component (0: made by the server).
  std::uint64_t connection() const { return connection_; }
  void setConnection(std::uint64_t connection) { connection_ = connection; }
  // The creating client's connection broke; the component's references from it are
  // being dropped. Subscriptions the component made for that client end here.
  virtual void onDisconnect() {}

 private:
  std::uint64_t connection_ = 0;
};

}  // namespace platform::com
