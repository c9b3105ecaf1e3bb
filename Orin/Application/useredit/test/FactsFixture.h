#pragma once

// Views of the object model's fixtures (boards, large, panel-sets) in the facts
// view inside a test main window, with the scripted user interface and the
// editor's trace on: what the clipboard, fill, find, add-rows and level tests
// work on.

#include <memory>
#include <string>
#include <vector>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/shell/test/EditorTraceFixture.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/TableManager.h"
#include "Orin/TableModel/core/document/Document.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor::testing {

class FactsTest : public EditorTraceFixture {
 protected:
  FactsTest();
  ~FactsTest() override;

  // Builds the fixture's document and hands it to the main window's manager.
  void load(const std::string& fixture);
  // Opens the table (the set of that name for a kind of named sets) in the facts view.
  std::shared_ptr<BaseView> open(int32_t type, const std::string& set = {});
  TableManager& manager() { return main_->TableManager(); }
  static platform::ui::Grid& grid(BaseView& view) { return *view.FlexGrid; }
  // Rows first to last (LastRow when 0) of the grid, the cells' shown texts parted by "|".
  static std::string cells(BaseView& view, int first = 1, int last = 0);
  // Runs an editing command on the view's engine.
  static bool command(BaseView& view, UserCommand c);
  bool traceHas(const std::string& part);

  std::shared_ptr<orin::model::Document> doc_;
  std::unique_ptr<fixtures::TestMainWindow> main_;

 private:
  std::vector<std::unique_ptr<TableManager::Registration>> registrations_;
  int snapshots_ = 0;
};

}  // namespace orin::editor::testing
