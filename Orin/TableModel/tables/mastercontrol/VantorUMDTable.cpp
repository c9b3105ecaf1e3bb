#include "Orin/TableModel/tables/mastercontrol/VantorUMDTable.h"

#include <string>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

namespace orin::model {
namespace {

// The device field holds one row: a channel or a console board. One cell, so
// setting either side clears the other. Another kind of object is recorded
// and clears the field; a value that is no object at all is refused.
Value ChannelOrConsole(const Value& given) {
  if (!given.IsObject())
    throw ConversionError("Type mismatch: an object is expected");
  auto row = given.Row();
  if (!row && !given.Table())
    return Value(Value::RowRef());
  if (row && (AsRow(row, TABLE_NETWORKDESCRIPTION) || AsRow(row, TABLE_MASTERCONTROLDESC)))
    return given;
  trace::Assert(false, "Unrecognized Object Type");
  return Value(Value::RowRef());
}

Value DeviceOut(const Value& stored) {
  return stored.Row() ? stored : Value(Value::RowRef());
}

// The device field seen as one side only: none while it holds the other side.
Value SideOf(const DescribedRow& r, TableTypes type) {
  auto device = r.Cell(VANTORUMD_PROP_DEVICEFIELD).Row();
  return Value(AsRow(device, type) ? device : Value::RowRef());
}

std::optional<Value> VantorUMDReadExtra(const DescribedRow& r, int32_t id) {
  switch (id) {
    case VANTORUMD_PROP_NAME:
      return Value(r.Name());
    case VANTORUMD_PROP_VANPANEL:
      return SideOf(r, TABLE_NETWORKDESCRIPTION);
    case VANTORUMD_PROP_CHANNEL:
      return SideOf(r, TABLE_MASTERCONTROLDESC);
    default:
      return std::nullopt;
  }
}

bool VantorUMDWriteExtra(DescribedRow& r, int32_t id, const Value& value) {
  switch (id) {
    case VANTORUMD_PROP_NAME:
      trace::Assert(false, "Read-only property");
      return true;
    case VANTORUMD_PROP_VANPANEL:
      r.SetCell(VANTORUMD_PROP_DEVICEFIELD, BoardOnly(value));
      return true;
    case VANTORUMD_PROP_CHANNEL:
      r.SetCell(VANTORUMD_PROP_DEVICEFIELD, ChannelOnly(value));
      return true;
    default:
      return false;
  }
}

Column Display(int32_t id, std::string_view name) {
  return {id,
          name,
          ColumnKind::Row,
          {},
          [](const Value& v) { return RowOfTypeOrNone(v, TABLE_KPDDEVICES, "KPDDevicesRow"); },
          {.onDeleted = OnReferenceDeleted::Clear},
          {},
          false,
          {.target = TABLE_KPDDEVICES,
           .namingProperty = KPDDEVICES_PROP_NAME,
           .criterion = KPDDEVICES_CRIT_IS_VANTORUMD_NO_SETS}};
}

}  // namespace

const TableDescription& VantorUMDTableDescription() {
  static const TableDescription d{
      .type = TABLE_VANTORUMD,
      .tableClass = "VantorUMDTable",
      .rowClass = "VantorUMDRow",
      .columns =
          {
              // Written to set files as the channel's name, else the board's; read back with a
              // channel of that exact name before a board, any board.
              {VANTORUMD_PROP_DEVICEFIELD,
               "DeviceField",
               ColumnKind::Variant,
               Value(Value::RowRef()),
               ChannelOrConsole,
               {.onDeleted = OnReferenceDeleted::Clear},
               {.read = DeviceOut},
               false,
               {.target = TABLE_MASTERCONTROLDESC,
                .namingProperty = MASTERCONTROLDESC_PROP_NAME,
                .otherTarget = TABLE_NETWORKDESCRIPTION,
                .blankAllowed = false}},
              Display(VANTORUMD_PROP_PRESET, "Preset"),
              Display(VANTORUMD_PROP_PROGRAM, "Program"),
              Display(VANTORUMD_PROP_ONAIR, "OnAir"),
          },
      .otherCriteria = [](const DescribedRow&, int32_t) { return true; },
      .steps =
          {
              CreateIllegalValueRule(VANTORUMD_PROP_DEVICEFIELD, Value(Value::RowRef()),
                                     "The Device field cannot be left blank."),
              CreateUseCountRule(VANTORUMD_PROP_DEVICEFIELD, CRIT_NONE, 1, "This Device is already being used.",
                                 {.caseSensitive = true}),
              CreateNotAllPropValuesRule(
                  {VANTORUMD_PROP_PRESET, VANTORUMD_PROP_PROGRAM, VANTORUMD_PROP_ONAIR}, Value(Value::RowRef()),
                  "At least one of the Preset, Program or Off Air fields must contain a valid UMD device."),
              CreateUseCountAcrossPropertiesRule(
                  {ThisTable()}, {VANTORUMD_PROP_PRESET, VANTORUMD_PROP_PROGRAM, VANTORUMD_PROP_ONAIR}, CRIT_NONE, 1,
                  "This Device is already being used.", {.caseSensitive = true, .blank = Value(Value::RowRef())}),
          },
      .hooks = {.name = [](const DescribedRow& r) { return NameOfReferenced(r, VANTORUMD_PROP_DEVICEFIELD); }},
      .extra = {.read = VantorUMDReadExtra, .write = VantorUMDWriteExtra},
  };
  return d;
}

}  // namespace orin::model
