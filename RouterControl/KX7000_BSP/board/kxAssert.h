#pragma once
// Board assertions: "Assertion failed: " with the condition, the source file and
// the line, written to the system log; the calling task does not go on (the
// host's assertion mode decides between suspending it and stopping the board).

#include <string>

namespace bsp {

// Writes the composed text and stops the calling task.
[[noreturn]] void __kx7000_assert(const std::string& text);
[[noreturn]] void kxAssertFailed(const char* expression, const char* file, int line);

}  // namespace bsp

#define KX_ASSERT(expr) ((expr) ? static_cast<void>(0) : ::bsp::kxAssertFailed(#expr, __FILE_NAME__, __LINE__))
