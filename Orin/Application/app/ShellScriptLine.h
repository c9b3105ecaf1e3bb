#pragma once

// One line of an orin --run script that speaks to the editor's shell (the lines
// for the active table view are those of fixtures/EditScriptLine.h):
//
//   menu CAPTION...          a menu item by its captions without "&"; a caption
//                            holding blanks is written in double quotes
//   form-click CONTROL       press a button of the next modal form
//   form-select CONTROL TEXT choose TEXT in a list or drop-down list of the next modal form, or
//                            type it into a box; an option button is chosen with form-click
//   form-shot FILE           draw the next modal form, as it is then, into a PNG file
//   file PATH                the answer of the next file dialog
//   advance MS               move the UI loop's clock on (0 to 86400000 ms)
//   shot FILE                draw the main window into a PNG file
//   press KEY                press a key on the main window: F1 to F12, Enter, Escape, a letter or a digit
//   window-text FORM FILE    write the log of the open run window (frmCompile, frmRuzAda) as text
//   window-shot FORM FILE    draw the open run window into a PNG file
//   quit                     close the main window as File, Exit does
// A relative FILE or PATH is taken from the folder the run started in.
// Blank lines and lines starting with "#" are no input.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orin::editor::app {

struct ShellStep {
  // View: no shell verb; the line is one for the active table view.
  enum Verb {
    None,
    Menu,
    FormClick,
    FormSelect,
    File,
    Advance,
    Shot,
    Quit,
    View,
    Press,
    WindowText,
    WindowShot,
    FormShot
  } verb = None;
  std::vector<std::string> args;  // the words after the verb
  std::int64_t ms = 0;            // advance
  int key = 0;                    // press: the key code
};

// The words of a line; a double-quoted word may hold blanks (an unclosed quote runs to the end).
std::vector<std::string> Words(const std::string& line);
// The shell's own line words, "advance, press, menu, ...", as an unknown line is refused with.
extern const char* const kShellVerbs;
// The step of one line; none, with the reason in error, for a shell verb with wrong arguments.
std::optional<ShellStep> ParseShellLine(const std::string& line, std::string& error);

}  // namespace orin::editor::app
