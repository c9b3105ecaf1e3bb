#include "platform/ui/services/HeadlessUi.h"

#include <spawn.h>
#include <sys/wait.h>

#include <iostream>
#include <thread>

extern char** environ;

namespace platform::ui {

Answer HeadlessUi::messageBox(const MessageBox& box) {
  std::cerr << box.title << ": " << box.text << '\n';
  return box.defaultAnswer();
}

void HeadlessUi::showModal(ModalForm& form) {
  form.closedByUser();
}

bool HeadlessUi::shellOpen(const std::filesystem::path& document) {
  // The document goes to xdg-open as one argument; no shell ever sees it.
  std::string program = "xdg-open";
  std::string path = document.string();
  char* argv[] = {program.data(), path.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
    return false;
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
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
