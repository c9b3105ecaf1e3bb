#include "cli/program.h"

#include <cstdio>
#include <string>
#include <utility>

namespace cli {

Program::Program(std::string name, std::string usage) : name_(std::move(name)), usage_(std::move(usage)) {}

bool Program::answerStandardOption(std::span<char* const> arguments, int* exitCode) const {
  for (const char* argument : arguments) {
    const std::string_view word = argument ? argument : "";
    if (word == "--") {
      break;
    }
    if (word == "--help" || word == "-h") {
      std::fwrite(usage_.data(), 1, usage_.size(), stdout);
      std::fflush(stdout);
      *exitCode = kSuccess;
      return true;
    }
    if (word == "--version") {
      const auto identity = buildIdentity();
      std::printf("%s %.*s\n", name_.c_str(), static_cast<int>(identity.size()), identity.data());
      std::fflush(stdout);
      *exitCode = kSuccess;
      return true;
    }
  }
  return false;
}

void Program::error(std::string_view message) const {
  // Messages quote what the user gave (file contents, arguments): bytes that are not printable
  // text are shown as \xNN, so a damaged file cannot garble or drive the terminal.
  std::string shown;
  shown.reserve(message.size());
  for (const unsigned char c : message) {
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    }
  }
  std::fprintf(stderr, "%s: %s\n", name_.c_str(), shown.c_str());
}

int Program::fail(std::string_view message) const {
  error(message);
  return kFailure;
}

int Program::usageError(std::string_view message) const {
  error(message);
  std::fwrite(usage_.data(), 1, usage_.size(), stderr);
  return kUsage;
}

std::string unknownWordText(std::string_view word) {
  return (word.starts_with('-') ? "unknown option " : "unknown command ") + std::string(word);
}

int Program::unknownWord(std::string_view word) const {
  return usageError(unknownWordText(word));
}

}  // namespace cli
