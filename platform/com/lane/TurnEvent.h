#pragma once
// Work run on the loop at a set place in its order, armed again and again without a promise made
// and freed each time (a connection's serving, answering, reading and flushing come once a turn):
// later() places it as kj::evalLater would, after what is queued now; last() as kj::evalLast
// would, once nothing else is left to run. Armed again before it has run, it runs once. Made and
// armed on the thread that runs the loop; destroying it disarms it. A failure of its work ends
// there, as one of a promise kept with no error handler would: the work itself catches what it
// has to answer.
#include <kj/async.h>

namespace platform::com {

class TurnEvent final : public kj::_::Event {
 public:
  TurnEvent(void (*run)(void*), void* self) : run_(run), self_(self) {}
  ~TurnEvent() noexcept(false) = default;
  TurnEvent(const TurnEvent&) = delete;
  TurnEvent& operator=(const TurnEvent&) = delete;

  void later() { armBreadthFirst(); }
  void last() { armLast(); }

 private:
  kj::Maybe<kj::Own<kj::_::Event>> fire() override {
    [[maybe_unused]] auto failed = kj::runCatchingExceptions([this] { run_(self_); });
    return nullptr;
  }
  void traceEvent(kj::_::TraceBuilder&) override {}

  void (*run_)(void*);
  void* self_;
};

}  // namespace platform::com
