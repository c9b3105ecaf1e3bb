#pragma once
// Runs one board: starts the host with the command line's options, registers the
// shell commands, serves the shell on standard input (and on the Unix socket when
// asked) and returns the process's exit code: 0 after end of input with
// --exit-on-eof; 128+N after signal N (SIGINT, SIGTERM), once the application was
// stopped in order (as stopBoard; under virtual time the clock moves for it) or, when
// that has not ended within a second, at once with the reason on standard error; 1 when
// the board folder is held by another board or the board cannot start. SIGINT during
// tickAdvance stops only the advance. A reboot ends the process with
// rtos::kRebootExitCode (75) and does not return here.

//
// Every program that runs a board starts it here: `program` names it in its messages and may
// serve standard input in place of the board's shell (in the shell's task, tShell).

#include <cstdio>
#include <functional>

#include "RouterControl/host/commandLine.h"

namespace rc {

struct BoardProgram {
  const char* name = "routercontrol";
  // Reads `in` until its end, writing to `out`; empty: the board's shell serves it.
  std::function<void(std::FILE* in, std::FILE* out, bool interactive)> serve;
};

int runBoard(const rtos::CommandLine& options, const BoardProgram& program = {});

}  // namespace rc
