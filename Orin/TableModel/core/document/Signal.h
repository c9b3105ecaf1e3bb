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

  // The slot stays connected while the returned handle lives. The slot, its connection
  // flag and their bookkeeping take one allocation.
  template <class F>
  [[nodiscard]] ScopedConnection Connect(F slot) {
    auto entry = std::make_shared<Held<F>>(std::move(slot));
    Prune();
    entries_.push_back(entry);
    return Connection(std::shared_ptr<bool>(entry, &entry->alive));
  }

  // Args are passed by reference where the slot signature asks for it, so a
  // slot may change an argument (a veto flag) that the next slot then sees.
  void Emit(Args... args) {
    auto snapshot = entries_;
    for (auto& e : snapshot) {
      if (e->alive)
        e->Call(args...);
    }
  }

  void DisconnectAll() {
    for (auto& e : entries_) e->alive = false;
    entries_.clear();
  }

  size_t ConnectedCount() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->alive ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    virtual ~Entry() = default;
    virtual void Call(Args... args) = 0;
    bool alive = true;
  };
  template <class F>
  struct Held final : Entry {
    explicit Held(F f) : slot(std::move(f)) {}
    void Call(Args... args) override { slot(args...); }
    F slot;
  };
  // Drops disconnected entries once the list has doubled since the last pass, so that a
  // signal with many listeners (a row referred to by many rows) connects in constant time.
  void Prune() {
    if (entries_.size() < pruneAt_)
      return;
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
    pruneAt_ = std::max<size_t>(16, entries_.size() * 2);
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  size_t pruneAt_ = 16;
};

}  // namespace orin::model
