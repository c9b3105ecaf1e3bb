// orin: the configuration editor.
#include <iostream>
#include <string>

#include "Orin/Application/app/ScriptRun.h"
#include "Orin/Application/shell/Startup.h"
#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/mastercontrol/frmSelectVantorSet.h"
#include "Orin/Application/views/panels/frmSelectCPSet.h"
#include "cli/program.h"
#include "platform/ui-qt/UiApplication.h"

int main(int argc, char** argv) {
  const std::string usage =
      "usage: orin [--run FILE [--output DIR]] [--screenshot FILE.png] [--dump]\n"
      "The configuration editor: starts, opens, saves and deletes configuration sets and edits their tables.\n"
      "The installation root is the setting Root of Software\\Tarnwood\\Corvane\\Path in the settings store\n"
      "under CORVANE_ROOT.\n"
      "  --run FILE            carry out a script of user input on the editor, headless (see examples/orin);\n"
      "                        every line that names a cell (select, click, pick R C) counts the grid's rows\n"
      "                        and columns alike, as drawn: row 0 holds the headings and column 0 the row\n"
      "                        numbers, so a table's first row is row 1 (key ENTER moves to the next row);\n"
      "                        click R 0 selects row R whole, and command DELETE then deletes it\n"
      "  --output DIR          where the script's pictures and logs named without a folder go (default: a\n"
      "                        new folder orin-run-* in the temporary folder, named on the output); a\n"
      "                        relative DIR, and every relative path in the script, is taken from the\n"
      "                        folder orin was started in\n"
      "  --screenshot FILE.png draw the main window after start-up into FILE.png and exit\n"
      "  --dump                print the main window's widget tree and exit\n"
      "Exit status: 0 success, 1 failure, 2 usage.\n";
  platform::ui::qt::UiApplication app(argc, argv, usage, {"--run", "--output"});
  const cli::Program program("orin", usage);
  const auto& args = app.arguments();
  std::string script, output;
  bool outputGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--run" && i + 1 < args.size() && script.empty())
      script = args[++i];
    else if (args[i] == "--output" && i + 1 < args.size() && !args[i + 1].empty() && !outputGiven) {
      output = args[++i];
      outputGiven = true;
    } else if (args[i] == "--run" || args[i] == "--output")
      return program.usageError(args[i] + " needs one " + (args[i] == "--run" ? "FILE" : "DIR"));
    else
      return program.usageError("unknown argument " + args[i]);
  }
  if (outputGiven && script.empty())
    return program.usageError("--output goes with --run");
  // The tables whose views are described open in them.
  orin::editor::views::ViewCatalog::Install();
  // F8 runs the control-panel set dialog.
  orin::editor::RegisterControlPanelSetsDialog();
  orin::editor::RegisterVantorSetsDialog();
  if (!script.empty())
    return orin::editor::app::RunScript(program.name(), script, output, std::cout, std::cerr);
  orin::editor::Startup startup;
  orin::editor::frmMain* main = startup.Main();
  if (!main)
    return startup.InstallationFailed() ? cli::kFailure : cli::kSuccess;
  return app.run(*main);
}
