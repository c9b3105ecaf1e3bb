#pragma once
// What a target's own process holds, counted to check that an input leaves nothing open: its
// open descriptors and its threads.

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "fuzz/fuzzCheck.h"

namespace fuzz {

// The entries of /proc/self/fd, the listing's own descriptor and the dots included: a count to
// compare with another taken the same way.
inline int OpenDescriptors() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d) != nullptr) ++n;
    ::closedir(d);
  }
  return n;
}

// The process's count of threads (the kernel's, as /proc/self/stat gives it at one moment: a
// listing of /proc/self/task can miss a thread while another one ends during the listing).
inline int ThreadCount() {
  char text[1024];
  std::size_t n = 0;
  if (FILE* f = std::fopen("/proc/self/stat", "r")) {
    n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
  }
  text[n] = '\0';
  // Fields after the program's name in parentheses: state (3rd) ... num_threads (20th).
  const char* at = std::strrchr(text, ')');
  for (int field = 2; at != nullptr && field < 20; ++field) at = std::strchr(at + 1, ' ');
  return at != nullptr ? std::atoi(at + 1) : -1;
}

// The count of threads an input starts from. A sanitizer's runtime starts a thread of its own at
// the process's first thread start: one thread is started and ended first, so that the runtime's
// is counted here and never taken for one that an input left behind.
inline int ThreadsBefore() {
  static const bool started = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)started;
  return ThreadCount();
}

// Requires that an input's creations leave no thread and no descriptor behind: each connecting
// thread posts its answer to the loop once and ends; once they all have and the loop has run what
// they posted (`poll`), a dropped creation's connection must be closed (`drop` lets go of the
// servers' side, also of connections they accept only now). The bound only ends a wait that
// would never end, however loaded the machine.
template <class Poll, class Drop>
void RequireNothingLeftOpen(int threads, int descriptors, Poll poll, Drop drop) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (ThreadCount() > threads && std::chrono::steady_clock::now() < guard) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    poll();
  }
  Require(ThreadCount() <= threads, "every connecting thread ends");
  for (;;) {
    poll();
    drop();
    poll();
    if (OpenDescriptors() <= descriptors || std::chrono::steady_clock::now() >= guard)
      break;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  Require(OpenDescriptors() <= descriptors, "creations leave no descriptor open");
}

}  // namespace fuzz
