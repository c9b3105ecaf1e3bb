#include "platform/com/transport/Reactor.h"

namespace platform::com {

namespace {

class KjWatch final : public FdWatch {
 public:
  KjWatch(kj::UnixEventPort& port, int fd, unsigned watching) : observer_(port, fd, flags(watching)) {}
  kj::Promise<void> whenReadable() override { return observer_.whenBecomesReadable(); }
  kj::Promise<void> whenWritable() override { return observer_.whenBecomesWritable(); }
  kj::Promise<void> whenWriteDisconnected() override { return observer_.whenWriteDisconnected(); }
  kj::Maybe<bool> atEndHint() override { return observer_.atEndHint(); }

 private:
  static unsigned flags(unsigned watching) {
    unsigned f = 0;
    if (watching & Reactor::kRead)
      f |= kj::UnixEventPort::FdObserver::OBSERVE_READ;
    if (watching & Reactor::kWrite)
      f |= kj::UnixEventPort::FdObserver::OBSERVE_WRITE;
    return f;
  }
  kj::UnixEventPort::FdObserver observer_;
};

class KjReactor final : public Reactor {
 public:
  explicit KjReactor(kj::UnixEventPort& port) : port_(port) {}
  kj::Own<FdWatch> watch(int fd, unsigned watching) override { return kj::heap<KjWatch>(port_, fd, watching); }
  kj::Timer& timer() override { return port_.getTimer(); }

 private:
  kj::UnixEventPort& port_;
};

}  // namespace

kj::Own<Reactor> reactorOf(kj::UnixEventPort& port) {
  return kj::heap<KjReactor>(port);
}

}  // namespace platform::com
