
#include "platform/ui/services/HeadlessUi.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <thread>

#include "platform/sys/DetachedThread.h"

extern char** environ;

namespace platform::ui {

namespace {

// Waits at most `limit` for the child to end; its wait status when it did.
bool endedWithin(pid_t pid, std::chrono::milliseconds limit, int& status) {
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd ended{pidfd, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&ended, 1, static_cast<int>(limit.count()));
    } while (ready < 0 && errno == EINTR);
    ::close(pidfd);
    if (ready == 0)
      return false;
  } else {
    // A kernel without process descriptors: look again every 10 ms.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace

HeadlessUi::~HeadlessUi() = default;

Answer HeadlessUi::messageBox(const MessageBox& box) {
  std::cerr << box.errorLines(box.title);
  return box.defaultAnswer();
}

void HeadlessUi::showModal(ModalForm& form) {
  form.closedByUser();
}

std::optional<std::string> HeadlessUi::inputBox(const std::string& prompt, const std::string& title,
                                                const std::string&) {
  std::cerr << title << ": " << prompt << " (cancelled: no user to answer)\n";
  return std::nullopt;
}

ShellOpenResult HeadlessUi::shellOpen(const std::filesystem::path& document) {
  using Outcome = ShellOpenResult::Outcome;
  // The document goes to xdg-open as one argument; no shell ever sees it.
  std::string program = "xdg-open";
  std::string path = document.string();
  if (!path.empty() && path.front() == '-')
    path = "./" + path;  // a document, never an option of the opener
  char* argv[] = {program.data(), path.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
    return {Outcome::NoProgram, 0};
  // xdg-open answers once the program it started has its document: wait for that
  // at most two seconds. One still running then has started the program (a viewer
  // that stays in front), which counts as opened; it is reaped in the background.
  int status = 0;
  if (!endedWithin(pid, openerWait_.load(), status)) {
    platform::sys::StartDetached([pid] { ::waitpid(pid, nullptr, 0); });
    return {Outcome::Opened, 0};
  }
  if (WIFSIGNALED(status))
    return {Outcome::Failed, 128 + WTERMSIG(status)};
  int code = WEXITSTATUS(status);
  if (code == 0)
    return {Outcome::Opened, 0};
  if (code == 3)
    return {Outcome::NoProgram, 3};
  return {Outcome::Failed, code};
}

void HeadlessUi::clipboardClear() {
  std::lock_guard lock(mutex_);
  clipboard_.clear();
}

void HeadlessUi::clipboardSetText(const std::string& text) {
  std::lock_guard lock(mutex_);
  clipboard_ = text;
}

std::string HeadlessUi::clipboardGetText() {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

std::string HeadlessUi::GetSetting(const std::string& application, const std::string& section, const std::string& key,
                                   const std::string& def) {
  std::lock_guard lock(mutex_);
  auto it = settings_.find(application + '\n' + section + '\n' + key);
  return it == settings_.end() ? def : it->second;
}

void HeadlessUi::SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                             const std::string& value) {
  std::lock_guard lock(mutex_);
  settings_[application + '\n' + section + '\n' + key] = value;
}

void HeadlessUi::print(const PrintDocument& document) {
  std::lock_guard lock(mutex_);
  printed_.push_back(document);
}

std::vector<PrintDocument> HeadlessUi::printed() const {
  std::lock_guard lock(mutex_);
  return printed_;
}

}  // namespace platform::ui
