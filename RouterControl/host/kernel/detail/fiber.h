#pragma once
// A task's own stack and registers, run on the thread that resumes it (its carrier): the
// carrier switches to it, and it switches back when it waits, with no thread switch either
// way. Its task context (interrupt lock depth, shell streams, its task) and errno are its
// own while it runs. A fiber never moves: it is resumed on the thread that first resumed it.

#include <cstddef>
#include <exception>
#include <functional>

#include "RouterControl/host/kernel/detail/kernel.h"

namespace rtos::detail {

class Fiber {
 public:
  Fiber(std::size_t stackBytes, std::function<void()> body);
  ~Fiber();  // only once finished, or never resumed
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // From the carrier: runs the fiber until it suspends or its body returns. What the body
  // throws is thrown here.
  void resume();
  // From inside the fiber: back to the carrier, until the next resume.
  void suspend();
  bool finished() const { return finished_; }
  TaskContext& context() { return context_; }

 private:
  struct Registers;
  static void start(unsigned high, unsigned low);  // the entry makecontext calls
  static void startAt(Fiber* fiber);

  std::function<void()> body_;
  void* stack_ = nullptr;
  std::size_t mapped_ = 0;
  Registers* registers_ = nullptr;
  TaskContext context_;
  int errno_ = 0;
  bool finished_ = false;
  bool running_ = false;
  std::exception_ptr thrown_;
  unsigned long carrier_ = 0;  // pthread_t of the thread it runs on, once resumed
  // The carrier's own, kept while the fiber runs.
  TaskContext* outerContext_ = nullptr;
  int outerErrno_ = 0;
  const void* carrierStackBottom_ = nullptr;
  std::size_t carrierStackSize_ = 0;
  void* carrierFakeStack_ = nullptr;  // the address sanitizer's, where it runs
  void* fiberFakeStack_ = nullptr;
};

}  // namespace rtos::detail
