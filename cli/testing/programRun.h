#pragma once
// Programs run as a user runs them: an argument vector (no shell), text on standard input,
// standard output and standard error kept apart, and the exit code.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace test {

struct Outcome {
  int code = -1;  // exit code; 128+N when ended by signal N; -1 when it had to be killed
  std::string out, err;
};

// A running program with pipes on its three standard streams.
class Program {
 public:
  explicit Program(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {}) {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    inFd_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {inFd_, outFd_, errFd_}) {
      if (fd >= 0) ::close(fd);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& out() const { return outText_; }
  const std::string& err() const { return errText_; }

  void Write(const std::string& text) {
    if (inFd_ >= 0 && !text.empty() && ::write(inFd_, text.data(), text.size()) < 0) CloseInput();
  }
  void CloseInput() {
    if (inFd_ >= 0) ::close(inFd_);
    inFd_ = -1;
  }

  // Reads until `until` follows what earlier calls found in standard output, the output
  // ends, or the bound passes. True when `until` was seen. The bounds here only end a wait
  // for what never comes, however loaded the machine (minutes, not seconds).
  bool ReadUntil(const std::string& until, std::chrono::seconds bound = std::chrono::minutes(5)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (outText_.find(until, seen_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !Pump(100)) {
        return outText_.find(until, seen_) != std::string::npos && Found(until);
      }
    }
    return Found(until);
  }
  // Reads until standard error holds `text`, the streams end, or the bound passes. True when
  // `text` was seen.
  bool ReadErrorUntil(const std::string& text, std::chrono::seconds bound = std::chrono::minutes(5)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (errText_.find(text) == std::string::npos)
      if (std::chrono::steady_clock::now() > deadline || !Pump(100)) return errText_.find(text) != std::string::npos;
    return true;
  }
  // Sends signal `number` to the program.
  void Signal(int number) {
    if (pid_ > 0) ::kill(pid_, number);
  }
  // What standard output held since the previous ReadUntil's match.
  std::string Since(std::size_t from) const { return outText_.substr(from); }
  std::size_t Seen() const { return seen_; }

  // Waits for the program to end by itself, standard input left open; its exit code
  // (128+N after signal N), or -1 when it did not end within the bound.
  int WaitExit(std::chrono::seconds bound = std::chrono::minutes(5)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      Pump(20);
    }
    pid_ = -1;
    for (int i = 0; i < 50 && Pump(10); ++i) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  }

  // Ends standard input, waits for the end (killing the program after the bound) and
  // returns everything.
  Outcome Finish(std::chrono::seconds bound = std::chrono::minutes(5)) {
    CloseInput();
    const auto deadline = std::chrono::steady_clock::now() + bound;
    Outcome outcome;
    int status = 0;
    bool ended = pid_ <= 0;
    while (!ended) {
      Pump(20);
      ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended && std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        break;
      }
    }
    for (int i = 0; i < 100 && Pump(50); ++i) {
    }
    if (ended) {
      outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
      pid_ = -1;
    }
    outcome.out = outText_;
    outcome.err = errText_;
    return outcome;
  }

 private:
  bool Found(const std::string& until) {
    seen_ = outText_.find(until, seen_) + until.size();
    return true;
  }
  // Moves available output into the texts; false once both streams have ended.
  bool Pump(int waitMs) {
    if (outFd_ < 0 && errFd_ < 0) return false;
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (::poll(fds, 2, waitMs) <= 0) return true;
    int* descriptors[2] = {&outFd_, &errFd_};
    std::string* texts[2] = {&outText_, &errText_};
    for (int i = 0; i < 2; ++i) {
      if (*descriptors[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[65536];
      const ssize_t n = ::read(*descriptors[i], buffer, sizeof buffer);
      if (n <= 0) {
        ::close(*descriptors[i]);
        *descriptors[i] = -1;
      } else {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      }
    }
    return outFd_ >= 0 || errFd_ >= 0;
  }

  pid_t pid_ = -1;
  int inFd_ = -1, outFd_ = -1, errFd_ = -1;
  std::string outText_, errText_;
  std::size_t seen_ = 0;
};

// Runs a program to its end with `input` on standard input. The bound only guards against
// a program that never ends: a loaded machine may take many times a quiet one's time.
inline Outcome Run(const std::vector<std::string>& argv, const std::string& input = {},
                   const std::filesystem::path& cwd = {}) {
  Program program(argv, cwd);
  program.Write(input);
  return program.Finish(std::chrono::minutes(10));
}

}  // namespace test
