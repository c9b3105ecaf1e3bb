#pragma once
// What every fuzz target may share: a check that aborts so the fuzzer reports a property that
// does not hold, a connect the fuzzer's timer cannot cut short, a temporary folder of the
// process's own, and writing a file.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace fuzz {

inline void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property does not hold: %s\n", what);
    std::abort();
  }
}

// connect(2) of `fd` to `to`, 0 or -1: when the fuzzer's timer interrupts the wait for the
// handshake, which goes on, its outcome is waited for.
inline int ConnectThroughInterrupts(int fd, const sockaddr_in& to) {
  int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (result != 0 && errno == EINTR) {
    pollfd p{fd, POLLOUT, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    result = error == 0 ? 0 : -1;
  }
  return result;
}

// A folder of this process's own under the system's temporary folder, removed at exit.
// The path is never destroyed: the exit handler is registered while it is being made, so it
// runs after a static path would already be destroyed, and would then remove whatever the
// freed memory happened to name (once "/", as root).
inline const std::filesystem::path& ProcessFolder() {
  static const std::filesystem::path* folder = [] {
    auto* path =
        new std::filesystem::path(std::filesystem::temp_directory_path() / ("cv_fuzz_" + std::to_string(::getpid())));
    std::filesystem::remove_all(*path);
    std::filesystem::create_directories(*path);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ProcessFolder(), ec);
    });
    return path;
  }();
  return *folder;
}

inline void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
