#pragma once
// The two system calls the status files' write-through makes for every record a take writes:
// the look at a held file (its links) and the write at an offset. On x86-64 Linux they are made
// by the system call instruction itself, elsewhere through the library. The library's wrappers
// (its generic syscall entry, fstat by way of fstatat) cost about as much as the rest of a
// record's write here, and a take makes eight of each. Results and errno are those of fstat and
// pwrite; no thread of the board is ever cancelled, so the library's cancellation point in
// pwrite is not wanted either.

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace rc::bare {

#if defined(__x86_64__) && defined(__linux__)

namespace detail {
// The kernel's answer: -1 with errno for -4095..-1, else the answer itself.
inline long Answer(long answer) {
  if (static_cast<unsigned long>(answer) > static_cast<unsigned long>(-4096L)) {
    errno = static_cast<int>(-answer);
    return -1;
  }
  return answer;
}
}  // namespace detail

inline ssize_t Pwrite(int fd, const void* bytes, std::size_t size, off_t offset) {
  long answer = 0;
  register long fourth asm("r10") = offset;
  asm volatile("syscall"
               : "=a"(answer)
               : "0"(static_cast<long>(SYS_pwrite64)), "D"(static_cast<long>(fd)), "S"(bytes), "d"(size), "r"(fourth)
               : "rcx", "r11", "memory");
  return static_cast<ssize_t>(detail::Answer(answer));
}

// The kernel's struct stat on x86-64 is the library's.
inline int Fstat(int fd, struct stat* held) {
  long answer = 0;
  asm volatile("syscall"
               : "=a"(answer)
               : "0"(static_cast<long>(SYS_fstat)), "D"(static_cast<long>(fd)), "S"(held)
               : "rcx", "r11", "memory");
  return static_cast<int>(detail::Answer(answer));
}

#else

inline ssize_t Pwrite(int fd, const void* bytes, std::size_t size, off_t offset) {
  return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, bytes, size, offset));
}

inline int Fstat(int fd, struct stat* held) {
  return ::fstat(fd, held);
}

#endif

}  // namespace rc::bare
