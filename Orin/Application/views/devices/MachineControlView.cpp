// The machine-control table: one row per device that takes part in machine
// control. Its own rules: the cells of a row lock by the kind of its device, a
// control-panel device chosen in a row fills it, a cleared device empties the row
// in place, the preroll reads as seconds:frames, and the row-number warnings.
#include <algorithm>

#include "Orin/Application/fields/modFields.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/RowData.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/devices/DeviceViews.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

namespace orin::editor::views {

using namespace orin::model;

const char* const kDeleteNote = "  ***Deleting this field sets value to a reasonable default if row is non-empty.";

int32_t DeviceKindOf(const RowPtr& oDevice) {
  if (!oDevice)
    return TABLE_NONE;
  const auto table = oDevice->GetTable();
  const int32_t type = table ? table->TableType() : TABLE_NONE;
  switch (type) {
    case TABLE_MACHINE:
    case TABLE_KPDDEVICES:
    case TABLE_PROTODEPENDDEVICES:
    case TABLE_MASTERCONTROLDESC:
      return type;
    default:
      TraceFilter().Assert(false, "Unrecognized Object Type", 0);
      return TABLE_NONE;
  }
}

std::string NormalisedPreroll(const std::string& sTyped) {
  const int16_t frames = Global::ConvertSecondsFramesStringToFrames(sTyped, 0, false, 1770);
  return Global::ConvertFramesToSecondsFramesString(Value(frames), 1770);
}

namespace {

struct State {
  DocumentPtr document;  // kept at initialize: the control-panel devices are read through it
};

bool IsMI6140(const RowPtr& oDevice) {
  if (!oDevice)
    return false;
  const int32_t type = CLong(oDevice->GetValue(KPDDEVICES_PROP_PANELTYPE));
  return type == KPDDEVICES_TYPE_MI61402 || type == KPDDEVICES_TYPE_MI61404 || type == KPDDEVICES_TYPE_MI61408;
}

std::string MachineControlShown(BaseView& view, int32_t nRow, int32_t nPropertyId) {
  const Value v = view.Cell(nRow, nPropertyId, VALUE_TYPE_TEXT);
  return v.IsText() ? v.Text() : std::string();
}

void MachineControlBeforeEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, bool& bReadOnly) {
  const Value cell = ctx.view.Cell(nRow, MACHINECONTROL_PROP_DEVICEFIELD, VALUE_TYPE_OM);
  const RowPtr device = cell.IsRow() ? cell.Row() : nullptr;
  const int32_t kind = DeviceKindOf(device);
  bReadOnly = false;
  switch (nPropertyId) {
    case MACHINECONTROL_PROP_MNEMONIC:
      bReadOnly = kind != TABLE_KPDDEVICES;
      break;
    case MACHINECONTROL_PROP_DEVICEFIELD: {
      auto* record = ctx.view.GetRowData(nRow);
      const bool uncommitted = !record || record->RowState() == ROWSTATE_EMPTY || record->RowState() == ROWSTATE_NEW;
      bReadOnly = !(uncommitted || kind == TABLE_NONE);
      break;
    }
    case MACHINECONTROL_PROP_INOUT:
      bReadOnly = kind != TABLE_KPDDEVICES || (IsMI6140(device) && MachineControlShown(ctx.view, nRow, nPropertyId) == "In");
      break;
    case MACHINECONTROL_PROP_PREROLL:
      bReadOnly = !(kind == TABLE_MACHINE || (kind == TABLE_KPDDEVICES && IsMI6140(device)));
      break;
    default:
      bReadOnly = !device;
      break;
  }
}

// A cleared device, or one of a table other than the control-panel devices: the
// row is emptied where it stands.
void EmptyRow(HookContext& ctx, int32_t nRow) {
  const int32_t last = ctx.view.LastRow();
  ctx.view.SelectCells(nRow, PROP_NONE);
  ctx.userEdit.DeleteRow(nRow, nullptr);
  if (ctx.view.LastRow() < last)
    ctx.userEdit.InsertRows(1, nRow, false);
}

void ChooseDevice(HookContext& ctx, int32_t nRow) {
  const int32_t id = CLong(ctx.userEdit.Cell(nRow, MACHINECONTROL_PROP_DEVICEFIELD, VALUE_TYPE_DATA));
  const auto& state = std::any_cast<State&>(ctx.state);
  const DocumentPtr& document = state.document ? state.document : ctx.view.Document;
  const TablePtr devices = document ? document->Table(TABLE_KPDDEVICES) : nullptr;
  const RowPtr device = devices && id != 0 ? devices->GetRow(id) : nullptr;
  if (!device) {
    EmptyRow(ctx, nRow);
    return;
  }
  auto& edit = ctx.userEdit;
  edit.SetCell(nRow, MACHINECONTROL_PROP_DEVICEFIELD, VALUE_TYPE_DATA, Value(id));
  edit.SetCell(nRow, MACHINECONTROL_PROP_DEVICETYPE, VALUE_TYPE_OM,
               Value(int32_t{Global::KPDTypeToMCType(CLong(device->GetValue(KPDDEVICES_PROP_PANELTYPE)),
                                                     ToBoolean(device->GetValue(KPDDEVICES_PROP_EXPANSION)))}));
  edit.SetCell(nRow, MACHINECONTROL_PROP_MNEMONIC, VALUE_TYPE_TEXT,
               edit.Cell(nRow, MACHINECONTROL_PROP_DEVICEFIELD, VALUE_TYPE_TEXT));
  if (IsMI6140(device)) {
    edit.SetCell(nRow, MACHINECONTROL_PROP_INOUT, VALUE_TYPE_TEXT, Value(std::string("In")));
    edit.SetCell(nRow, MACHINECONTROL_PROP_PREROLL, VALUE_TYPE_TEXT, Value(std::string("0")));
  }
}

void MachineControlAfterEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, Value&, Value& vNewValue, int16_t&) {
  if (nPropertyId == MACHINECONTROL_PROP_DEVICEFIELD) {
    ChooseDevice(ctx, nRow);
  } else if (nPropertyId == MACHINECONTROL_PROP_PREROLL) {
    vNewValue = Value(NormalisedPreroll(ToText(vNewValue)));
    ctx.view.SetCell(nRow, MACHINECONTROL_PROP_PREROLL, VALUE_TYPE_TEXT, vNewValue);
  }
}

FieldSpec DeviceField() {
  FieldSpec f;
  f.kind = FieldSpec::Kind::Custom;
  f.customName = "MachineControlField";
  f.custom = [](const DocumentPtr&, const TablePtr&) -> FieldPtr {
    auto field = modFields::CreateMachineControlField(true);
    field->AddOverloadedItem(TABLE_KPDDEVICES, KPDDEVICES_CRIT_ISMACHINECONTROL, true);
    field->AddOverloadedItem(TABLE_MACHINE, CRIT_NONE, false);
    field->AddOverloadedItem(TABLE_MASTERCONTROLDESC, CRIT_NONE, false);
    field->AddOverloadedItem(TABLE_PROTODEPENDDEVICES, CRIT_NONE, false);
    return field;
  };
  return f;
}

ViewDescription MachineControlMake() {
  ViewDescription d;
  d.className = "MachineControlView";
  d.tableType = TABLE_MACHINECONTROL;
  d.caption.text = "Machine Control";
  d.counted = true;
  d.frozenColumns = 2;
  FieldSpec associated;
  associated.kind = FieldSpec::Kind::Overloaded;
  associated.sortedAfterItems = true;
  associated.items = {{TABLE_LOGICALINPUT, CRIT_NONE, " (Input)"},
                      {TABLE_LOGICALOUTPUT, CRIT_NONE, " (Output)"},
                      {TABLE_MACHINE, CRIT_NONE, " (Machine)"},
                      {TABLE_KPDDEVICES, KPDDEVICES_CRIT_CAN_BE_MACHINECONTROL_ASSOCFIELD, " (KPD Device)"}};
  d.columns = {
      {"Device Name", MACHINECONTROL_PROP_DEVICEFIELD, DeviceField(), 16, false, true},
      {"Mnemonic", MACHINECONTROL_PROP_MNEMONIC, FieldSpec::String(8), 15, false, true},
      {"Device Type", MACHINECONTROL_PROP_DEVICETYPE, FieldSpec::Enumeration(ENUM_MACHINECONTROL_DEVICETYPES, false),
       16, true, true},
      {"Delegation Group", MACHINECONTROL_PROP_DELEGATIONGROUP,
       FieldSpec::RowList(TableRef::Type(TABLE_DELEGATIONGROUPS), CRIT_NONE, true), 17, false, false},
      {"In/Out", MACHINECONTROL_PROP_INOUT, FieldSpec::Enumeration(ENUM_MACHINECONTROL_INOUT, false), 8, false, false},
      {"Associated Name", MACHINECONTROL_PROP_ASSOCFIELD, associated, 16, false, false},
      {"Preroll", MACHINECONTROL_PROP_PREROLL, FieldSpec::String(5, "9CC99"), 11, false, false},
  };
  d.help = {
      {MACHINECONTROL_PROP_MNEMONIC,
       "Use of this column varies according to the device type.  For machines, this entry will appear on the panel "
       "controlling the machine.  For a serial control machine, the Mnemonic is always the same as the Device Name.  "
       "For a parallel control machine connected to an MI-6140, the Mnemonic column is used to create a mnemonic for "
       "the machine.  For control panels and MC-6140 external machine control panel applications, the Mnemonic "
       "column is used only as a comment field."},
      {MACHINECONTROL_PROP_DEVICEFIELD,
       "The device references an entry in either the KPD Devices table, the Machines table or the Protocol "
       "Dependent Devices table.  For most types of device, this field is set by the editor and cannot be changed.  "
       "Additional entries for KPD Devices can be added by selecting the appropriate device from the list in a new "
       "row."},
      {MACHINECONTROL_PROP_DEVICETYPE,
       "The device type specifies the kind of device being considered.  This field is set automatically by the "
       "editor (based on the Device Name field) and cannot be changed."},
      {MACHINECONTROL_PROP_DELEGATIONGROUP,
       "The delegation group is used to restrict control of a specific machine to a particular control panel or "
       "group of control panels."},
      {MACHINECONTROL_PROP_INOUT,
       "This field along with the Associated Name field is used to create machine assignments where machine control "
       "follows the switcher."},
      {MACHINECONTROL_PROP_ASSOCFIELD,
       "This field along with the In/Out field is used to create machine assignments where machine control follows "
       "the switcher."},
      {MACHINECONTROL_PROP_PREROLL,
       std::string("The preroll specifies the number of seconds:frames needed to come up to speed following a Play "
                   "command. ") +
           "Machines (see Machines table), MI-6140/2, MI-6140/4, and MI-6140/8 are the only devices that can have a "
           "preroll."},
  };
  d.rowWarnings = RowWarnings::RowNumbers;
  d.hooks.makeState = [] { return std::any(State{}); };
  d.hooks.initialize = [](HookContext& ctx) { std::any_cast<State&>(ctx.state).document = ctx.view.Document; };
  d.hooks.shutdown = [](HookContext& ctx) { std::any_cast<State&>(ctx.state).document.reset(); };
  d.hooks.beforeEdit = MachineControlBeforeEdit;
  d.hooks.afterEdit = MachineControlAfterEdit;
  // Handled, and nothing to do around the writing of a row.
  d.hooks.preUpdateRow = [](HookContext&, const DocumentPtr&, const RowPtr&) {};
  d.hooks.postUpdateRow = [](HookContext&, const DocumentPtr&, const RowPtr&) {};
  return d;
}

}  // namespace

const ViewDescription& MachineControlView() {
  static const ViewDescription d = MachineControlMake();
  return d;
}

}  // namespace orin::editor::views
