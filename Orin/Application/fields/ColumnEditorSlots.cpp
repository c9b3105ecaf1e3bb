#include "Orin/Application/fields/ColumnEditorSlots.h"

#include <unordered_map>

#include "platform/ui/controls/Grid.h"

namespace orin::editor::ColumnEditorSlots {

namespace {

struct Table {
  std::unordered_map<int64_t, std::shared_ptr<ColumnEditorDialog>> dialogs;
  int64_t last = 0;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

void Put(platform::ui::Grid& oFlexGrid, int32_t nCol, const std::shared_ptr<ColumnEditorDialog>& oDialog) {
  auto& t = table();
  t.dialogs.erase(oFlexGrid.ColData(nCol));
  int64_t number = 0;
  if (oDialog) {
    number = ++t.last;
    t.dialogs.emplace(number, oDialog);
  }
  oFlexGrid.SetColData(nCol, number);
}

std::shared_ptr<ColumnEditorDialog> Get(const platform::ui::Grid& oFlexGrid, int32_t nCol) {
  auto& t = table();
  auto it = t.dialogs.find(oFlexGrid.ColData(nCol));
  return it == t.dialogs.end() ? nullptr : it->second;
}

}  // namespace orin::editor::ColumnEditorSlots
