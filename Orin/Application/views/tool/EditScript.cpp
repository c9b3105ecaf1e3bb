#include "Orin/Application/views/tool/EditScript.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "Orin/Application/fixtures/EditScriptLine.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/tool/ViewDump.h"
#include "platform/ui/Keys.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor::views {

void PrintViewAndStacks(std::ostream& out, BaseView& view) {
  PrintView(out, view);
  auto* undo = view.UserEdit ? view.UserEdit->UndoMan() : nullptr;
  const std::string stacks = undo ? undo->Describe() : std::string();
  out << "undo and redo stacks:" << (stacks.empty() ? " none\n" : "\n" + stacks);
}

bool RunEditScript(std::istream& script, BaseView& view, fixtures::TestMainWindow& main, platform::ui::ScriptedUi& ui,
                   std::ostream& out, std::string& error) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    std::string why;
    const auto step = fixtures::ParseScriptLine(line, why);
    if (step && step->verb == fixtures::ScriptStep::None)
      continue;
    if (step && (!view.FlexGrid || !view.Form))
      why = "the view is closed";
    if (!step || !view.FlexGrid || !view.Form) {
      error = "line " + std::to_string(number) + ": " + why + ": " + line;
      return false;
    }
    auto& g = *view.FlexGrid;
    const auto& cells = step->cells;
    switch (step->verb) {
      case fixtures::ScriptStep::Select:
        g.Select(cells[0], cells[1], cells.size() == 4 ? cells[2] : cells[0], cells.size() == 4 ? cells[3] : cells[1]);
        break;
      case fixtures::ScriptStep::Type:
        for (unsigned char c : step->text) g.typeKey(c);
        break;
      case fixtures::ScriptStep::Key:
        // The window's key preview sees the key first, as it does on screen.
        if (!view.Form->pressKey(step->key, step->shift))
          g.pressKey(step->key, step->shift);
        break;
      case fixtures::ScriptStep::Click:
        g.clickCell(cells[0], cells[1], 0, step->right ? platform::ui::buttons::Right : platform::ui::buttons::Left);
        break;
      case fixtures::ScriptStep::Pick: {
        g.Select(cells[0], cells[1], cells[0], cells[1]);
        const auto entries = g.listEntries(cells[1]);
        const int picked = fixtures::PickedEntry(entries, step->text);
        if (picked < 0) {
          error = "line " + std::to_string(number) + ": no list entry \"" + step->text + "\"" +
                  fixtures::PickChoices(entries) + ": " + line;
          return false;
        }
        g.pickListItem(picked);
        break;
      }
      case fixtures::ScriptStep::Command:
        main.TableManager().DoCommand(step->command);
        break;
      case fixtures::ScriptStep::Answer:
        ui.expectMessageBox(step->text, step->answer);
        break;
      case fixtures::ScriptStep::Dump:
        PrintViewAndStacks(out, view);
        break;
      case fixtures::ScriptStep::None:
        break;
    }
  }
  return true;
}

}  // namespace orin::editor::views
