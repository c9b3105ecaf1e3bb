#pragma once

// orin --run FILE: starts the editor on the headless UI model and carries out
// a script of user input, one line at a time, as the renderer's input calls
// would. Message boxes, dialogs and forms are answered by the script; anything
// it did not expect, and a line that cannot be done as written (a cell the grid
// does not have), fails the run at that line: the lines after it are not carried
// out, so nothing after it is applied or saved. A demonstration and acceptance
// driver: it adds no behaviour of its own.
//
// The table-view lines of orin-views --script (select, type, key, click, pick,
// command, answer, dump) go to the active table view. The shell's lines:
//   menu CAPTION...          choose a menu item by its captions without "&"
//                            (quote a caption holding blanks: menu File "Save As...")
//   form-click CONTROL       on the next modal form: press the button (ends that form's lines)
//   form-select CONTROL TEXT on the next modal form: choose TEXT in a list, or type it into a box
//   file PATH                the answer of the next file dialog
//   advance MS               moves the UI loop's clock on
//   shot FILE                draws the main window into a PNG file
//   quit                     closes the main window as File, Exit does
// A file a line writes (shot, form-shot, window-text, window-shot) named without a folder
// goes into the run's output folder: the one given, or else a folder of the run's own made
// in the temporary folder when the first such file is written; each file written is named
// on the output.

#include <iosfwd>
#include <string>

namespace orin::editor::app {

// The exit code: 0 when the script ran as written, 1 when the file cannot be read,
// a line failed or something unexpected was asked.
int RunScript(const std::string& programName, const std::string& file, const std::string& outputFolder,
              std::ostream& out, std::ostream& err);

}  // namespace orin::editor::app
