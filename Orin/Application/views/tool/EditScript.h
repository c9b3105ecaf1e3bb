#pragma once

// Input scripts for an open table view: one input a line, mapped onto the UI
// model's input calls as a user would make them.
//
//   select R C [R2 C2]        select a cell or a range
//   type TEXT                 type the text's characters
//   key NAME [+shift] [+ctrl] [+alt]   press a key (ENTER, TAB, DELETE, INSERT,
//                             ESCAPE, BACKSPACE, F1 to F12, UP, DOWN, LEFT, RIGHT,
//                             HOME, END, PAGEUP, PAGEDOWN or a letter); the
//                             window's key preview sees it first
//   click R C [right]         click a cell
//   pick R C TEXT             choose the entry TEXT of the cell's list
//   command NAME              run an editor command by its log name (UNDO, DELETE, ...)
//                             through the table manager
//   answer TEXT ANSWER        answer the next message box holding TEXT (ok, cancel, yes, no)
//   dump                      print the view, its undo and redo stacks
// Blank lines and lines starting with "#" are skipped.

#include <iosfwd>
#include <string>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::editor::views {

// Runs the script against the view; false with a message naming the line for a
// line it cannot carry out.
bool RunEditScript(std::istream& script, BaseView& view, fixtures::TestMainWindow& main, platform::ui::ScriptedUi& ui,
                   std::ostream& out, std::string& error);
// The view as orin-views prints it, then the undo and redo stacks with their items.
void PrintViewAndStacks(std::ostream& out, BaseView& view);

}  // namespace orin::editor::views
