#pragma once

// Input scripts for an open table view: one input a line (the forms are those
// of fixtures/EditScriptLine.h), carried out through the UI model's input calls
// as a user would make them.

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
