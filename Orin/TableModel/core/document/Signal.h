#pragma once

// A synchronous event: Emit() calls every connected slot, in the order they
// connected, before it returns. Dispatch survives slots that connect, disconnect
// or emit again from inside a call: a slot disconnected during a dispatch is not
// called afterwards, and a slot connected during a dispatch is first called by
// the next Emit(). Single-threaded, as is the whole object model.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orin::model {

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<bool> alive) : alive_(std::move(alive)) {}
  void Disconnect() {
    if (auto a = alive_.lock())
      *a = false;
    alive_.reset();
  }
  bool Connected() const {
    auto a = alive_.lock();
    return a && *a;
  }

 private:
  std::weak_ptr<bool> alive_;
};

// Disconnects when it goes out of scope or is reassigned.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT: implicit by design
  ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, Connection{})) {}
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      c_.Disconnect();
      c_ = std::exchange(o.c_, Connection{});
    }
    return *this;
  }
  ~ScopedConnection() { c_.Disconnect(); }
  void Disconnect() { c_.Disconnect(); }
  bool Connected() const { return c_.Connected(); }
  // Gives up the ownership: the slot stays connected for as long as the signal lives.
  Connection Release() { return std::exchange(c_, Connection{}); }

 private:
  Connection c_;
};

template <class... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;

  // A connected slot. Clearing `alive` disconnects it.
  struct Entry {
    virtual ~Entry() = default;
    virtual void Call(Args... args) = 0;
    bool alive = true;
  };

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  // A signal destroyed by one of its own slots finishes the dispatch with the slots it had.
  ~Signal() {
    if (!dispatch_)
      return;
    auto orphans = std::make_shared<Entries>(std::move(entries_));
    for (Dispatch* d = dispatch_; d; d = d->outer) {
      d->entries = orphans.get();
      d->orphans = orphans;
    }
  }

  // The slot stays connected while the returned handle lives. The slot, its connection
  // flag and their bookkeeping take one allocation.
  template <class F>
  [[nodiscard]] ScopedConnection Connect(F slot) {
    auto entry = std::make_shared<Held<F>>(std::move(slot));
    Attach(entry);
    return Connection(std::shared_ptr<bool>(entry, &entry->alive));
  }

  // Connects an entry that the caller made and keeps: it is called until its `alive` is
  // cleared. Entries of several signals can share one allocation (through aliasing pointers).
  void Attach(std::shared_ptr<Entry> entry) {
    Prune();
    entries_.push_back(std::move(entry));
  }

  // Args are passed by reference where the slot signature asks for it, so a
  // slot may change an argument (a veto flag) that the next slot then sees.
  // The list is not copied: while a dispatch runs, entries are only appended (and
  // those are left for the next Emit), never removed.
  void Emit(Args... args) {
    if (entries_.empty())
      return;  // most signals have no listener: no dispatch to set up
    Dispatch dispatch(*this);
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      Entry* e = (*dispatch.entries)[i].get();
      if (e->alive)
        e->Call(args...);
    }
  }

  void DisconnectAll() {
    for (auto& e : entries_) e->alive = false;
    if (!dispatch_)
      entries_.clear();
    else
      pruneAt_ = 0;  // cleared by the first connection after the dispatch
  }

  size_t ConnectedCount() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->alive ? 1 : 0;
    return n;
  }

 private:
  using Entries = std::vector<std::shared_ptr<Entry>>;
  template <class F>
  struct Held final : Entry {
    explicit Held(F f) : slot(std::move(f)) {}
    void Call(Args... args) override { slot(args...); }
    F slot;
  };
  // One running Emit: the list it walks (the signal's own, or the one it left behind when
  // a slot destroyed it), and the Emit it runs inside, for a slot that emits again.
  struct Dispatch {
    explicit Dispatch(Signal& s) : signal(s), entries(&s.entries_), outer(s.dispatch_) { s.dispatch_ = this; }
    ~Dispatch() {
      if (!orphans)
        signal.dispatch_ = outer;
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;
    Signal& signal;
    Entries* entries;
    Dispatch* outer;
    std::shared_ptr<Entries> orphans = nullptr;
  };
  // Drops disconnected entries once the list has doubled since the last pass, so that a
  // signal with many listeners (a row referred to by many rows) connects in constant time.
  // Never while a dispatch walks the list.
  void Prune() {
    if (entries_.size() < pruneAt_ || dispatch_)
      return;
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
    pruneAt_ = std::max<size_t>(16, entries_.size() * 2);
  }
  Entries entries_;
  size_t pruneAt_ = 16;
  Dispatch* dispatch_ = nullptr;
};

}  // namespace orin::model
