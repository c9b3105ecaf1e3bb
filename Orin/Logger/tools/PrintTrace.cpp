// orin-trace-print: prints a trace file: one line per message with its time, component, kind
// and text, and the call stack it was made in.
#include <iostream>
#include <string>

#include "Orin/Logger/Application.h"
#include "cli/program.h"

int main(int argc, char** argv) {
  const cli::Program program("orin-trace-print",
                             "usage: orin-trace-print FILE.nci\n"
                             "Prints a trace file: one line per message with its time, component, kind and\n"
                             "text, then the call stack it was made in.\n"
                             "Exit code: 0 printed, 1 not a readable trace file, 2 usage.\n");
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code)) return code;
  if (argc != 2) return program.usageError(argc < 2 ? "no FILE" : "one FILE only");
  if (argv[1][0] == '-') return program.usageError(std::string("unknown option ") + argv[1]);
  auto log = orin::logger::Application::OpenLog(argv[1]);
  if (!log) return program.fail(std::string(argv[1]) + ": not a readable trace file");
  std::cout << "trace " << log->Name() << ", " << log->Count() << " messages\n";
  for (const auto& message : *log) {
    std::cout << message->Time() << "  " << message->Component() << "  [" << message->Icon() << "]  " << message->Text()
              << '\n';
    const auto& stack = message->GetCallStack();
    for (int i = 1; i <= stack.Count(); ++i) std::cout << "      in " << stack.Item(i) << '\n';
  }
  return 0;
}
