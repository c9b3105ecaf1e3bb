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
//         .steps = {/* made by the rule factories and custom checks, run in this order */},
//     };
//     return d;
//   }
//
// and one line in tables/TableCatalog.cpp: `catalog.Add(ExampleTableDescription());`.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/tables/TableTypes.h"
#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {

class DescribedMultiTable;
class DescribedRow;
class DescribedTable;
class Document;
class ITable;
class IRow;
struct Column;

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
  Variant,  // stored as given; a row or set it holds is followed like a Row or Table cell
};

// The holder of reference cells (a row, or a named set's table properties),
// told when a referenced object is deleted or changed.
class ReferenceOwner {
 public:
  virtual ~ReferenceOwner() = default;
  virtual void ReferenceDeleted(const Column& column) = 0;
  virtual void ReferenceChanged(const Column& column) = 0;
  // Whether the owner is alive enough to claim a reference in use.
  virtual bool ClaimsReferences() const = 0;
};

// A holder's own reaction to a referenced object (policy Custom).
using ReferenceReaction = std::function<void(ReferenceOwner& holder, const Column& column)>;

// What a holder does when the row (or table) it refers to is deleted.
enum class OnReferenceDeleted {
  Clear,             // drop the reference silently
  ClearAndAnnounce,  // drop it and announce the holder as changed
  DeleteSelf,        // delete the holder (a row from its table, a named set from its Document)
  Keep,              // keep the link: it points at an object whose Id reads 0
  Custom,            // ReferencePolicy::deleted decides
};

// What a holder does when the object it refers to announces a change.
enum class OnReferenceChanged {
  Ignore,
  Announce,  // announce the holder as changed too (through its own Update)
  Recheck,   // test ReferencePolicy::criterion on the object; when it fails, act as `recheck` says
  Custom,    // ReferencePolicy::changed decides
};

// What Recheck does with a holder whose referenced object no longer meets the criterion.
enum class RecheckOutcome {
  Clear,
  ClearAndAnnounce,
  DeleteSelf,
};

struct ReferencePolicy {
  OnReferenceDeleted onDeleted = OnReferenceDeleted::Clear;
  OnReferenceChanged onChanged = OnReferenceChanged::Ignore;
  // Answer "in use" when the referenced row or set asks whether anything refers to it.
  bool claimsInUse = false;
  int32_t criterion = CRIT_NONE;  // Recheck: what the referenced object must still meet
  RecheckOutcome recheck = RecheckOutcome::Clear;
  ReferenceReaction deleted = nullptr;  // OnReferenceDeleted::Custom
  ReferenceReaction changed = nullptr;  // OnReferenceChanged::Custom
  // A change announced while the holder itself is inside its Update is the echo
  // of that update and is ignored.
  bool ignoresEcho = false;
};

// Turns an assigned value into the one to store (before the kind's conversion);
// throws ConversionError to refuse it.
using Normaliser = std::function<Value(const Value&)>;

// How IRow::Value reads and writes a column whose outside form differs from
// what it stores (a text over a number, a marker form). `write` converts and
// checks the given value into the one to store (throw ConversionError to refuse,
// the cell keeps its value); `read` turns the stored value into the one shown.
struct ColumnAccess {
  std::function<Value(const Value& stored)> read = nullptr;
  std::function<Value(const Value& given)> write = nullptr;
  // The same for outside forms that depend on the row (its table's set type,
  // its Document); used instead of `read` / `write` when given.
  std::function<Value(const DescribedRow& row, const Value& stored)> readInRow = nullptr;
  std::function<Value(DescribedRow& row, const Value& given)> writeInRow = nullptr;
};

// What translators and views read of a column; the engine itself ignores them.
struct ColumnFacts {
  int32_t enumerationMap = -1;      // the EnumerationMaps id of a coded column; -1 for none
  bool caseSensitiveCodes = false;  // set-file codes match with letter case
  // A reference column: what it names.
  TableTypes target = TABLE_NONE;
  int32_t namingProperty = PROP_NONE;  // the referenced rows' property that names them
  int32_t criterion = CRIT_NONE;       // what a referenced row must meet
  // A union column that may name a row of a second table instead: a name is
  // looked up in `target` first, then here.
  TableTypes otherTarget = TABLE_NONE;
  int32_t otherCriterion = CRIT_NONE;
  bool blankAllowed = true;
  // Greatest text length: fixed, or taken from the table's set type; 0 for no limit.
  int16_t maxLength = 0;
  std::function<int16_t(int32_t setType)> maxLengthBySetType = nullptr;
  bool readOnly = false;
  bool secret = false;  // never shown or traced in clear
};

struct Column {
  int32_t id;  // the property id of the row class's property enumeration
  std::string_view name;
  ColumnKind kind;
  Value initial = {};  // value of a new row; Empty means the kind's own empty value
  Normaliser normalise = nullptr;
  ReferencePolicy reference = {};
  ColumnAccess access = {};
  // Read and written by the library only: IRow::Value answers it as an unknown id.
  bool hidden = false;
  ColumnFacts facts = {};
};

struct Criterion {
  int32_t id;
  std::function<bool(const DescribedRow&)> test;
};

// One validation step: appends its findings, in row order, and changes nothing.
using StepBody = std::function<void(const std::shared_ptr<ITable>& table, std::vector<ErrorInfo>& findings)>;
// Whether a step runs for a table (for instance only for some set types).
using StepCondition = std::function<bool(const ITable& table)>;

// The test of one row by a step that looks at each row by itself (its findings for a row depend
// on that row alone): appends the row's findings.
using RowCheck = std::function<void(const std::shared_ptr<ITable>& table, const std::shared_ptr<IRow>& row,
                                    std::vector<ErrorInfo>& findings)>;

// A named step of a table's validation: a rule made by a factory or a check of
// the table's own. A step that fails part way keeps the findings it appended and
// adds the finding "Validation step <name> could not finish"; the later steps run.
// A step with `perRow` (its run is that test of every row in table order) may be run beside
// the steps next to it that have one, in one walk of the rows; each step's findings keep
// their order and the steps theirs.
struct ValidationStep {
  std::string name;
  StepBody run;
  StepCondition when = nullptr;  // none: the step always runs
  RowCheck perRow = nullptr;
};

// A condition that holds when the table property `property` (a named set's
// CPSetType) holds one of `values`.
StepCondition WhenPropertyIs(int32_t property, std::vector<int32_t> values);

// Row-level properties beyond the columns (for instance a level's row id used as
// a property id). `read` answers nullopt, and `write` false, for an id it does
// not know; `write` throws ConversionError to refuse a value.
struct ExtraProperties {
  std::function<std::optional<Value>(const DescribedRow&, int32_t id)> read = nullptr;
  std::function<bool(DescribedRow&, int32_t id, const Value&)> write = nullptr;
};

// Which of the two change events a row's Update raises.
enum class UpdateRaises {
  OnChanged,  // before the Document's announcement
  OnUpdated,  // after it
};

// Behaviour that only some tables have. Every hook is optional.
struct RowHooks {
  // The row's display name; default: the first column's text form.
  std::function<std::string(const DescribedRow&)> name = nullptr;
  // After the row is in its table, before the Document announces it.
  std::function<void(DescribedRow&)> onAdd = nullptr;
  // Dependent edits before the row announces its change.
  std::function<void(DescribedRow&, EventSources)> beforeUpdate = nullptr;
  // After the row has announced its change (for rows that pass it on to a row they show).
  std::function<void(DescribedRow&, EventSources)> afterUpdate = nullptr;
  // After the row has told its referrers, while it still has its table and Document.
  std::function<void(DescribedRow&)> deleting = nullptr;
  // After the row has told its referrers and dropped its table link.
  std::function<void(DescribedRow&)> afterDelete = nullptr;
  UpdateRaises updateRaises = UpdateRaises::OnChanged;
};

// Behaviour of a table that follows its Document. Connections the hook makes are
// handed to DescribedTable::Hold and dropped when the table loses its Document
// or shuts down.
struct TableHooks {
  std::function<void(DescribedTable&, const std::shared_ptr<Document>&)> joined = nullptr;
  std::function<void(DescribedTable&)> leaving = nullptr;
};

// Rows a table makes when it is created, in order, and whether rows may be
// created or deleted afterwards (a refusal records its text as an assertion).
struct FixedRows {
  std::vector<std::vector<std::pair<int32_t, Value>>> rows = {};
  std::string_view createRefusal = {};  // non-empty: CreateRow is refused
  std::string_view deleteRefusal = {};  // non-empty: DeleteRow is refused
  // Above 0: Count records "Count=<n>" as an assertion while more rows than this are held.
  int32_t expectedCount = 0;
};

// How a named set is copied. Without a recipe every row is copied as it is.
struct CopyRecipe {
  // A non-empty text refuses the copy: it is recorded as an assertion and no table is made.
  std::function<std::string(const DescribedMultiTable& source, int32_t cpSetType)> refuse = nullptr;
  // The mnemonic column, cut to the length for the new set type.
  int32_t mnemonicProperty = PROP_NONE;
  std::function<int16_t(int32_t setType)> mnemonicLength = nullptr;
  // A length of 0 empties the mnemonic (otherwise it keeps it whole).
  bool zeroLengthEmpties = false;
  // Rows whose stored mnemonic is copied as it is, whatever the length.
  std::function<bool(const DescribedRow& source)> keepsMnemonic = nullptr;
  // A row column holding a category, moved to the new category set.
  int32_t categoryProperty = PROP_NONE;
  std::function<std::shared_ptr<IRow>(const std::shared_ptr<IRow>& category, const std::shared_ptr<ITable>& from,
                                      const std::shared_ptr<ITable>& to)>
      moveCategory = nullptr;
  // The number of rows the copy holds for the new set type: the first rows of the
  // source, then rows whose mnemonic is `fillMnemonic`; 0 copies every row.
  std::function<int16_t(int32_t setType)> rowLimit = nullptr;
  std::string_view fillMnemonic = " ";
  // Recorded when a category set is passed to a kind without one (empty: nothing is recorded).
  std::string_view noCategorySet = "This table has no CategorySet property";
};

// The named-set part of the multi-table kinds. Table property 0 is the set's name.
struct NamedSetDescription {
  std::vector<Column> properties = {};
  int32_t setTypeProperty = PROP_NONE;      // the control-panel set type, where the kind has one
  int32_t categorySetProperty = PROP_NONE;  // the category set, where the kind has one
  bool alwaysUsed = false;                  // IsUsed answers true whatever refers to it
  std::function<bool(const DescribedTable&, int32_t criteriaId)> meetsCriteria = nullptr;  // default: always true
  // Run before ITable::Value writes a table property (may record assertions, or
  // throw ConversionError to refuse the value).
  std::function<void(const DescribedMultiTable&, int32_t property, const Value& given)> beforeWrite = nullptr;
  // A derived set name; default: table property 0.
  std::function<std::string(const DescribedMultiTable&)> name = nullptr;
  CopyRecipe copy = {};
};

// The kind's own empty value (what a cleared cell holds).
Value EmptyOf(ColumnKind kind);
// The value a new row's cell holds: the column's initial value, or its kind's own empty value.
Value InitialValue(const Column& column);

namespace detail {
// Lookup of column and criterion positions by id, and the cells of a new row,
// built once per description. Copying a description copies no index (the copy
// builds its own).
class DescriptionIndex {
 public:
  DescriptionIndex() = default;
  DescriptionIndex(const DescriptionIndex&) {}
  DescriptionIndex& operator=(const DescriptionIndex&) { return *this; }
  // Position of the column or criterion with that id; -1 for none.
  int32_t Column(const std::vector<orin::model::Column>& columns, int32_t id) const {
    if (!columnsReady_.load(std::memory_order_acquire))
      BuildColumns(columns);
    return columns_.at.empty() ? Scan(columns, id) : Look(columns_, id);
  }
  int32_t Criterion(const std::vector<orin::model::Criterion>& criteria, int32_t id) const;
  // The initial value of each column, in column order.
  const std::vector<Value>& InitialCells(const std::vector<orin::model::Column>& columns) const;

 private:
  struct Positions {
    int32_t first = 0;
    std::vector<int16_t> at;  // position by id - first; -1 for none
  };
  static Positions Build(const std::vector<int32_t>& ids);
  static int32_t Look(const Positions& p, int32_t id) {
    const int64_t at = static_cast<int64_t>(id) - p.first;
    if (at < 0 || at >= static_cast<int64_t>(p.at.size()))
      return -1;
    return p.at[static_cast<size_t>(at)];
  }
  static int32_t Scan(const std::vector<orin::model::Column>& columns, int32_t id);
  void BuildColumns(const std::vector<orin::model::Column>& columns) const;
  // Each part is built once, by whichever thread asks first; the flags spare the
  // lookups the cost of std::call_once once it is built.
  mutable std::once_flag columnsOnce_, criteriaOnce_, cellsOnce_;
  mutable std::atomic<bool> columnsReady_{false}, cellsReady_{false};
  mutable Positions columns_, criteria_;
  mutable std::vector<Value> cells_;
};
}  // namespace detail

struct TableDescription {
  TableTypes type = TABLE_NONE;
  std::string_view tableClass = {};  // class names, for instance counts and traces
  std::string_view rowClass = {};
  std::vector<Column> columns = {};
  std::vector<Criterion> criteria = {};    // CRIT_NONE is always met; unknown ids too (with an assertion)
  // Answers the ids `criteria` does not name (a row's id used as a criterion), in place of the assertion.
  std::function<bool(const DescribedRow&, int32_t criteriaId)> otherCriteria = nullptr;
  std::vector<ValidationStep> steps = {};  // run by Validate in this order
  RowHooks hooks = {};
  ExtraProperties extra = {};
  TableHooks tableHooks = {};
  std::optional<FixedRows> fixedRows = std::nullopt;
  std::optional<NamedSetDescription> namedSet = std::nullopt;
  detail::DescriptionIndex index = {};

  const Column* FindColumn(int32_t id) const {
    const int32_t i = index.Column(columns, id);
    return i < 0 ? nullptr : &columns[static_cast<size_t>(i)];
  }
  const Criterion* FindCriterion(int32_t id) const {
    const int32_t i = index.Criterion(criteria, id);
    return i < 0 ? nullptr : &criteria[static_cast<size_t>(i)];
  }
};

}  // namespace orin::model
