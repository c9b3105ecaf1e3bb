// orin-views: tries the configuration editor's columns and views on the object
// model's fixtures, from the command line.
#include <string>

#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/tool/Commands.h"
#include "cli/program.h"

int main(int argc, char** argv) {
  using namespace orin::editor::views;
  const std::string usage = std::string("usage: orin-views COMMAND [ARGUMENTS]\n") +
                            "Tries the configuration editor's columns and views on the object model's fixtures.\n" +
                            kFieldsUsage + kDumpUsage + kListUsage + kDescribeUsage + kScenarioUsage +
                            "Exit status: 0 success, 1 failure, 2 usage.\n";
  const cli::Program program("orin-views", usage);
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code))
    return code;
  if (argc < 2)
    return program.usageError("a command is wanted");
  // The described views open their tables from now on.
  orin::editor::views::ViewCatalog::Install();
  const std::string command = argv[1];
  if (command == "fields")
    return FieldsCommand(program, argc, argv);
  if (command == "dump")
    return DumpCommand(program, argc, argv);
  if (command == "list")
    return ListCommand(program, argc, argv);
  if (command == "describe")
    return DescribeCommand(program, argc, argv);
  if (command == "scenario")
    return ScenarioCommand(program, argc, argv);
  return program.unknownWord(command);
}
