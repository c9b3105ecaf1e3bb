#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::sys {

// How a started process ended: its exit code, or the signal that ended it.
struct ProcessExit {
  int code = 0;    // exit code when !signalled
  int signal = 0;  // the signal number when signalled
  bool signalled = false;
  std::string describe() const;  // "exit code 3", "signal 9"
};

// A child process started from an argument vector, never through a shell.
// Not thread-safe; the object waits for nothing on destruction (a process still
// running is left to run and is reaped by whoever waits for it).
class Process {
 public:
  struct Options {
    // Where standard output and standard error go (appended); the parent's when empty.
    std::filesystem::path outputFile;
    // Standard input reads /dev/null when true; the parent's otherwise.
    bool nullInput = true;
    // The child leads a session of its own, so the terminal's Ctrl-C of the parent
    // does not reach it.
    bool newSession = false;
    // Last, so that callers that list the fields above in order keep their meaning.
    // When not -1, standard output and standard error go to this descriptor (the write end
    // of a pipe whose read end the caller keeps) in place of outputFile.
    int outputDescriptor = -1;
    // The child's working directory; this process's when empty. A folder that cannot be
    // entered fails the start.
    std::filesystem::path workingDirectory = {};
    // "NAME=value" entries the child's environment holds over this process's (a name given
    // here replaces this process's value of it).
    std::vector<std::string> environment = {};
  };

  // Starts `program` with `args` (without argv[0], which is the program's path).
  // Throws std::system_error when the program cannot be started (missing, not executable).
  static Process start(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const Options& options);
  static Process start(const std::filesystem::path& program, const std::vector<std::string>& args) {
    return start(program, args, Options{});
  }

  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() = default;

  pid_t pid() const { return pid_; }
  // Waits up to `timeout` for the process to end; nothing when it still runs.
  // Once it has ended the same exit is returned again.
  std::optional<ProcessExit> wait(std::chrono::milliseconds timeout);
  // Waits until the process ends.
  ProcessExit wait();
  // Sends a signal; false when the process has already been reaped.
  bool signal(int sig);

 private:
  explicit Process(pid_t pid) : pid_(pid) {}
  pid_t pid_ = -1;
  std::optional<ProcessExit> exit_;
};

// The arguments of a running process as /proc shows them, its program's name first; nothing
// when the process has ended (also between the opening and the reading) or is not visible.
std::vector<std::string> processArguments(pid_t pid);
// The environment a running process started with ("NAME=value" each), as processArguments.
std::vector<std::string> processEnvironment(pid_t pid);

}  // namespace platform::sys
