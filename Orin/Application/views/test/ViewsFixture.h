#pragma once

// The described views inside a test main window, on a fixture of the object
// model, with the scripted user interface and the editor's trace on: the user's
// input goes through the grid's input calls.

#include <memory>
#include <string>
#include <vector>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/shell/test/EditorTraceFixture.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/views/DescribedView.h"
#include "Orin/TableModel/core/document/Document.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/ListBox.h"

namespace orin::editor::testing {

class ViewsTest : public EditorTraceFixture {
 protected:
  ViewsTest();
  ~ViewsTest() override;

  void load(const std::string& fixture);
  // Opens the table in its registered view; none when it did not open.
  std::shared_ptr<BaseView> open(int32_t type, const std::string& set = {});
  views::DescribedView* described(int32_t type, const std::string& set = {});
  TableManager& manager() { return main_->TableManager(); }
  // Types text into cell (row, col) and ends the edit with Enter.
  static void edit(BaseView& view, int row, int col, const std::string& text);
  // A key as the window delivers it.
  static void press(BaseView& view, int keyCode);
  // Chooses the list entry shown as text in cell (row, col); false when there is none.
  static bool pick(BaseView& view, int row, int col, const std::string& text);
  // Whether the user can open cell (row, col) for editing.
  static bool editable(BaseView& view, int row, int col);
  static std::string shown(BaseView& view, int row, int col);
  static bool command(BaseView& view, UserCommand c);
  // The help the view gives for the selection of cell (row, col).
  static std::string help(BaseView& view, int32_t propertyId);
  // A dialog's list entry clicked by its name, or a drop-down box's entry chosen by its text.
  static void choose(platform::ui::ListBox& l, const std::string& name);
  static void chooseBox(platform::ui::ComboBox& c, const std::string& text);
  std::vector<std::string> traced();
  int traceCount(const std::string& part);
  // The call stack (innermost first) of the first traced message holding part.
  std::vector<std::string> stackOf(const std::string& part);

  std::shared_ptr<orin::model::Document> doc_;
  std::unique_ptr<fixtures::TestMainWindow> main_;

 private:
  int snapshots_ = 0;
};

}  // namespace orin::editor::testing
