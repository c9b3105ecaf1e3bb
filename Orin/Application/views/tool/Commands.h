#pragma once

// The commands of orin-views, one source file each. A command takes the whole
// command line (argv[1] is its name) and returns the program's exit code.

#include "cli/program.h"

namespace orin::editor::views {

// "fields": a table's rows in a bare grid through the fields of its column facts.
extern const char* const kFieldsUsage;
int FieldsCommand(const cli::Program& program, int argc, char** argv);

// "dump": a table opened in its view inside a main window, printed.
extern const char* const kDumpUsage;
int DumpCommand(const cli::Program& program, int argc, char** argv);
// "list": the table types and their view classes; "describe": one described view.
extern const char* const kListUsage;
extern const char* const kDescribeUsage;
int ListCommand(const cli::Program& program, int argc, char** argv);
int DescribeCommand(const cli::Program& program, int argc, char** argv);
// "scenario": the table-view framework's demonstrations.
extern const char* const kScenarioUsage;
int ScenarioCommand(const cli::Program& program, int argc, char** argv);
// The toolbox scenarios: paste, find and levels.
int PasteScenario();
int FindScenario();
int LevelsScenario();

}  // namespace orin::editor::views
