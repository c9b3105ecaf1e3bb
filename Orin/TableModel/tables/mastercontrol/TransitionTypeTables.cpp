#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"

#include <string>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"

namespace orin::model {
namespace {

constexpr int16_t kBlank = -1;

Column Frames(int32_t id, std::string_view name) {
  return {id, name, ColumnKind::Integer, int16_t{kBlank}};
}

// The board of a row is fixed when the set makes it: a write through the row's
// value only records whether it differs.
std::optional<Value> ReadBoard(const DescribedRow& r, int32_t id) {
  if (id != VANTORTRANSTYPESET_PROP_NAME)
    return std::nullopt;
  return Value(r.Integer(VANTORTRANSTYPESET_HIDDEN_NAME));
}

bool WriteBoard(DescribedRow& r, int32_t id, const Value& value) {
  if (id != VANTORTRANSTYPESET_PROP_NAME)
    return false;
  const int32_t board = r.Integer(VANTORTRANSTYPESET_HIDDEN_NAME);
  const int32_t given = ToLong(value);
  trace::Assert(given == board, "Name=" + std::to_string(board) + " vValue=" + ToText(value));
  return true;
}

// A transition-type set, or none; anything else is refused (the cell keeps its value).
Value TransitionTypeSetOnly(const Value& given) {
  if (given.IsEmpty() || (given.IsObject() && !given.Row() && !given.Table()))
    return Value::TableRef();
  if (!given.IsTable() || given.Table()->TableType() != TABLE_VANTORTRANSTYPESET)
    throw ConversionError("Type mismatch: a transition-type set is expected");
  return given;
}

std::string EntryName(const DescribedRow& r) {
  const int32_t entry = r.Integer(VANTORTRANSTYPEORDER_PROP_ENTRY);
  return entry >= 0 && entry <= 99 ? std::to_string(entry) : std::string("0");
}

}  // namespace

std::string TransitionBoardName(int32_t board) {
  switch (board) {
    case VANOUTSET_TYPE_VIDEO:
      return "Video";
    case VANOUTSET_TYPE_AUDIO12:
      return "Audio 1/2";
    case VANOUTSET_TYPE_AUDIO34:
      return "Audio 3/4";
    case VANOUTSET_TYPE_AUDIO56:
      return "Audio 5/6";
    default:
      return {};
  }
}

const TableDescription& VantorTransTypeSetTableDescription() {
  static const TableDescription d{
      .type = TABLE_VANTORTRANSTYPESET,
      .tableClass = "VantorTransTypeSetTable",
      .rowClass = "VantorTransTypeSetRow",
      .columns =
          {
              {VANTORTRANSTYPESET_PROP_PREDECESSOR, "Predecessor", ColumnKind::Long, int32_t{VANOUTSET_TYPE_NONE}},
              Frames(VANTORTRANSTYPESET_PROP_PERCENT, "Percent"),
              Frames(VANTORTRANSTYPESET_PROP_DELAY, "Delay"),
              {VANTORTRANSTYPESET_PROP_TRANTYPE, "TranType", ColumnKind::Long, int32_t{TRANTYPE_NONE}},
              Frames(VANTORTRANSTYPESET_PROP_RATE, "Rate"),
              Frames(VANTORTRANSTYPESET_PROP_BLKDUR, "BlkDur"),
              {VANTORTRANSTYPESET_HIDDEN_NAME,
               "Name",
               ColumnKind::Long,
               int32_t{VANOUTSET_TYPE_NONE},
               nullptr,
               {},
               {},
               true},
          },
      .criteria = {{VANTORTRANSTYPESET_CRIT_PREDECESSORNOTNOTHING,
                    [](const DescribedRow& r) { return r.Integer(VANTORTRANSTYPESET_PROP_PREDECESSOR) != 0; }},
                   {VANTORTRANSTYPESET_CRIT_PERCENTNOTBLANK,
                    [](const DescribedRow& r) { return r.Integer(VANTORTRANSTYPESET_PROP_PERCENT) != kBlank; }}},
      .steps =
          {
              CreateDifferingPropertiesRule(VANTORTRANSTYPESET_PROP_PREDECESSOR, VANTORTRANSTYPESET_PROP_NAME,
                                            "The Predecessor field cannot specify itself."),
              CreateNumericRangeRule(VANTORTRANSTYPESET_PROP_PERCENT, 0, 100,
                                     "If specified, the Percent field must be between 0 - 100.",
                                     {.canBeBlank = true, .blank = Value(int16_t{kBlank})}),
              CreateDependentCriteriaRule(VANTORTRANSTYPESET_CRIT_PREDECESSORNOTNOTHING,
                                          VANTORTRANSTYPESET_CRIT_PERCENTNOTBLANK,
                                          {VANTORTRANSTYPESET_PROP_PREDECESSOR, VANTORTRANSTYPESET_PROP_PERCENT},
                                          "If a Predecessor is chosen, the Percent field must contain a value."),
          },
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      return TransitionBoardName(r.Integer(VANTORTRANSTYPESET_HIDDEN_NAME));
                    }},
      .extra = {.read = ReadBoard, .write = WriteBoard},
      .fixedRows = FixedRows{.rows = {{{VANTORTRANSTYPESET_HIDDEN_NAME, int32_t{VANOUTSET_TYPE_VIDEO}}},
                                      {{VANTORTRANSTYPESET_HIDDEN_NAME, int32_t{VANOUTSET_TYPE_AUDIO12}}},
                                      {{VANTORTRANSTYPESET_HIDDEN_NAME, int32_t{VANOUTSET_TYPE_AUDIO34}}},
                                      {{VANTORTRANSTYPESET_HIDDEN_NAME, int32_t{VANOUTSET_TYPE_AUDIO56}}}},
                             .expectedCount = 4},
      .namedSet =
          NamedSetDescription{
              .properties = {{VANTORTRANSTYPESET_TPROP_NAME, "Name", ColumnKind::Text}},
              // Copies the four boards' rows by position; a set type or category set is only recorded.
              .copy = {.refuse =
                           [](const DescribedMultiTable&, int32_t cpSetType) {
                             trace::Assert(cpSetType == 0, "eCPSetType=" + std::to_string(cpSetType));
                             return std::string();
                           },
                       .rowLimit = [](int32_t) { return int16_t{4}; }},
          },
  };
  return d;
}

const TableDescription& VantorTransTypeOrderTableDescription() {
  static const TableDescription d{
      .type = TABLE_VANTORTRANSTYPEORDER,
      .tableClass = "VantorTransTypeOrderTable",
      .rowClass = "VantorTransTypeOrderRow",
      .columns =
          {
              // The row leaves the table when its set is deleted.
              {VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET,
               "VantorTransTypeSet",
               ColumnKind::Table,
               {},
               TransitionTypeSetOnly,
               {.onDeleted = OnReferenceDeleted::DeleteSelf},
               {},
               false,
               {.target = TABLE_VANTORTRANSTYPESET, .blankAllowed = false}},
              {VANTORTRANSTYPEORDER_PROP_ENTRY, "Entry", ColumnKind::Long, int32_t{0}},
          },
      .otherCriteria = [](const DescribedRow&, int32_t) { return true; },
      .steps =
          {
              CreateIllegalValueRule(VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET, Value(Value::TableRef()),
                                     "The Transition field cannot be left blank."),
              CreateUseCountRule(VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET, CRIT_NONE, 1,
                                 "This Transition is already being used.", {.caseSensitive = true}),
              CreateNumericRangeRule(VANTORTRANSTYPEORDER_PROP_ENTRY, 1, 99,
                                     "The Entry field must be a number between 1 - 99.", {.blank = Value(int32_t{0})}),
              CreateUseCountRule(VANTORTRANSTYPEORDER_PROP_ENTRY, CRIT_NONE, 1,
                                 "This Entry number is already being used.", {.caseSensitive = true}),
          },
      .hooks = {.name = EntryName},
      .extra = ReadOnlyName(VANTORTRANSTYPEORDER_PROP_NAME),
  };
  return d;
}

}  // namespace orin::model
