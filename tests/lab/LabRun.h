// What the lab tests share: a shell command run to its end with its output, and a file read whole.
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

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace lab
