#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

// One event of a form or control: listeners are called synchronously, in the
// order they connected. A listener may connect or disconnect listeners and raise
// events again while it runs; one disconnected during a raise is not called
// afterwards, one connected during a raise is called from the next raise on.
// Used on the thread of the user interface only.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns the id that disconnect takes.
  int connect(Handler handler);
  void disconnect(int id) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->alive = false;
        slots_.erase(it);
        return;
      }
    }
  }
  bool connected() const { return !slots_.empty(); }

  // Raises the event.
  void operator()(Args... args) const;

 private:
  struct Slot {
    int id;
    Handler handler;
    bool alive;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  int lastId_ = 0;
};

template <class... Args>
int Event<Args...>::connect(Handler handler) {
  auto slot = std::make_shared<Slot>(Slot{++lastId_, std::move(handler), true});
  slots_.push_back(slot);
  return slot->id;
}

template <class... Args>
void Event<Args...>::operator()(Args... args) const {
  auto snapshot = slots_;
  for (const auto& slot : snapshot)
    if (slot->alive)
      slot->handler(args...);
}

// The event without arguments (every control's modelChanged, every Click) is made once, in
// controls/Control.cpp, not in every source that raises or connects one.
extern template class Event<>;

}  // namespace platform::ui
