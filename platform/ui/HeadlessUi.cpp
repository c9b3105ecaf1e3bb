#include "platform/ui/HeadlessUi.h"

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

void HeadlessUi::showModal(ModalForm& form) { form.closedByUser(); }

bool HeadlessUi::shellOpen(const std::filesystem::path& document) {
  // The document goes to xdg-open as one argument; no shell ever sees it.
  std::string program = "xdg-open";
  std::string path = document.string();
  char* argv[] = {program.data(), path.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace platform::ui
