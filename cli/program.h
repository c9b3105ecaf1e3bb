#pragma once
// The command-line conventions every program of the system follows:
//   --help / -h   usage on standard output, exit 0
//   --version     the program's name and the build identity, exit 0
//   errors        on standard error, prefixed with the program's name
//   exit codes    0 success, 1 failure, 2 usage

#include <span>
#include <string>
#include <string_view>

namespace cli {

enum ExitCode : int { kSuccess = 0, kFailure = 1, kUsage = 2 };

// "VERSION (commit HASH)", fixed when the build was configured ("unknown" without git).
std::string_view buildIdentity();

// What a word no command takes is: "unknown option --x" for a word that begins with "-",
// "unknown command x" for any other.
std::string unknownWordText(std::string_view word);

// One program's name and usage text. Thread-safe: it only writes to the standard streams.
class Program {
 public:
  // `usage` is the whole help text, ending in a newline.
  Program(std::string name, std::string usage);

  const std::string& name() const { return name_; }
  const std::string& usage() const { return usage_; }

  // Answers --help, -h and --version wherever they stand among the arguments (up to a
  // "--"). True when one was answered: the program then exits with *exitCode (0).
  bool answerStandardOption(std::span<char* const> arguments, int* exitCode) const;
  bool answerStandardOption(int argc, char** argv, int* exitCode) const {
    return answerStandardOption(std::span<char* const>(argv + 1, argc > 0 ? argc - 1 : 0), exitCode);
  }

  // "NAME: message" on standard error.
  void error(std::string_view message) const;
  // error(message) and returns kFailure.
  int fail(std::string_view message) const;
  // error(message), then the usage, both on standard error; returns kUsage.
  int usageError(std::string_view message) const;
  // usageError(unknownWordText(word)).
  int unknownWord(std::string_view word) const;

 private:
  std::string name_;
  std::string usage_;
};

}  // namespace cli
