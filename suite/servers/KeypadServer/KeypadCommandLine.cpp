#include "suite/servers/KeypadServer/KeypadCommandLine.h"

#include <strings.h>

#include <iostream>

#include "cli/program.h"

namespace suite::keypad {

using platform::com::ServerCommand;

namespace {

const cli::Program program("keypadserver",
                           "usage: keypadserver [-RegServer | -UnregServer | -Embedding]\n"
                           "  -RegServer    write the keypad server's classes to the class table and end\n"
                           "  -UnregServer  remove them and end\n"
                           "  -Embedding    serve, started by a client; ends when no client uses it\n"
                           "The switch must end the command line; '/' may stand for '-', any letter case.\n"
                           "Without switches the server serves until SIGTERM.\n");

bool same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

ServerCommand KeypadCommandLine(const std::vector<std::string>& args) {
  ServerCommand command;
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  int code = 0;
  if (program.answerStandardOption(std::span<char* const>(argv.data(), argv.size()), &code)) {
    command.exitCode = code;
    return command;
  }
  for (const auto& a : args)
    if (a.rfind("--", 0) == 0) {
      command.exitCode = program.usageError("unknown option " + a);
      return command;
    }
  std::string line;
  for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '-' && line[i] != '/')
      continue;
    std::string_view rest(line.data() + i + 1, line.size() - i - 1);
    if (same(rest, "UnregServer")) {
      command.registration.push_back(ServerCommand::Step::Unregister);
      return command;
    }
    if (same(rest, "RegServer")) {
      command.registration.push_back(ServerCommand::Step::Register);
      return command;
    }
  }
  for (const auto& a : args) {
    std::string_view word = a;
    if (!word.empty() && (word[0] == '-' || word[0] == '/'))
      word.remove_prefix(1);
    if (same(word, "Embedding") || same(word, "Automation"))
      command.embedding = true;
  }
  return command;
}

}  // namespace suite::keypad
