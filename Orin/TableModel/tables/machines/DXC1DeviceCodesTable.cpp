#include "Orin/TableModel/tables/machines/DXC1DeviceCodesTable.h"

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"

namespace orin::model {

const TableDescription& DXC1DeviceCodesTableDescription() {
  static const TableDescription d{
      .type = TABLE_DXC1DEVICECODES,
      .tableClass = "DXC1DeviceCodesTable",
      .rowClass = "DXC1DeviceCodesRow",
      .columns =
          {// An entry that stops being an input is dropped with an announcement.
           {DXC1DEVICECODES_PROP_MACHINECONTROL,
            "MachineControl",
            ColumnKind::Row,
            {},
            [](const Value& v) { return RowOfTypeOrNone(v, TABLE_MACHINECONTROL, "MachineControlRow"); },
            {.onDeleted = OnReferenceDeleted::Clear,
             .onChanged = OnReferenceChanged::Recheck,
             .criterion = MACHINECONTROL_CRIT_INDEVICE,
             .recheck = RecheckOutcome::ClearAndAnnounce},
            {},
            false,
            // Set files name the device by its entry's mnemonic (the editor offers In entries only).
            {.target = TABLE_MACHINECONTROL, .namingProperty = MACHINECONTROL_PROP_MNEMONIC, .blankAllowed = false}},
           {DXC1DEVICECODES_PROP_CODE, "Code", ColumnKind::Integer}},
      // Every id other than 0 is traced and met.
      .otherCriteria =
          [](const DescribedRow&, int32_t) {
            trace::Assert(false, "Unidentified CriteriaId");
            return true;
          },
      .steps = {CreateIllegalValueRule(DXC1DEVICECODES_PROP_MACHINECONTROL, Value(Value::RowRef()),
                                       "A device must be chosen."),
                CreateUseCountRule(DXC1DEVICECODES_PROP_MACHINECONTROL, CRIT_NONE, 1,
                                   "There is another row that is using the same device.", {.caseSensitive = true}),
                CreateNumericRangeRule(DXC1DEVICECODES_PROP_CODE, 1, 99, "The device code must be between 1 and 99.",
                                       {.blank = Value(int16_t{0})}),
                CreateUseCountRule(DXC1DEVICECODES_PROP_CODE, CRIT_NONE, 1,
                                   "There is another row that is using the same device code.",
                                   {.caseSensitive = true})},
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      return MachineControlName(r.RowRef(DXC1DEVICECODES_PROP_MACHINECONTROL));
                    }},
      .extra = ReadOnlyName(DXC1DEVICECODES_PROP_NAME),
  };
  return d;
}

}  // namespace orin::model
