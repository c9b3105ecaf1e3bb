#include "Orin/Application/tableview/test/ViewFixture.h"

#include <sstream>

#include "Orin/Application/tableview/frmView.h"

#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::editor::testing {

using namespace orin::model;

namespace {

void ItemFindings(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  for (const auto& row : table->Rows()) {
    const auto name = row->GetValue(ITEM_NAME);
    const std::string text = name.IsText() ? name.Text() : std::string();
    if (text == "bad")
      findings.push_back(CreateErrorInfo("Bad name", table, row, ITEM_NAME, ERROR_TYPE_CUSTOM));
    if (text == "twice") {
      findings.push_back(CreateErrorInfo("First of two", table, row, ITEM_NAME, static_cast<ErrorTypes>(1)));
      findings.push_back(CreateErrorInfo("Second of two", table, row, ITEM_NAME, static_cast<ErrorTypes>(2)));
    }
    if (text == "table")
      findings.push_back(CreateErrorInfo("Table finding", table));
    const auto number = row->GetValue(ITEM_NUMBER);
    if (number.IsNumber() && ToLong(number) < 0)
      findings.push_back(CreateErrorInfo("Negative number", table, row));
  }
}

TableDescription ItemDescription(TableTypes type, std::string_view tableClass, bool named) {
  TableDescription d{
      .type = type,
      .tableClass = tableClass,
      .rowClass = "ItemRow",
      .columns = {{ITEM_NAME, "Name", ColumnKind::Text},
                  {ITEM_NUMBER, "Number", ColumnKind::Long},
                  {ITEM_PASSWORD, "Password", ColumnKind::Text, {}, nullptr, {}, {}, false, {.secret = true}}},
      .steps = {{"Findings", ItemFindings}},
  };
  if (named)
    d.namedSet = NamedSetDescription{.properties = {{0, "Name", ColumnKind::Text}}};
  return d;
}

}  // namespace

const TableCatalog& ItemCatalog() {
  static const TableDescription items = ItemDescription(static_cast<TableTypes>(kItems), "ItemTable", false);
  static const TableDescription sets = ItemDescription(static_cast<TableTypes>(kItemSets), "ItemSetTable", true);
  static const TableCatalog catalog = [] {
    TableCatalog c;
    c.Add(items);
    c.Add(sets);
    return c;
  }();
  return catalog;
}

ViewTest::ViewTest() {
  startTrace("&H7FFFFFFF");
  doc_ = Document::Create(ItemCatalog());
  main_ = std::make_unique<fixtures::TestMainWindow>();
  main_->Show();
  manager().SetDocument(doc_);
  columns_ = {{"Name", ITEM_NAME, fixtures::StringColumn(20), 12},
              {"Number", ITEM_NUMBER, fixtures::NumberColumn(), 8}};
  auto factory = [this](int32_t type) {
    return [this, type]() -> TableViewPtr {
      auto view = std::make_shared<fixtures::FixtureView>(type, columns_, options_);
      made_.push_back(view);
      return view;
    };
  };
  items_ = std::make_unique<TableManager::Registration>(kItems, factory(kItems));
  sets_ = std::make_unique<TableManager::Registration>(kItemSets, factory(kItemSets));
}

ViewTest::~ViewTest() {
  teardown();
}

void ViewTest::teardown() {
  if (main_) {
    bool cancel = false;
    manager().CloseAll(cancel);
  }
  made_.clear();
  main_.reset();
  items_.reset();
  sets_.reset();
  if (doc_) {
    int16_t shut = 0;
    doc_->Shutdown(shut);
    doc_.reset();
  }
}

void ViewTest::closeAllForced() {
  main_->CloseAllViews();
}

void ViewTest::resetItems() {
  closeAllForced();
  auto table = doc_->Table(kItems);
  for (const auto& row : table->Rows()) table->DeleteRow(row, EVENTSOURCE_APPLICATION);
}

std::vector<std::string> ViewTest::traced() {
  const auto file = root_.path() / ("snapshot" + std::to_string(++snapshots_) + ".nci");
  filter_->SaveAs(file);
  std::vector<std::string> texts;
  if (auto log = orin::logger::Application::OpenLog(file))
    for (const auto& m : *log) texts.push_back(m->Text());
  return texts;
}

std::vector<RowPtr> ViewTest::addItems(const std::vector<std::string>& names) {
  std::vector<RowPtr> rows;
  auto table = doc_->Table(kItems);
  for (const auto& name : names)
    rows.push_back(orin::model::fixtures::AddRow(table, {{ITEM_NAME, name}, {ITEM_NUMBER, Value(table->Count() + 1)}}));
  return rows;
}

TablePtr ViewTest::addSet(const std::string& name, const std::vector<std::string>& names) {
  auto set = doc_->CreateTable(kItemSets);
  set->SetValue(0, name);
  doc_->AddTable(set, EVENTSOURCE_APPLICATION);
  for (const auto& n : names)
    orin::model::fixtures::AddRow(set, {{ITEM_NAME, n}, {ITEM_NUMBER, Value(set->Count() + 1)}});
  return set;
}

std::shared_ptr<fixtures::FixtureView> ViewTest::viewOf(int32_t type, const std::string& instance) {
  for (const auto& [key, view] : manager().TableViews())
    if (key == TableManager::KeyOf(type, instance))
      return std::dynamic_pointer_cast<fixtures::FixtureView>(view);
  return nullptr;
}

std::shared_ptr<BaseView> ViewTest::open(int32_t type, const std::string& instance) {
  manager().Display(type, instance);
  auto view = viewOf(type, instance);
  return view ? view->BaseView() : nullptr;
}

std::string ViewTest::dump(BaseView& view) {
  std::ostringstream out;
  auto& g = *view.FlexGrid;
  for (int r = 1; r < g.Rows(); ++r) {
    out << (g.RowHidden(r) ? "h" : g.TextMatrix(r, 0));
    for (int c = 1; c < g.Cols(); ++c) out << "|" << g.TextMatrix(r, c);
    auto* record = view.GetRowData(r);
    out << "|" << (record ? std::to_string(record->RowState()) : std::string("-")) << "\n";
  }
  return out.str();
}

int64_t ViewTest::count(const std::string& counter) {
  return TraceFilter().Count(counter);
}

}  // namespace orin::editor::testing
