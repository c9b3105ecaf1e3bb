#include "Orin/TableModel/tables/switchers/SwitcherTable.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ContentGeneration.h"
#include "Orin/TableModel/core/tables/DescribedMultiTable.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"

namespace orin::model {
namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Whether two names are equal ignoring letter case, as their Upper forms compare.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::toupper(x) == std::toupper(y);
         });
}

std::string SwitcherTrim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The switcher column of an input or output table takes a switcher row, or none.
Value SwitcherOnly(const Value& given) {
  return RowOfTypeOrNone(given, TABLE_SWITCHER, "a switcher row");
}

// When its switcher is deleted the table leaves the Document, announced under
// the switcher's name, and then lets the switcher go.
void SwitcherDeleted(ReferenceOwner& holder, const Column& column) {
  auto& set = static_cast<DescribedMultiTable&>(holder);
  auto keep = set.shared_from_this();
  if (auto document = set.GetDocument())
    document->DeleteTable(set.TableType(), Value(set.Id()), EVENTSOURCE_TABLEMODEL);
  set.SetProperty(column.id, Value::RowRef());
}

NamedSetDescription Frame() {
  return {
      .properties = {{SWITCHERIO_HIDDEN_SWITCHER,
                      "Switcher",
                      ColumnKind::Row,
                      {},
                      SwitcherOnly,
                      {.onDeleted = OnReferenceDeleted::Custom, .deleted = SwitcherDeleted},
                      {},
                      true}},
      .alwaysUsed = true,
      // The switcher's current name, so a rename shows at once.
      .name =
          [](const DescribedMultiTable& t) {
            auto switcher = t.Property(SWITCHERIO_HIDDEN_SWITCHER).Row();
            return switcher ? switcher->Name() : std::string();
          },
      .copy = {.refuse = [](const DescribedMultiTable&, int32_t) { return std::string("Cannot copy table."); }},
  };
}

}  // namespace

const TableDescription& SwitcherTableDescription() {
  static const TableDescription d{
      .type = TABLE_SWITCHER,
      .tableClass = "SwitcherTable",
      .rowClass = "SwitcherRow",
      .columns = {{SWITCHER_PROP_NAME, "Name", ColumnKind::Text}},
      // No validation of its own.
  };
  return d;
}

// The rows show logical rows and the entry managers' per-level entries.
const TableDescription& SwitcherInputTableDescription() {
  static const TableDescription d{.type = TABLE_SWITCHERINPUT,
                                  .tableClass = "SwitcherInputTable",
                                  .rowClass = "SwitcherInputRow",
                                  .columns = SwitcherInputColumns(),
                                  .steps = SwitcherInputSteps(),
                                  .hooks = SwitcherRowHooks(),
                                  .extra = SwitcherInputExtra(),
                                  .namedSet = Frame()};
  return d;
}

const TableDescription& SwitcherOutputTableDescription() {
  static const TableDescription d{.type = TABLE_SWITCHEROUTPUT,
                                  .tableClass = "SwitcherOutputTable",
                                  .rowClass = "SwitcherOutputRow",
                                  .columns = SwitcherOutputColumns(),
                                  .steps = SwitcherOutputSteps(),
                                  .hooks = SwitcherRowHooks(),
                                  .extra = SwitcherOutputExtra(),
                                  .namedSet = Frame()};
  return d;
}

void SetSwitcher(const TablePtr& table, const RowPtr& switcher) {
  auto set = std::dynamic_pointer_cast<DescribedMultiTable>(table);
  if (!set)
    throw std::runtime_error("Not a switcher input or output table");
  set->SetProperty(SWITCHERIO_HIDDEN_SWITCHER, Value(switcher));
}

RowPtr SwitcherOf(const TablePtr& table) {
  auto set = std::dynamic_pointer_cast<DescribedMultiTable>(table);
  return set ? set->Property(SWITCHERIO_HIDDEN_SWITCHER).Row() : nullptr;
}

RowPtr Switcher(const TablePtr& switchers, std::string& name, bool create) {
  RowPtr result;
  trace::Guard("SwitcherTable", "Property (Get) Switcher", [&] {
    name = SwitcherTrim(name);
    if (name.empty())
      return;
    // The first switcher of that name in table order: by the table's index of names ignoring
    // case, which its edits keep in step, so that a set of many switchers is made in linear time.
    if (auto described = std::dynamic_pointer_cast<DescribedTable>(switchers)) {
      result = described->NamedRowIgnoringCase(name);
    } else {
      switchers->ForEachRow([&](const RowPtr& row) {
        if (!result && SameIgnoringCase(row->Name(), name))
          result = row;
      });
    }
    if (result || !create)
      return;
    auto row = switchers->CreateRow();
    row->SetValue(SWITCHER_PROP_NAME, name);
    switchers->AddRow(row, EVENTSOURCE_TABLEMODEL);
    result = row;
    auto doc = switchers->GetDocument();
    for (int32_t type : {TABLE_SWITCHERINPUT, TABLE_SWITCHEROUTPUT}) {
      auto table = doc->CreateTable(type);
      if (!table)
        throw std::runtime_error("The switcher's tables cannot be made");
      SetSwitcher(table, row);
      doc->AddTable(table, EVENTSOURCE_TABLEMODEL);
    }
  });
  return result;
}

void Cleanup(const TablePtr& switchers) {
  trace::Guard("SwitcherTable", "Sub Cleanup", [&] {
    auto levels = switchers->GetDocument()->Table(TABLE_SWITCHERDESCRIPTION);
    std::unordered_set<std::string> named;
    for (const auto& level : levels->Rows()) named.insert(Upper(ToText(level->GetValue(SWITDESC_PROP_SWITCHER))));
    for (const auto& row : switchers->Rows()) {  // a copy: deletions do not disturb the walk
      if (!named.contains(Upper(row->Name())))
        switchers->DeleteRow(row, EVENTSOURCE_TABLEMODEL);
    }
  });
}

namespace {

// The levels of one switcher-description table by their switcher's name, as row ids in table
// order: read once for every switcher while nothing in any table changes, instead of a walk of
// every level for each switcher. Ids, not rows, so that the index keeps no row alive.
struct LevelIndex {
  const ITable* table = nullptr;
  int32_t tableId = 0;
  uint64_t generation = 0;
  std::unordered_map<std::string, std::vector<int32_t>> byName;

  const std::vector<int32_t>* Find(const ITable& levels, const std::string& name) {
    const uint64_t now = ContentGeneration();
    if (table != &levels || tableId != levels.Id() || generation != now) {
      byName.clear();
      table = nullptr;
      levels.ForEachRow(
          [&](const RowPtr& level) { byName[ToText(level->GetValue(SWITDESC_PROP_SWITCHER))].push_back(level->Id()); });
      table = &levels;
      tableId = levels.Id();
      generation = now;
    }
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : &it->second;
  }
};

}  // namespace

std::vector<RowPtr> Levels(const IRow& switcher) {
  std::vector<RowPtr> levels;
  trace::Guard("Switcher", "Property (Get) Levels", [&] {
    auto table = switcher.GetTable();
    auto doc = table ? table->GetDocument() : nullptr;
    if (!doc)
      throw std::runtime_error("The switcher is in no Document");
    const std::string name = switcher.Name();
    auto descriptions = doc->Table(TABLE_SWITCHERDESCRIPTION);
    thread_local LevelIndex index;
    if (const auto* ids = index.Find(*descriptions, name)) {
      levels.reserve(ids->size());
      for (int32_t id : *ids) levels.push_back(descriptions->GetRow(id));
    }
  });
  return levels;
}

}  // namespace orin::model
