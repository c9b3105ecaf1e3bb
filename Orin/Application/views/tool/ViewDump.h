#pragma once

// What orin-views prints of an open table view: its headings with widths and
// read-only columns, every grid row with its number, state, cell texts and
// shown texts (hidden rows marked), LastRow, the marked cells with their
// colours and findings, and the dirty state.

#include <iosfwd>
#include <memory>
#include <string>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/TableModel/core/document/Document.h"

namespace orin::editor::views {

void PrintView(std::ostream& out, BaseView& view);
// The marked cells alone.
void PrintMarks(std::ostream& out, BaseView& view);
// The cells the user cannot edit in columns that are not read-only, by row, for
// every row that holds data and the first row after them.
void PrintLocks(std::ostream& out, BaseView& view);
// A table type by its name or number; TABLE_NONE for neither.
int32_t TableTypeOf(const std::string& text);
// Opens the table in the view registered for its type, else in the facts view.
std::shared_ptr<BaseView> OpenView(fixtures::TestMainWindow& main, int32_t type, const std::string& set);

}  // namespace orin::editor::views
