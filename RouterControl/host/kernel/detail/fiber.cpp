#include "RouterControl/host/kernel/detail/fiber.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#if !defined(__x86_64__)
#include <ucontext.h>
#endif

#include "RouterControl/host/addressSanitizer.h"

#ifdef RC_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif
// The thread sanitizer is not told of the switches: to it a fiber's code is its carrier's, as it
// is to the system. The kernel's lock is taken on one stack and let go on the other across a
// switch, which the sanitizer's own fibers would take for an unlock by another thread.

#include "RouterControl/host/rtosAssert.h"

#if defined(__x86_64__)
// The switch saves what the calling convention asks a callee to keep (rbx, rbp, r12 to r15,
// the SSE and x87 control words) on the stack it leaves, stores that stack pointer through
// `from`, and goes on from `to`'s: no system call, unlike swapcontext (which sets the signal
// mask each time). A fiber's first switch lands in rcFiberEntry, which calls r13 with r12.
extern "C" void rcFiberSwitch(void** from, void* to);
extern "C" void rcFiberEntry();
asm(R"(
  .text
  .globl rcFiberSwitch
  .type rcFiberSwitch, @function
rcFiberSwitch:
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  subq $8, %rsp
  stmxcsr (%rsp)
  fnstcw 4(%rsp)
  movq %rsp, (%rdi)
  movq %rsi, %rsp
  ldmxcsr (%rsp)
  fldcw 4(%rsp)
  addq $8, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
  .size rcFiberSwitch, .-rcFiberSwitch

  .globl rcFiberEntry
  .type rcFiberEntry, @function
rcFiberEntry:
  movq %r12, %rdi
  callq *%r13
  ud2
  .size rcFiberEntry, .-rcFiberEntry
)");
#endif

namespace rtos::detail {

#if defined(__x86_64__)
struct Fiber::Registers {
  void* fiber = nullptr;    // the fiber's stack pointer while it is switched out
  void* carrier = nullptr;  // the carrier's while the fiber runs
};
#else
struct Fiber::Registers {
  ucontext_t fiber;
  ucontext_t carrier;
};
#endif

namespace {

std::size_t pageSize() {
  static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

Fiber::Fiber(std::size_t stackBytes, std::function<void()> body)
    : body_(std::move(body)), registers_(new Registers{}) {
  const std::size_t page = pageSize();
  const std::size_t usable = (stackBytes + page - 1) / page * page;
  mapped_ = usable + page;  // the lowest page stays unmapped: an overflow faults at once
  stack_ = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack_ == MAP_FAILED) {
    delete registers_;
    throw std::system_error(errno, std::generic_category(), "fiber stack");
  }
  ::mprotect(stack_, page, PROT_NONE);
#ifdef RC_ADDRESS_SANITIZER
  // The leak checker looks for pointers on the threads' stacks, not on mapped memory: what a
  // waiting fiber task holds in its locals (a reader's buffer) would count as leaked. Its stack
  // is looked through as the threads' are.
  __lsan_register_root_region(static_cast<char*>(stack_) + page, usable);
#endif
#if defined(__x86_64__)
  // The first switch pops the control words and six registers, then returns into
  // rcFiberEntry with the stack aligned as a call expects.
  auto* top = reinterpret_cast<std::uint64_t*>(static_cast<char*>(stack_) + mapped_);
  std::uint64_t* sp = top - 2;  // padding: 16-byte alignment at the entry's call
  *--sp = reinterpret_cast<std::uint64_t>(&rcFiberEntry);
  *--sp = 0;                                                         // rbp
  *--sp = 0;                                                         // rbx
  *--sp = reinterpret_cast<std::uint64_t>(this);                     // r12: the argument
  *--sp = reinterpret_cast<std::uint64_t>(&Fiber::startAt);          // r13: the routine
  *--sp = 0;                                                         // r14
  *--sp = 0;                                                         // r15
  *--sp = 0x1F80 | (std::uint64_t{0x037F} << 32);                    // MXCSR, x87 control word
  registers_->fiber = sp;
#else
  ::getcontext(&registers_->fiber);
  registers_->fiber.uc_stack.ss_sp = static_cast<char*>(stack_) + page;
  registers_->fiber.uc_stack.ss_size = usable;
  registers_->fiber.uc_link = nullptr;  // the body's end switches back by hand
  const auto self = reinterpret_cast<std::uintptr_t>(this);
  ::makecontext(&registers_->fiber, reinterpret_cast<void (*)()>(&Fiber::start), 2,
                static_cast<unsigned>(self >> 32), static_cast<unsigned>(self & 0xFFFFFFFFu));
#endif
}

Fiber::~Fiber() {
  RTOS_ASSERT(!running_);
#ifdef RC_ADDRESS_SANITIZER
  __lsan_unregister_root_region(static_cast<char*>(stack_) + pageSize(), mapped_ - pageSize());
#endif
  ::munmap(stack_, mapped_);
  delete registers_;
}

void Fiber::start(unsigned high, unsigned low) {
  startAt(reinterpret_cast<Fiber*>((static_cast<std::uintptr_t>(high) << 32) | low));
}

void Fiber::startAt(Fiber* fiber) {
#ifdef RC_ADDRESS_SANITIZER
  __sanitizer_finish_switch_fiber(nullptr, &fiber->carrierStackBottom_, &fiber->carrierStackSize_);
#endif
  try {
    fiber->body_();
  } catch (...) {
    fiber->thrown_ = std::current_exception();
  }
  fiber->finished_ = true;
  fiber->suspend();  // never resumed again
}

void Fiber::resume() {
  RTOS_ASSERT(!running_ && !finished_);
  const auto self = static_cast<unsigned long>(::pthread_self());
  if (carrier_ == 0) {
    carrier_ = self;
  }
  RTOS_ASSERT(carrier_ == self);  // its stack may hold what only this thread may use
  running_ = true;
  outerErrno_ = errno;
  errno = errno_;
  outerContext_ = swapTaskContext(&context_);
#ifdef RC_ADDRESS_SANITIZER
  __sanitizer_start_switch_fiber(&carrierFakeStack_, static_cast<char*>(stack_) + pageSize(),
                                 mapped_ - pageSize());
#endif
#if defined(__x86_64__)
  rcFiberSwitch(&registers_->carrier, registers_->fiber);
#else
  ::swapcontext(&registers_->carrier, &registers_->fiber);
#endif
#ifdef RC_ADDRESS_SANITIZER
  __sanitizer_finish_switch_fiber(carrierFakeStack_, nullptr, nullptr);
#endif
  swapTaskContext(outerContext_);
  errno_ = errno;
  errno = outerErrno_;
  running_ = false;
  if (thrown_) {
    std::rethrow_exception(std::exchange(thrown_, nullptr));
  }
}

void Fiber::suspend() {
  RTOS_ASSERT(running_);
#ifdef RC_ADDRESS_SANITIZER
  __sanitizer_start_switch_fiber(finished_ ? nullptr : &fiberFakeStack_, carrierStackBottom_, carrierStackSize_);
#endif
#if defined(__x86_64__)
  rcFiberSwitch(&registers_->fiber, registers_->carrier);
#else
  ::swapcontext(&registers_->fiber, &registers_->carrier);
#endif
#ifdef RC_ADDRESS_SANITIZER
  __sanitizer_finish_switch_fiber(fiberFakeStack_, &carrierStackBottom_, &carrierStackSize_);
#endif
}

}  // namespace rtos::detail
