// Prints a trace file: one line per message with its time, component, kind and
// text, and the call stack it was made in.
#include <iostream>

#include "Orin/Logger/Application.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: orin-trace-print FILE.nci\n";
    return 2;
  }
  auto log = orin::logger::Application::OpenLog(argv[1]);
  if (!log) {
    std::cerr << argv[1] << ": not a readable trace file\n";
    return 1;
  }
  std::cout << "trace " << log->Name() << ", " << log->Count() << " messages\n";
  for (const auto& message : *log) {
    std::cout << message->Time() << "  " << message->Component() << "  [" << message->Icon() << "]  " << message->Text()
              << '\n';
    const auto& stack = message->GetCallStack();
    for (int i = 1; i <= stack.Count(); ++i) std::cout << "      in " << stack.Item(i) << '\n';
  }
  return 0;
}
