#include "Orin/TableModel/tables/mastercontrol/VantorOutputSetTable.h"

#include <array>
#include <string_view>

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"

namespace orin::model {
namespace {

constexpr std::array<std::string_view, 8> kRoles = {"",         "Main A", "Main B", "Key/Mix1",
                                                    "Key/Mix2", "Bypass", "ISO 1",  "ISO 2"};

// The role's outputs level by level, each dropped silently when the output is deleted.
Column Output(int32_t id, std::string_view name) {
  return {id,
          name,
          ColumnKind::Row,
          {},
          [](const Value& v) { return RowOfTypeOrNone(v, TABLE_LOGICALOUTPUT, "LogicalOutputRow"); },
          {.onDeleted = OnReferenceDeleted::Clear},
          {},
          false,
          {.target = TABLE_LOGICALOUTPUT, .namingProperty = LOGOUT_PROP_NAME}};
}

std::optional<Value> ReadName(const DescribedRow& r, int32_t id) {
  if (id != VANTOROUTPUTSET_PROP_NAME)
    return std::nullopt;
  return Value(r.Name());
}

bool VantorOutputSetWriteName(DescribedRow& r, int32_t id, const Value& value) {
  if (id != VANTOROUTPUTSET_PROP_NAME)
    return false;
  if (const VantorOutputRowType type = RowType(ToText(value)); type != RowNone)
    r.SetCell(VANTOROUTPUTSET_HIDDEN_ROWTYPE, int32_t{type});
  return true;
}

Value VantorOutputSetLevelSetOnly(const Value& given) {
  return TableOfTypeOrNone(given, TABLE_VANTORLEVELSET, "VantorLevelSetTable");
}

std::vector<std::vector<std::pair<int32_t, Value>>> RoleRows() {
  std::vector<std::vector<std::pair<int32_t, Value>>> rows;
  for (int32_t type = RowMainA; type <= RowIso2; ++type) rows.push_back({{VANTOROUTPUTSET_HIDDEN_ROWTYPE, type}});
  return rows;
}

}  // namespace

std::string RowName(int32_t rowType) {
  return rowType > RowNone && rowType <= RowIso2 ? std::string(kRoles[static_cast<size_t>(rowType)]) : std::string();
}

VantorOutputRowType RowType(const std::string& name) {
  for (int32_t type = RowMainA; type <= RowIso2; ++type) {
    if (kRoles[static_cast<size_t>(type)] == name)
      return static_cast<VantorOutputRowType>(type);
  }
  return RowNone;
}

const TableDescription& VantorOutputSetTableDescription() {
  static const TableDescription d{
      .type = TABLE_VANTOROUTPUTSET,
      .tableClass = "VantorOutputSetTable",
      .rowClass = "VantorOutputSetRow",
      .columns =
          {
              Output(VANTOROUTPUTSET_PROP_VIDEO, "Video"),
              Output(VANTOROUTPUTSET_PROP_AUDIO1, "Audio1"),
              Output(VANTOROUTPUTSET_PROP_AUDIO2, "Audio2"),
              Output(VANTOROUTPUTSET_PROP_AUDIO3, "Audio3"),
              Output(VANTOROUTPUTSET_PROP_AUDIO4, "Audio4"),
              Output(VANTOROUTPUTSET_PROP_AUDIO5, "Audio5"),
              Output(VANTOROUTPUTSET_PROP_AUDIO6, "Audio6"),
              {VANTOROUTPUTSET_HIDDEN_ROWTYPE, "RowType", ColumnKind::Long, int32_t{RowNone}, nullptr, {}, {}, true},
          },
      .otherCriteria = [](const DescribedRow&, int32_t) { return true; },
      .hooks = {.name = [](const DescribedRow& r) { return RowName(r.Integer(VANTOROUTPUTSET_HIDDEN_ROWTYPE)); }},
      .extra = {.read = ReadName, .write = VantorOutputSetWriteName},
      .fixedRows =
          FixedRows{
              .rows = RoleRows(), .createRefusal = "Rows cannot be added", .deleteRefusal = "Rows cannot be deleted"},
      .namedSet =
          NamedSetDescription{
              .properties = {{VANTOROUTPUTSET_TPROP_NAME, "Name", ColumnKind::Text},
                             {VANTOROUTPUTSET_TPROP_LEVELSET,
                              "VanLevelSet",
                              ColumnKind::Table,
                              {},
                              VantorOutputSetLevelSetOnly,
                              {.onDeleted = OnReferenceDeleted::Clear, .claimsInUse = true},
                              {},
                              false,
                              {.target = TABLE_VANTORLEVELSET, .namingProperty = 0}}},
              // Copies the seven roles' rows by position; a set type or category set has no effect.
              .copy = {.refuse = [](const DescribedMultiTable&, int32_t) { return std::string(); },
                       .noCategorySet = {}},
          },
  };
  return d;
}

}  // namespace orin::model
