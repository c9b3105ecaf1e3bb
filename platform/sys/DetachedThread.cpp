#include "platform/sys/DetachedThread.h"

#include <pthread.h>

#include <system_error>

namespace platform::sys::detail {

namespace {

struct Start {
  void (*run)(void*);
  void* work;
  void (*free)(void*);
};

void* runThenFree(void* arg) {
  const Start start = *static_cast<Start*>(arg);
  delete static_cast<Start*>(arg);
  struct Freed {
    const Start& start;
    ~Freed() { start.free(start.work); }
  } freed{start};
  start.run(start.work);
  return nullptr;
}

}  // namespace

void startDetached(void (*run)(void*), void* work, void (*free)(void*)) {
  pthread_attr_t attributes;
  int error = ::pthread_attr_init(&attributes);
  if (error == 0) {
    error = ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (error == 0) {
      auto* start = new Start{run, work, free};
      pthread_t thread;
      error = ::pthread_create(&thread, &attributes, runThenFree, start);
      if (error != 0)
        delete start;
    }
    ::pthread_attr_destroy(&attributes);
  }
  if (error != 0) {
    free(work);
    throw std::system_error(error, std::generic_category(), "cannot start a thread");
  }
}

}  // namespace platform::sys::detail
