#pragma once

// A view of item rows in the fixture view, edited through the grid's input
// calls as a user would: a name column with a length of 8 and the file-name
// mask, a number column whose list names the numbers, and the secret password
// column. The engine's events and the name field's BeforeEdit are logged in
// order; the view's answers are set by the test.

#include <functional>
#include <string>
#include <vector>

#include "Orin/Application/tableview/test/ViewFixture.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor::testing {

class EditTest : public ViewTest {
 protected:
  EditTest();
  // The views close while the log and the answers still exist.
  ~EditTest() override { teardown(); }

  // Adds the items, opens the view and subscribes to its engine.
  BaseView& openWith(const std::vector<std::string>& names);
  BaseView& view() { return *view_; }
  BaseUserEdit& engine() { return *view_->UserEdit; }
  platform::ui::Grid& grid() { return *view_->FlexGrid; }

  // Types the bytes of text into the grid.
  void type(const std::string& text);
  // A key as the window delivers it: the window's key preview first, then the grid.
  void press(int keyCode, int shift = 0);
  void select(int row, int col) { grid().Select(row, col, row, col); }
  void select(int row1, int col1, int row2, int col2) { grid().Select(row1, col1, row2, col2); }
  // The undo and redo stacks as text ("" when there is no undo manager).
  std::string stacks();
  // "name|number|password|state" per visible row.
  std::string rows();
  // The log without the BeforeEdit lines the command states ask for.
  std::vector<std::string> edits() const;
  bool traceHas(const std::string& part);

  std::vector<std::string> log;
  // The view's answers.
  std::function<bool(int32_t row, int32_t property)> readOnly;
  bool refuseValidation = false;
  bool cancelAfterEdit = false;
  bool cancelInsert = false;
  bool cancelDelete = false;

 private:
  std::shared_ptr<BaseView> view_;
};

}  // namespace orin::editor::testing
