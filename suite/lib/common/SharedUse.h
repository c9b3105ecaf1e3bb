#pragma once
// Something the first user opens and the last lets go (the active set file, a class's
// registry data, the set lock): users that come while the first one's opening waits wait
// for that same opening and are answered in order. Lives on the server's loop.

#include <kj/async.h>
#include <kj/function.h>

#include <deque>
#include <functional>
#include <string>

namespace suite::common {

class SharedUse {
 public:
  // Opens; answers an empty text when done, else the failure's text (nothing stays open).
  using Open = kj::Function<kj::Promise<std::string>()>;

  // Counts one user once the thing is open: the promise answers the failure's text of an
  // opening that failed (no user counted), else an empty text.
  kj::Promise<std::string> Acquire(Open open, std::function<void()> close);
  // Acquire for something read under the process's set lock: the first user takes the lock
  // and runs `read`, which throws its failure's text (then `drop` runs and the lock goes
  // back); the last user runs `drop` and gives the lock back.
  kj::Promise<std::string> AcquireUnderSetLock(std::function<void()> read, std::function<void()> drop);
  // Gives one use back; the last runs the close given to Acquire.
  void Release();
  int Users() const { return users_; }

 private:
  void finish(std::string failure);

  int users_ = 0;
  bool opening_ = false;
  std::function<void()> close_;
  std::deque<kj::Own<kj::PromiseFulfiller<std::string>>> waiters_;
};

}  // namespace suite::common
