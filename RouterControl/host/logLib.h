#pragma once
// logMsg: a formatted line to the console (standard error) and the board log
// (DIR/board.log). Callable from tasks and interrupt routines; lines never interleave.

namespace rtos {

int logMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace rtos
