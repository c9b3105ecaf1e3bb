#pragma once
// A benchmark's folder in the temporary directory, removed as the process ends, however it ends.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace bench {

// Removes `dir` once this process has ended by a signal too (a Ctrl-C, a kill), which runs no
// exit handler: a watcher shell reads a pipe whose writing end only this process holds (it is
// closed in every program started from here) and, once the pipe ends, stops whatever still runs
// with CORVANE_ROOT naming the folder (servers of an installation made there, their clients)
// and removes it. The watcher ignores the terminal's interrupt; where the folder is gone
// already (the process ended as it should), it does nothing more. Forks that keep the pipe open
// end with this process (PR_SET_PDEATHSIG) or delay the removal until they end.
inline void RemoveWhenGone(const std::filesystem::path& dir) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return;
  static const char* const kWatch =
      "trap '' INT TERM HUP QUIT\n"
      "while read -r _; do :; done\n"
      "[ -e \"$1\" ] || exit 0\n"
      "for p in /proc/[0-9]*; do\n"
      "  [ \"${p#/proc/}\" = \"$$\" ] && continue\n"
      "  grep -qzxF \"CORVANE_ROOT=$1\" \"$p/environ\" 2>/dev/null && kill -9 \"${p#/proc/}\" 2>/dev/null\n"
      "done\n"
      "rm -rf -- \"$1\"\n";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string shell = "/bin/sh", flag = "-c", script = kWatch, name = "remove-when-gone", folder = dir.string();
  char* argv[] = {shell.data(), flag.data(), script.data(), name.data(), folder.data(), nullptr};
  pid_t pid = 0;
  posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  // ends[1] stays open until this process ends: its end is the watcher's sign.
}

// Removes `dir` as the process ends: a benchmark's board lives until then. The list is never
// destroyed, so that the exit handler never reads a list already destroyed. A process ended by
// a signal leaves it to the watcher (RemoveWhenGone).
inline void RemoveAtExit(const std::filesystem::path& dir) {
  static auto* folders = new std::vector<std::filesystem::path>;
  if (folders->empty()) {
    std::atexit([] {
      std::error_code ec;
      for (const auto& folder : *folders) std::filesystem::remove_all(folder, ec);
    });
  }
  if (std::find(folders->begin(), folders->end(), dir) == folders->end()) {
    folders->push_back(dir);
    RemoveWhenGone(dir);
  }
}

}  // namespace bench
