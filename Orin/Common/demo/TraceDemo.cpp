// A small traced run: two components of one process trace into the shared
// trace "Orin", which is written when the last of them ends. The switches come
// from the settings store (see corvane-settings).
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <variant>

#include "Orin/Common/LogFilter.h"
#include "Orin/Common/Procedure.h"
#include "Orin/Common/RegistryAccess.h"
#include "cli/program.h"

using orin::common::arg;
using orin::common::LogFilter;
using orin::common::Procedure;
using orin::common::Secret;

namespace {

// Whether the switch is stored as a number, which the trace filter reads as its bytes
// (a number 1 is the character with code 1, not the text 1).
bool storedAsNumber(const std::string& name) {
  try {
    const auto key =
        orin::common::RegistryAccess::OpenKey(platform::registry::Hive::LocalMachine, LogFilter::kLoggingKey);
    const auto value = key.value(name);
    return value && std::holds_alternative<std::uint32_t>(*value);
  } catch (const std::exception&) {
    return false;
  }
}

int countRows(LogFilter& model, const std::string& table) {
  Procedure proc(model, "Document", "Function CountRows", arg("sTable", table));
  return proc.guarded(
      [&] {
        model.IncrementCount("Row");
        model.IncrementCount("Row");
        model.CheckCount("Row", 3, "Rows counted differ from the table");
        return 2;
      },
      0);
}

bool login(LogFilter& app, const std::string& user, const std::string& password) {
  Procedure proc(app, "modSecurity", "Function Login", arg("sUser", user), arg("sPassword", Secret(password)));
  return proc.guarded(
      [&] {
        app.AddMessage("Operator " + user + " logged in", orin::logger::Icon_UserFeedback);
        return !password.empty();
      },
      false);
}

}  // namespace

int main(int argc, char** argv) {
  const cli::Program program("orin-trace-demo",
                             "usage: orin-trace-demo\n"
                             "A small traced run: two components of one process trace into the shared trace\n"
                             "\"Orin\", written to the LogFiles folder when the last of them ends and\n"
                             "AutoCreateLogFile is 1. The switches come from the settings store (corvane-settings);\n"
                             "the run says whether tracing is on and names the file the trace went to.\n"
                             "Exit code: 0 done, 1 the trace file could not be written, 2 usage.\n");
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code)) return code;
  if (argc > 1) return program.usageError(std::string("no arguments are taken: ") + argv[1]);
  auto application = std::make_unique<LogFilter>("Application");
  const std::filesystem::path file = application->traceFile();
  if (!application->loggingOn()) {
    if (storedAsNumber("EnableLogging"))
      std::cout << "EnableLogging is stored as a number, which counts as off: a switch is on only as the text 1.\n";
    std::cout << "Tracing is off. Turn it on with:\n"
                 "  corvane-settings set 'HKLM\\Software\\Tarnwood\\Orin\\1.0\\Logging' EnableLogging 1\n";
  } else if (file.empty()) {
    if (storedAsNumber("AutoCreateLogFile"))
      std::cout << "AutoCreateLogFile is stored as a number, which counts as off: a switch is on only as the text 1.\n";
    std::cout << "Tracing is on, into memory only: AutoCreateLogFile is not 1, so no file is written. Set it with:\n"
                 "  corvane-settings set 'HKLM\\Software\\Tarnwood\\Orin\\1.0\\Logging' AutoCreateLogFile 1\n";
  } else {
    std::cout << "Tracing into " << file.string() << "\n";
  }
  {
    LogFilter model("TableModel");
    Procedure proc(*application, "frmMain", "Sub Form_Load");
    login(*application, "operator", "secret-word");
    model.StartTimer("load");
    std::cout << "rows: " << countRows(model, "SwitcherInput") << '\n';
    model.StopTimer("load", "Set loaded");
    model.Assert(false, "index in range");
  }
  // The last user lets go: the trace is written now.
  application.reset();
  if (file.empty()) {
    std::cout << "done; no trace file was written\n";
    return 0;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    return program.fail("the trace could not be written to " + file.string());
  std::cout << "done; the trace is in " << file.string() << " (open it with traceviewer or orin-trace-print)\n";
  return 0;
}
