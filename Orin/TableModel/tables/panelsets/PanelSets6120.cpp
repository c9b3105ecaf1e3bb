#include "Orin/TableModel/tables/panelsets/PanelSets6120.h"

#include <string>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedMultiTable.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/panelsets/PanelSetColumns.h"

namespace orin::model {
namespace {

// The entry's machine-control row: cleared when it is deleted; cleared with an
// announcement when an update leaves it without the set's direction. A set file names it
// by its mnemonic among every machine-control row, whatever its direction.
Column MachineControlColumn(int32_t direction) {
  return {0,
          "MachineControl",
          ColumnKind::Row,
          {},
          [](const Value& v) { return RowOfTypeOrNone(v, TABLE_MACHINECONTROL, "MachineControlRow"); },
          {.onDeleted = OnReferenceDeleted::Clear,
           .onChanged = OnReferenceChanged::Recheck,
           .criterion = direction,
           .recheck = RecheckOutcome::ClearAndAnnounce},
          {},
          false,
          {.target = TABLE_MACHINECONTROL, .namingProperty = MACHINECONTROL_PROP_MNEMONIC, .blankAllowed = false}};
}

CopyRecipe CopyAs(int32_t setType, std::string assertion) {
  return {.refuse =
              [setType, assertion](const DescribedMultiTable&, int32_t cpSetType) {
                trace::Assert(cpSetType == setType, assertion);
                return std::string();  // the copy is made whatever the type
              },
          .noCategorySet = "There is no CategorySet for this table"};
}

TableDescription SetOf6120(TableTypes type, std::string_view tableClass, std::string_view rowClass, int32_t direction,
                           std::string_view missing, int32_t setType, std::string assertion) {
  return {.type = type,
          .tableClass = tableClass,
          .rowClass = rowClass,
          .columns = {MachineControlColumn(direction)},
          .steps = {CreateIllegalValueRule(0, Value(Value::RowRef()), std::string(missing))},
          .hooks = {.name = [](const DescribedRow& r) { return MachineControlName(r.RowRef(0)); }},
          .namedSet =
              NamedSetDescription{.properties = {SetNameProperty(0)}, .copy = CopyAs(setType, std::move(assertion))}};
}

}  // namespace

const TableDescription& InputSet6120LTableDescription() {
  static const TableDescription d =
      SetOf6120(TABLE_INPUTSET6120L, "InputSet6120LTable", "InputSet6120LRow", MACHINECONTROL_CRIT_INDEVICE,
                "A machine must be chosen.", CPINPSETTYPE_MC6120L, "eCPSetType must be MC6120L");
  return d;
}

const TableDescription& OutputSet6120DTableDescription() {
  static const TableDescription d =
      SetOf6120(TABLE_OUTPUTSET6120D, "OutputSet6120DTable", "OutputSet6120DRow", MACHINECONTROL_CRIT_INDEVICE,
                "A machine must be chosen.", CPOUTSETTYPE_MC6120D, "eCPSetType must be MC6120D");
  return d;
}

const TableDescription& OutputSet6120LTableDescription() {
  static const TableDescription d =
      SetOf6120(TABLE_OUTPUTSET6120L, "OutputSet6120LTable", "OutputSet6120LRow", MACHINECONTROL_CRIT_OUTDEVICE,
                "The panel cannot be left blank.", CPOUTSETTYPE_MC6120L, "eCPSetType must be MC6120L");
  return d;
}

}  // namespace orin::model
