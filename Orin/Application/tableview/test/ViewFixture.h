#pragma once

// A document of two small tables whose findings the rows themselves ask for,
// inside a test main window, with the fixture view registered for both.

#include <memory>
#include <string>
#include <vector>

#include "Orin/Application/fixtures/FixtureView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/shell/test/EditorTraceFixture.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/TableManager.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/TableCatalog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"

namespace orin::editor::testing {

using orin::model::RowPtr;
using orin::model::TablePtr;
using orin::model::Value;

enum ItemProperties : int32_t { ITEM_NAME = 0, ITEM_NUMBER = 1, ITEM_PASSWORD = 2 };
// A single table and a kind of named sets, both of item rows.
constexpr int32_t kItems = orin::model::TABLE_NETWORKDESCRIPTION;
constexpr int32_t kItemSets = orin::model::TABLE_INPUTSET;
constexpr int32_t kUnbuilt = orin::model::TABLE_PASSWORD;

// Item rows ask for findings by their names: "bad" a cell finding on the name,
// "twice" two on the name, "table" a table finding; a negative number a row finding.
const orin::model::TableCatalog& ItemCatalog();

class ViewTest : public EditorTraceFixture {
 protected:
  ViewTest();
  ~ViewTest() override;

  // Adds rows named so to the single table (number = position).
  std::vector<RowPtr> addItems(const std::vector<std::string>& names);
  TablePtr addSet(const std::string& name, const std::vector<std::string>& names = {});
  // Opens the table in the fixture view; the view's BaseView.
  std::shared_ptr<BaseView> open(int32_t type = kItems, const std::string& instance = {});
  std::shared_ptr<fixtures::FixtureView> viewOf(int32_t type = kItems, const std::string& instance = {});
  // The grid as lines: "number|cells...|state" for rows 1 to Rows - 1 (hidden ones marked "h").
  std::string dump(BaseView& view);
  int64_t count(const std::string& counter);
  // The trace's messages so far.
  std::vector<std::string> traced();
  void teardown();
  // Closes every window without a question; pending changes are dropped.
  void closeAllForced();
  // Closes every window and empties the single table.
  void resetItems();

  std::shared_ptr<orin::model::Document> doc_;
  std::unique_ptr<fixtures::TestMainWindow> main_;
  TableManager& manager() { return main_->TableManager(); }
  std::vector<fixtures::FixtureView::Column> columns_;
  fixtures::FixtureView::Options options_;
  std::vector<std::shared_ptr<fixtures::FixtureView>> made_;

 private:
  int snapshots_ = 0;
  std::unique_ptr<TableManager::Registration> items_, sets_;
};

}  // namespace orin::editor::testing
