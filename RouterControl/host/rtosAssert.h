#pragma once
// The control processor's assertion. A failure writes "Assertion failed: <expression>,
// file <file>, line <line>" to the console and the board log, then aborts the process
// (--assert abort, the default in tests) or suspends the calling task for good
// (--assert suspend, a running board). Always active, also in release builds.

namespace rtos {

enum class AssertMode { Abort, Suspend };

void setAssertMode(AssertMode mode);
AssertMode assertMode();

// Reports the failure and aborts or suspends; returns only in interrupt context or in a
// thread that is no task (where suspension is impossible the process aborts).
void assertFailed(const char* expression, const char* file, int line);

}  // namespace rtos

#define RTOS_ASSERT(expression) \
  ((expression) ? static_cast<void>(0) : ::rtos::assertFailed(#expression, __FILE__, __LINE__))
