#include "Orin/TableModel/tables/partyline/PartyLineTables.h"

#include <cstdio>
#include <cstdlib>

#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::model {
namespace {

constexpr std::string_view kNeedsDescription =
    "There must be at least one entry in the Party Line Description table in order to use this table.";

// A party-line number: read as decimal text of at least three digits, the sign
// before them ("007", "-001", "1000"); written as a 16-bit number, a text of
// digits included ("007" stores 7). A text that is no number is refused.
ColumnAccess ThreeDigits() {
  return {.read =
              [](const Value& stored) {
                const int32_t n = CLong(stored);
                char text[16];
                std::snprintf(text, sizeof text, "%s%03d", n < 0 ? "-" : "", std::abs(n));
                return Value(std::string(text));
              },
          .write = [](const Value& given) { return Value(ToInteger(given)); }};
}

struct NumberTable {
  TableTypes type;
  std::string_view tableClass, rowClass;
  TableTypes target;
  std::string_view targetWhat;  // for the refusal of a row of another table
  int32_t namingProperty;
  std::string_view referenceName, numberName;
  std::string chooseText, rangeText, useText;
};

// The input and output tables: a logical row and its number, unique in the table.
TableDescription NumberTableDescription(const NumberTable& t) {
  const TableTypes target = t.target;
  const std::string what(t.targetWhat);
  return TableDescription{
      .type = t.type,
      .tableClass = t.tableClass,
      .rowClass = t.rowClass,
      .columns =
          {
              // Cleared silently when the logical row is deleted; the row is not
              // kept alive by this reference.
              {1,
               t.referenceName,
               ColumnKind::Row,
               {},
               [target, what](const Value& v) { return RowOfTypeOrNone(v, target, what); },
               {.onDeleted = OnReferenceDeleted::Clear},
               {},
               false,
               {.target = target, .namingProperty = t.namingProperty, .blankAllowed = false}},
              {2, t.numberName, ColumnKind::Integer, int16_t{0}, nullptr, {}, ThreeDigits()},
          },
      .steps = {CreateIllegalValueRule(1, Value(Value::RowRef()), t.chooseText),
                CreateNumericRangeRule(2, 0, 249, t.rangeText, {.blank = Value(int16_t{-1})}),
                CreateUseCountRule(2, CRIT_NONE, 1, t.useText),
                CreateForeignRowRule(ThisTable(), TableOf(TABLE_PARTYLINEDESCRIPTION), CRIT_NONE, CRIT_NONE,
                                     std::string(kNeedsDescription))},
      .hooks = {.name = [](const DescribedRow& r) { return NameOfReferenced(r, 1); }},
      .extra = ReadOnlyName(0),
  };
}

}  // namespace

const TableDescription& PartyLineInputTableDescription() {
  static const TableDescription d = NumberTableDescription(
      {TABLE_PARTYLINEINPUT, "PartyLineInputTable", "PartyLineInputRow", TABLE_LOGICALINPUT, "a logical input row",
       LOGINP_PROP_NAME, "SwitcherInput", "PartyLineInput", "An input must be chosen.",
       "The party line input must be between 0 and 249.",
       "There is another row that is using the same party line input number."});
  return d;
}

const TableDescription& PartyLineOutputTableDescription() {
  static const TableDescription d = NumberTableDescription(
      {TABLE_PARTYLINEOUTPUT, "PartyLineOutputTable", "PartyLineOutputRow", TABLE_LOGICALOUTPUT,
       "a logical output row", LOGOUT_PROP_NAME, "SwitcherOutput", "PartyLineOutput", "An output must be chosen.",
       "The party line output must be between 0 and 249.",
       "There is another row that is using the same party line output number."});
  return d;
}

const TableDescription& PartyLineLevelTableDescription() {
  static const TableDescription d{
      .type = TABLE_PARTYLINELEVELS,
      .tableClass = "PartyLineLevelTable",
      .rowClass = "PartyLineLevelRow",
      .columns =
          {
              {PARTYLINELEVEL_PROP_SWITCHERANDLEVEL,
               "SwitcherAndLevel",
               ColumnKind::Row,
               {},
               [](const Value& v) {
                 return RowOfTypeOrNone(v, TABLE_SWITCHERDESCRIPTION, "a switcher description row");
               },
               {.onDeleted = OnReferenceDeleted::Clear},
               {},
               false,
               {.target = TABLE_SWITCHERDESCRIPTION, .blankAllowed = false}},
              {PARTYLINELEVEL_PROP_PARTYLINELEVELNUMBER, "PartyLineLevelNumber", ColumnKind::Integer, int16_t{0}},
          },
      .steps = {CreateIllegalValueRule(PARTYLINELEVEL_PROP_SWITCHERANDLEVEL, Value(Value::RowRef()),
                                       "A level must be chosen."),
                CreateNumericRangeRule(PARTYLINELEVEL_PROP_PARTYLINELEVELNUMBER, 1, 7,
                                       "The party line level must be between 1 and 7.",
                                       {.blank = Value(std::string())}),
                CreateForeignRowRule(ThisTable(), TableOf(TABLE_PARTYLINEDESCRIPTION), CRIT_NONE, CRIT_NONE,
                                     std::string(kNeedsDescription))},
      // The name is the level's switcher alone: levels of one switcher share it.
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      auto level = r.RowRef(PARTYLINELEVEL_PROP_SWITCHERANDLEVEL);
                      return level ? ToText(level->GetValue(SWITDESC_PROP_SWITCHER)) : std::string();
                    }},
      .extra = ReadOnlyName(PARTYLINELEVEL_PROP_NAME, "Read-only eProperty=0"),
  };
  return d;
}

}  // namespace orin::model
