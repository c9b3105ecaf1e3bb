// A row list field over the 2,000 rows of the `large` fixture's table, shown in
// a 2,000-row grid column whose cells hold the rows' Ids; each iteration renames
// one row inside a change bracket, and the bracket's close rebuilds the field's
// sorted list and passes over the column. The baseline does the same work
// plainly in the same run: the same rename in the same bracket, the same list
// string built from the rows (sorted the same way), and every cell text read and
// looked up among the listed Ids. Counters: refreshes_per_s and plain_per_s, and
// ratio, the field's time over the plain time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

#include "Orin/Application/fields/RowListField.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/fixtures/LargeFixture.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"

namespace {

using Clock = std::chrono::steady_clock;
using orin::model::Value;
constexpr int32_t kRows = 2000;

// The list manager's order: the text without ASCII letter case, then byte by byte.
bool textBefore(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int(c); };
  auto less = [&](char x, char y) { return lower(x) < lower(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less))
    return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less))
    return false;
  return a < b;
}

struct Setup {
  Setup() {
    orin::model::fixtures::FixtureOptions options;
    options.rows = kRows;
    document = orin::model::fixtures::Build(*orin::model::fixtures::Find("large"), options);
    table = document->Table(orin::model::fixtures::kLargeTable);
    rows = table->Rows();
    grid.SetRows(static_cast<int>(rows.size()) + 1);
    grid.SetCols(2);
    for (size_t r = 0; r < rows.size(); ++r)
      grid.SetTextMatrix(static_cast<int>(r + 1), 1, std::to_string(rows[r]->Id()));
  }
  void rename(int64_t n) {
    const auto& row = rows[static_cast<size_t>(n % static_cast<int64_t>(rows.size()))];
    document->BeginChanges();
    row->SetValue(orin::model::fixtures::LARGE_PROP_NAME, Value("Renamed " + std::to_string(n)));
    row->Update(orin::model::EVENTSOURCE_APPLICATION);
    document->EndChanges();
  }
  std::shared_ptr<orin::model::Document> document;
  orin::model::TablePtr table;
  std::vector<orin::model::RowPtr> rows;
  platform::ui::Form form{"frmBench"};
  platform::ui::Grid grid{form, "grdBench"};
};

// The plain refresh: the list string and the pass over the cells.
void plainRefresh(Setup& s, std::string& list) {
  std::vector<std::pair<std::string, int32_t>> entries = {{" ", 0}};
  std::unordered_set<int32_t> listed;
  for (const auto& row : s.table->Rows()) {
    if (!row->MeetsCriteria(0))
      continue;
    entries.emplace_back(row->Name(), row->Id());
    listed.insert(row->Id());
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return textBefore(a.first, b.first); });
  list.clear();
  for (const auto& [name, id] : entries) {
    if (!list.empty())
      list += '|';
    list += "#" + std::to_string(id) + ";" + name;
  }
  s.grid.SetColComboList(1, list);
  for (int r = 1; r < s.grid.Rows(); ++r) {
    const int32_t key = orin::model::CLong(Value(s.grid.TextMatrix(r, 1)));
    if (!listed.contains(key))
      s.grid.SetTextMatrix(r, 1, "0");
  }
}

void BM_RowListRefresh(benchmark::State& state) {
  Setup fieldRun, plainRun;
  orin::editor::RowListField field;
  field.SetTable(fieldRun.table);
  field.SetSorted(true);
  field.SetColumn(1);
  field.InitializeColumn(fieldRun.document, fieldRun.grid);
  std::string list;
  double fieldSeconds = 0, plainSeconds = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    fieldRun.rename(n);
    fieldSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    plainRun.rename(n);
    plainRefresh(plainRun, list);
    plainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++n;
  }
  // Both do the same work: the plain list over the field's own rows is the field's list.
  const std::string fieldList = fieldRun.grid.ColComboList(1);
  plainRefresh(fieldRun, list);
  if (fieldList != list)
    state.SkipWithError("the field's list differs from the plain one");
  state.counters["refreshes_per_s"] = static_cast<double>(n) / fieldSeconds;
  state.counters["plain_per_s"] = static_cast<double>(n) / plainSeconds;
  state.counters["ratio"] = fieldSeconds / plainSeconds;
  field.Shutdown();
}
BENCHMARK(BM_RowListRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
