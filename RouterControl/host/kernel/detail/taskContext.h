#pragma once
// The running task's context, apart from the kernel's registry: the interrupt lock reads it
// inline (see intLib.h), some thirty times a take.

#include <cstdio>
#include <memory>

namespace rtos::detail {

struct Tcb;

// What the host keeps for the task that runs: its control block, its interrupt lock depth,
// whether it runs an interrupt routine, its shell session's streams. Reached through one
// pointer, so that tasks taking turns on one thread can each keep their own: today every
// thread (a spawned task's or any other) has one of its own.
struct TaskContext {
  std::shared_ptr<Tcb> task;  // the calling thread's task once known (self, adoptTask)
  int generation = 0;         // the host run `task` belongs to
  int lockDepth = 0;          // interrupt lock depth
  bool inInterrupt = false;
  std::FILE* sessionOutput = nullptr;  // the shell command's output, while one runs
  std::FILE* sessionInput = nullptr;   // the stream a shell session reads
  void* heldSends = nullptr;           // what the task's change holds back (taskHeldSends)
};

// The running task's context: a fiber task's own while it runs (or a job's on the carrier),
// else the thread's.
// Constant-initialised (to null): other files read it directly, with no check for a
// thread's first use (the interrupt lock reads it some thirty times a take).
extern constinit thread_local TaskContext* runningContext;
TaskContext& threadTaskContext();
inline TaskContext& taskContext() {
  TaskContext* running = runningContext;
  return running != nullptr ? *running : threadTaskContext();
}

}  // namespace rtos::detail
