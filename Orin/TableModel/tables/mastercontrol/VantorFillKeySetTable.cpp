#include "Orin/TableModel/tables/mastercontrol/VantorFillKeySetTable.h"

#include <string>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedMultiTable.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/rules/Rules.h"

namespace orin::model {
namespace {

// A fixed source by number, or an input set row; none (the empty reference)
// is the number 0. Anything else is refused before anything is stored.
Value SourceOrInputRow(const Value& given) {
  if (given.IsObject()) {
    if (!given.Row() && !given.Table())
      return int32_t{0};
    if (AsRow(given.Row(), TABLE_VANTORINPUTSET))
      return given;
    throw ConversionError("Type mismatch: a VantorInputSetRow is expected");
  }
  return ToLong(given);
}

// A side whose input set row is deleted goes back to none, announcing nothing.
void BackToNone(ReferenceOwner& holder, const Column& column) {
  if (auto* row = dynamic_cast<DescribedRow*>(&holder))
    row->SetCell(column.id, int32_t{0});
}

Column Source(int32_t id, std::string_view name, int32_t map) {
  return {id,
          name,
          ColumnKind::Variant,
          int32_t{0},
          SourceOrInputRow,
          {.onDeleted = OnReferenceDeleted::Custom, .deleted = BackToNone},
          {},
          false,
          {.enumerationMap = map, .target = TABLE_VANTORINPUTSET}};
}

std::string SidePart(const DescribedRow& r, int32_t id, std::initializer_list<std::string_view> fixed,
                     std::string_view variable) {
  const Value& side = r.Cell(id);
  if (auto row = side.Row())
    return row->Name();
  const int32_t code = CLong(side);
  if (code >= 0 && code < static_cast<int32_t>(fixed.size()))
    return std::string(*(fixed.begin() + code));
  trace::Assert(false, std::string(variable) + std::to_string(code));
  return {};
}

std::string RowName(const DescribedRow& r) {
  return SidePart(r, VANTORFILLKEYSET_PROP_FILL, {"<None>", "KEY1_DIR", "KEY2_DIR"}, "m_eFillType=") + " | " +
         SidePart(r, VANTORFILLKEYSET_PROP_KEY, {"<None>", "ISO1_DIR", "ISO2_DIR", "ISO3_DIR", "ISO4_DIR"},
                  "m_eKeyType=");
}

// The set bears its input set's current name.
std::string SetName(const DescribedMultiTable& set) {
  auto inputSet = AsIMultiTable(set.Property(VANTORFILLKEYSET_TPROP_VANTORINPUTSET).Table());
  trace::Assert(inputSet != nullptr, "m_oVantorInputSetTable is Nothing");
  return inputSet ? inputSet->Name() : std::string();
}

}  // namespace

const TableDescription& VantorFillKeySetTableDescription() {
  static const TableDescription d{
      .type = TABLE_VANTORFILLKEYSET,
      .tableClass = "VantorFillKeySetTable",
      .rowClass = "VantorFillKeySetRow",
      .columns = {Source(VANTORFILLKEYSET_PROP_FILL, "Fill", ENUM_VANTORFILLTYPES),
                  Source(VANTORFILLKEYSET_PROP_KEY, "Key", ENUM_VANTORKEYTYPES)},
      .otherCriteria = [](const DescribedRow&, int32_t) { return true; },
      .steps = {CreateIllegalValueRule(VANTORFILLKEYSET_PROP_FILL, Value(int32_t{0}),
                                       "The Fill field cannot be left blank."),
                CreateIllegalValueRule(VANTORFILLKEYSET_PROP_KEY, Value(int32_t{0}),
                                       "The Key field cannot be left blank.")},
      .hooks = {.name = RowName,
                .afterDelete =
                    [](DescribedRow& r) {
                      r.SetCell(VANTORFILLKEYSET_PROP_FILL, int32_t{0});
                      r.SetCell(VANTORFILLKEYSET_PROP_KEY, int32_t{0});
                    }},
      .namedSet =
          NamedSetDescription{
              .properties = {{VANTORFILLKEYSET_TPROP_NAME,
                              "Name",
                              ColumnKind::Text,
                              {},
                              nullptr,
                              {},
                              {},
                              false,
                              {.readOnly = true}},
                             {VANTORFILLKEYSET_TPROP_VANTORINPUTSET,
                              "VantorInputSet",
                              ColumnKind::Table,
                              {},
                              [](const Value& v) {
                                return TableOfTypeOrNone(v, TABLE_VANTORINPUTSET, "VantorInputSetTable");
                              },
                              {.onDeleted = OnReferenceDeleted::Clear},
                              {},
                              false,
                              {.target = TABLE_VANTORINPUTSET, .namingProperty = 0}}},
              // The input set is given once; a second one replaces it, but is recorded.
              .beforeWrite =
                  [](const DescribedMultiTable& set, int32_t property, const Value&) {
                    if (property == VANTORFILLKEYSET_TPROP_VANTORINPUTSET)
                      trace::Assert(!set.Property(VANTORFILLKEYSET_TPROP_VANTORINPUTSET).Table(),
                                    "Cannot change VantorInputSetTable");
                  },
              .name = SetName,
              .copy = {.refuse = [](const DescribedMultiTable&, int32_t) { return std::string("Cannot copy table."); }},
          },
  };
  return d;
}

}  // namespace orin::model
