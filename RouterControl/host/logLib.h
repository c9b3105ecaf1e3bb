#pragma once
// logMsg: a formatted line to the console (standard error) and the board log
// (DIR/board.log). Callable from tasks and interrupt routines; lines never interleave.

#include <cstddef>
#include <string>
#include <string_view>

namespace rtos {

int logMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// logMsg with the line named after `task` instead of the calling task: a line one task writes
// for another (the stop draining the logger's queue writes the logger's lines).
int logMsgAs(const char* task, const char* format, ...) __attribute__((format(printf, 2, 3)));

// `text` from outside (a file's bytes, a typed name) as the console shows it: bytes other than
// printable ASCII as \xNN, so they cannot garble or drive a terminal; past `most` characters
// cut, with "... (N characters)" after it.
std::string shownText(std::string_view text, std::size_t most = std::string_view::npos);

}  // namespace rtos
