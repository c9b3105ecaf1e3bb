#pragma once

// What makes one table type: its columns, references, criteria, rules and the
// few hooks for behaviour that is truly its own. The generic engine
// (DescribedTable, DescribedRow) does everything else: row storage and order,
// identity, Document events, value conversion, reference following, validation.
//
// Describing a new table (tables/<family>/<Name>Table.cpp):
//
//   enum ExampleRowProperties { EXAMPLE_PROP_NAME = 0, EXAMPLE_PROP_LEVEL = 1, EXAMPLE_PROP_GROUP = 2 };
//   enum ExampleRowCriteria { EXAMPLE_CRIT_NONE = 0, EXAMPLE_CRIT_TOP = 1 };
//
//   const TableDescription& ExampleTableDescription() {
//     static const TableDescription d{
//         .type = TABLE_EXCLUSION,
//         .tableClass = "ExclusionTable",
//         .rowClass = "ExclusionRow",
//         .columns = {
//             {EXAMPLE_PROP_NAME, "Name", ColumnKind::Text},
//             {EXAMPLE_PROP_LEVEL, "Level", ColumnKind::Integer, int16_t{1}},
//             // refers to a row of another table; cleared when that row goes
//             {EXAMPLE_PROP_GROUP, "Group", ColumnKind::Row, {}, nullptr,
//              {.onDeleted = OnReferenceDeleted::Clear}},
//         },
//         .criteria = {{EXAMPLE_CRIT_TOP, [](const DescribedRow& r) { return r.Integer(EXAMPLE_PROP_LEVEL) == 99; }}},
//         .rules = {/* made by the rule factories, run in this order */},
//     };
//     return d;
//   }
//
// and one line in tables/TableCatalog.cpp: `catalog.Add(ExampleTableDescription());`.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "Orin/TableModel/core/ErrorInfo.h"
#include "Orin/TableModel/core/TableTypes.h"
#include "Orin/TableModel/core/Value.h"

namespace orin::model {

class DescribedRow;
class DescribedTable;
class ITable;

// The type a column stores; an assigned value is converted to it (a failed
// conversion leaves the cell as it was).
enum class ColumnKind {
  Text,     // any value in its text form (a number becomes its decimal text)
  Integer,  // 16-bit signed, halves rounded to even
  Long,     // 32-bit signed, halves rounded to even
  Double,
  Boolean,
  Row,      // a reference to a row of another table, or none
  Table,    // a reference to a table (a named set), or none
  Variant,  // stored as given
};

// What a referring row does when the row (or table) it refers to is deleted.
enum class OnReferenceDeleted {
  Clear,             // drop the reference silently
  ClearAndAnnounce,  // drop it and announce the row as changed
  DeleteSelf,        // delete the referring row from its table
};

// What a referring row does when the row it refers to announces a change.
enum class OnReferenceChanged {
  Ignore,
  Announce,  // announce the referring row as changed too
};

struct ReferencePolicy {
  OnReferenceDeleted onDeleted = OnReferenceDeleted::Clear;
  OnReferenceChanged onChanged = OnReferenceChanged::Ignore;
  // Answer "in use" when the referenced row or set asks whether anything refers to it.
  bool claimsInUse = false;
};

// Turns an assigned value into the one to store (before the kind's conversion);
// throws ConversionError to refuse it.
using Normaliser = std::function<Value(const Value&)>;

struct Column {
  int32_t id;  // the property id of the row class's property enumeration
  std::string_view name;
  ColumnKind kind;
  Value initial = {};  // value of a new row; Empty means the kind's own empty value
  Normaliser normalise = nullptr;
  ReferencePolicy reference = {};
};

struct Criterion {
  int32_t id;
  std::function<bool(const DescribedRow&)> test;
};

// One validation rule: appends its findings, in row order, and changes nothing.
using Rule = std::function<void(const std::shared_ptr<ITable>& table, std::vector<ErrorInfo>& findings)>;

// Behaviour that only some tables have. Every hook is optional.
struct RowHooks {
  // The row's display name; default: the first column's text form.
  std::function<std::string(const DescribedRow&)> name = nullptr;
  // After the row is in its table, before the Document announces it.
  std::function<void(DescribedRow&)> onAdd = nullptr;
  // Dependent edits before the row announces its change.
  std::function<void(DescribedRow&, EventSources)> beforeUpdate = nullptr;
  // After the row has told its referrers and dropped its table link.
  std::function<void(DescribedRow&)> afterDelete = nullptr;
};

// The named-set part of the multi-table kinds. Table property 0 is the set's name.
struct NamedSetDescription {
  std::vector<Column> properties = {};
  int32_t setTypeProperty = PROP_NONE;      // the control-panel set type, where the kind has one
  int32_t categorySetProperty = PROP_NONE;  // the category set, where the kind has one
  bool alwaysUsed = false;                  // IsUsed answers true whatever refers to it
  std::function<bool(const DescribedTable&, int32_t criteriaId)> meetsCriteria = nullptr;  // default: always true
};

struct TableDescription {
  TableTypes type = TABLE_NONE;
  std::string_view tableClass = {};  // class names, for instance counts and traces
  std::string_view rowClass = {};
  std::vector<Column> columns = {};
  std::vector<Criterion> criteria = {};  // CRIT_NONE is always met; unknown ids too (with an assertion)
  std::vector<Rule> rules = {};          // run by Validate in this order
  Rule checks = nullptr;            // the table's own checks, after the rules
  RowHooks hooks = {};
  std::optional<NamedSetDescription> namedSet = std::nullopt;
};

}  // namespace orin::model
