// What the lab tests share: a shell command run to its end with its output, a count of a text's
// occurrences, and a file read whole.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lab {

struct Result {
  std::string out;
  int code = -1;
};

// Runs `command` in a shell; its standard output and error together, and its exit code
// (-1 when it did not exit).
inline Result RunCommand(const std::string& command) {
  Result r;
  std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr)
    return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p) != nullptr) r.out += buffer;
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// How often `what` occurs in `text`, overlaps included.
inline std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace lab
