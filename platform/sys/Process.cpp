#include "platform/sys/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform::sys {

namespace {

ProcessExit fromStatus(int status) {
  ProcessExit e;
  if (WIFSIGNALED(status)) {
    e.signalled = true;
    e.signal = WTERMSIG(status);
  } else {
    e.code = WEXITSTATUS(status);
  }
  return e;
}

}  // namespace

std::string ProcessExit::describe() const {
  return signalled ? "signal " + std::to_string(signal) : "exit code " + std::to_string(code);
}

Process::Process(Process&& other) noexcept : pid_(other.pid_), exit_(other.exit_) {
  other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
  pid_ = other.pid_;
  exit_ = other.exit_;
  other.pid_ = -1;
  return *this;
}

Process Process::start(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const Options& options) {
  std::vector<std::string> argvText;
  argvText.push_back(program.string());
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.nullInput)
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (options.outputDescriptor >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.outputDescriptor, 1);
    posix_spawn_file_actions_adddup2(&actions, options.outputDescriptor, 2);
  } else if (!options.outputFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, options.outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // Nothing else of this process reaches the child: a descriptor opened without close-on-exec
  // (by this process or by whatever started it) would otherwise stay open for the child's life.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!options.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
  // The child starts with default signal dispositions and no blocked signals, whatever
  // the parent (an event loop that captures signals) has set.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(
      &attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | (options.newSession ? POSIX_SPAWN_SETSID : 0));

  std::vector<char*> envp;
  std::vector<std::string> added = options.environment;
  auto named = [](const std::string& entry, const char* other) {
    const auto name = entry.substr(0, entry.find('='));
    return std::strncmp(other, name.c_str(), name.size()) == 0 && other[name.size()] == '=';
  };
  for (char** e = environ; e && *e; ++e)
    if (std::none_of(added.begin(), added.end(), [&](const std::string& a) { return named(a, *e); }))
      envp.push_back(*e);
  for (auto& a : added) envp.push_back(a.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0)
    throw std::system_error(rc, std::generic_category(), "cannot start " + program.string());
  return Process(pid);
}

std::optional<ProcessExit> Process::wait(std::chrono::milliseconds timeout) {
  if (exit_ || pid_ < 0)
    return exit_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exit_ = fromStatus(status);
      return exit_;
    }
    if (r < 0 && errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "waitpid");
    if (std::chrono::steady_clock::now() >= deadline)
      return std::nullopt;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

ProcessExit Process::wait() {
  if (exit_ || pid_ < 0)
    return exit_.value_or(ProcessExit{});
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0)
    throw std::system_error(errno, std::generic_category(), "waitpid");
  exit_ = fromStatus(status);
  return *exit_;
}

bool Process::signal(int sig) {
  if (exit_ || pid_ < 0)
    return false;
  return ::kill(pid_, sig) == 0;
}

namespace {

// A file of /proc that holds NUL-ended texts (a process's arguments or environment), split.
std::vector<std::string> procTexts(pid_t pid, const char* name) {
  std::vector<std::string> texts;
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return texts;
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  for (std::size_t at = 0; at < text.size();) {
    const auto end = std::min(text.find('\0', at), text.size());
    texts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return texts;
}

}  // namespace

std::vector<std::string> processArguments(pid_t pid) {
  return procTexts(pid, "cmdline");
}

std::vector<std::string> processEnvironment(pid_t pid) {
  return procTexts(pid, "environ");
}

}  // namespace platform::sys
