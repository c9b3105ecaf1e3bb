// journalserver: the log server, writing the status servers' events into the event-log
// database.
#include <cstdlib>
#include <iostream>

#include "cli/program.h"
#include "suite/lib/common/CFactory.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/JournalServer/LogCmpnt.h"
#include "suite/servers/JournalServer/LogState.h"

namespace {

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// The standard command line, with "Automation" serving as "Embedding" does, the version as
// every program gives it, and the settings loaded before the classes are served.
platform::com::ServerCommand CommandLine(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--version") {
      std::cout << "journalserver " << cli::buildIdentity() << "\n";
      platform::com::ServerCommand done;
      done.exitCode = 0;
      return done;
    }
  auto command = platform::com::standardCommandLine(args);
  if (command.exitCode || !command.registration.empty())
    return command;
  for (const auto& a : args)
    if (a.size() > 1 && (a[0] == '-' || a[0] == '/') && SameText(std::string_view(a).substr(1), "Automation"))
      command.embedding = true;
  if (const char* stopped = std::getenv(suite::journal::kClockVariable); stopped && *stopped) {
    const auto at = suite::journal::ParseUtc(stopped);
    if (!at) {
      std::cerr << "journalserver: " << suite::journal::kClockVariable
                << " is not a UTC time like 2014-03-05T07:15:03Z: \"" << stopped << "\"\n";
      command.exitCode = 2;
      return command;
    }
    suite::journal::LogState::Get().clock = [at = *at] { return at; };
  }
  try {
    suite::journal::LogState::Get().Load();
  } catch (const std::exception& e) {
    std::cerr << "journalserver: could not load the log settings: " << e.what() << "\n";
    command.exitCode = 1;
  }
  return command;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description =
      CFactory::Describe("Corvane Log Server",
                         {ConsoleFactory(suite::ids::kLogConsole.capitals(), "TKSConsoleComponent:JournalServer",
                                         "TKSConsoleComponent.JournalServer.1", "TKSConsoleComponent.JournalServer"),
                          Factory<suite::journal::LogCmpnt>({suite::ids::kLogServer.capitals(),
                                                             "Corvane Log Server",
                                                             "Corvane.Log.Server.1",
                                                             "Corvane.Log.Server",
                                                             {},
                                                             false},
                                                            [] { return kj::heap<suite::journal::LogCmpnt>(); })},
                         CommandLine);
  // An open database is closed, without its end stamp, when the server ends.
  description.onServing = [] {
    return std::shared_ptr<void>(nullptr, [](void*) { suite::journal::LogState::Get().Exit(); });
  };
  return platform::com::ServerMain(argc, argv, description);
}
