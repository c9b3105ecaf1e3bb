#include "Orin/TableModel/tables/machines/MachineControlTable.h"

#include <string>
#include <string_view>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/DeviceTypeMaps.h"
#include "Orin/TableModel/global/TimeConversions.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/machines/ProtoDependDevicesTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

namespace orin::model {
namespace {

constexpr std::string_view kModule = "MachineControlRow";
constexpr int16_t kMaxPrerollFrames = 1770;  // 59 seconds

struct Target {
  int32_t id;
  TableTypes type;
  std::string_view className;
  std::string_view property;
};

// In the order the field reads them: the first one held is the field's value.
constexpr Target kDevices[] = {
    {MACHINECONTROL_PROP_KPDDEVICE, TABLE_KPDDEVICES, "KPDDevicesRow", "KPDDevice"},
    {MACHINECONTROL_PROP_MACHINE, TABLE_MACHINE, "MachinesRow", "Machine"},
    {MACHINECONTROL_PROP_MCS, TABLE_MASTERCONTROLDESC, "MasterControlDescRow", "MCS"},
    {MACHINECONTROL_PROP_PROTODEPENDDEVICE, TABLE_PROTODEPENDDEVICES, "ProtoDependDevicesRow", "ProtoDependDevice"},
};
constexpr Target kAssociations[] = {
    {MACHINECONTROL_PROP_ASSOCLOGICALINPUT, TABLE_LOGICALINPUT, "LogicalInputRow", "AssocLogicalInput"},
    {MACHINECONTROL_PROP_ASSOCLOGICALOutput, TABLE_LOGICALOUTPUT, "LogicalOutputRow", "AssocLogicalOutput"},
    {MACHINECONTROL_PROP_ASSOCMACHINE, TABLE_MACHINE, "MachinesRow", "AssocMachine"},
    {MACHINECONTROL_PROP_ASSOCKPDDEVICE, TABLE_KPDDEVICES, "KPDDevicesRow", "AssocKPDDevice"},
};

template <size_t N>
const Target* Find(const Target (&targets)[N], int32_t id) {
  for (const auto& t : targets)
    if (t.id == id)
      return &t;
  return nullptr;
}

template <size_t N>
void ClearAll(DescribedRow& r, const Target (&targets)[N]) {
  for (const auto& t : targets) r.SetCell(t.id, Value(Value::RowRef()));
}

template <size_t N>
RowPtr FirstHeld(const DescribedRow& r, const Target (&targets)[N]) {
  for (const auto& t : targets)
    if (auto row = r.RowRef(t.id))
      return row;
  return nullptr;
}

DescribedRow& Holder(ReferenceOwner& owner) {
  return dynamic_cast<DescribedRow&>(owner);
}

std::string DeviceName(const DescribedRow& r) {
  auto device = FirstHeld(r, kDevices);
  return device ? device->Name() : std::string();
}

int32_t DeviceTypeOf(const DescribedRow& r) {
  if (auto panel = r.RowRef(MACHINECONTROL_PROP_KPDDEVICE)) {
    const int32_t type = KPDTypeToMCType(CLong(panel->GetValue(KPDDEVICES_PROP_PANELTYPE)),
                                         ToBoolean(panel->GetValue(KPDDEVICES_PROP_EXPANSION)));
    if (type == MC_TYPE_NONE)
      trace::Assert(false, "DeviceType=" + std::to_string(type));
    return type;
  }
  if (auto machine = r.RowRef(MACHINECONTROL_PROP_MACHINE))
    return MachineTypeToMCType(CLong(machine->GetValue(MACHINES_PROP_DEVICETYPE)));
  if (r.RowRef(MACHINECONTROL_PROP_MCS))
    return MC_TYPE_VANTOR;
  if (auto device = r.RowRef(MACHINECONTROL_PROP_PROTODEPENDDEVICE))
    return ProtoDependTypeToMCType(CLong(device->GetValue(PROTODEPENDDEVICES_PROP_DEVICETYPE)));
  return MC_TYPE_NONE;
}

// The mnemonic of a panel's entry is free; a machine's or device's entry takes
// the device's name (another text is stored but traced); without a device that
// maps to a table the text is ignored.
Value MnemonicToStore(DescribedRow& r, const Value& given) {
  const std::string text = ToText(given);
  const TableTypes table = GetTableTypeFromMCType(DeviceTypeOf(r));
  if (table == TABLE_NONE)
    return r.Cell(MACHINECONTROL_PROP_MNEMONIC);
  if (table != TABLE_KPDDEVICES) {
    const std::string name = DeviceName(r);
    if (name != text)
      trace::Assert(false, "Name=" + name + " Mnemonic=" + text);
  }
  return Value(text);
}

void SetMnemonic(DescribedRow& r, const std::string& text) {
  r.SetCell(MACHINECONTROL_PROP_MNEMONIC, MnemonicToStore(r, Value(text)));
}

int32_t InOutOfProtoDependType(int32_t type, int32_t current) {
  switch (type) {
    case PROTODEPENDDEVICE_TYPE_NONE:
      return MCINOUT_NONE;
    case PROTODEPENDDEVICE_TYPE_ESVTR_MCH:
    case PROTODEPENDDEVICE_TYPE_DXC1_MI:
      return MCINOUT_IN;
    case PROTODEPENDDEVICE_TYPE_ALAMAR:
    case PROTODEPENDDEVICE_TYPE_ESVTR_PNL:
    case PROTODEPENDDEVICE_TYPE_DXC1_CP:
    case PROTODEPENDDEVICE_TYPE_DXC2_CP:
      return MCINOUT_OUT;
    default:
      trace::Assert(false, "DeviceType=" + std::to_string(type));
      return current;
  }
}

// One device setter: the value is checked before anything changes, then the
// other devices are dropped, the mnemonic follows the device's name and a
// machine or protocol-dependent device sets the direction.
void SetDevice(DescribedRow& r, const Target& t, const Value& given) {
  const Value checked = RowOfTypeOrNone(given, t.type, t.className);
  ClearAll(r, kDevices);
  r.SetCell(t.id, checked);
  auto device = checked.Row();
  SetMnemonic(r, device ? device->Name() : std::string());
  if (t.id == MACHINECONTROL_PROP_MACHINE) {
    r.SetCell(MACHINECONTROL_PROP_INOUT, Value(int32_t{MCINOUT_IN}));
  } else if (t.id == MACHINECONTROL_PROP_PROTODEPENDDEVICE) {
    const int32_t current = r.Integer(MACHINECONTROL_PROP_INOUT);
    const int32_t inOut =
        device ? InOutOfProtoDependType(CLong(device->GetValue(PROTODEPENDDEVICES_PROP_DEVICETYPE)), current)
               : int32_t{MCINOUT_NONE};
    r.SetCell(MACHINECONTROL_PROP_INOUT, Value(inOut));
  }
}

void SetAssociation(DescribedRow& r, const Target& t, const Value& given) {
  const Value checked = RowOfTypeOrNone(given, t.type, t.className);
  ClearAll(r, kAssociations);
  r.SetCell(t.id, checked);
}

bool IsNone(const Value& v) {
  return v.IsEmpty() || (v.IsRow() && !v.Row());
}

// A whole field: the class of the object picks the reference; an object of
// another class is traced and empties the field.
template <size_t N>
void SetField(DescribedRow& r, const Target (&targets)[N], const Value& given,
              void (*set)(DescribedRow&, const Target&, const Value&)) {
  if (IsNone(given))
    return ClearAll(r, targets);
  if (given.IsRow()) {
    for (const auto& t : targets)
      if (AsRow(given.Row(), t.type))
        return set(r, t, given);
  }
  trace::Assert(false, "Unrecognized Object Type");
  ClearAll(r, targets);
}

void DeleteSelf(DescribedRow& r) {
  DeleteRowIfHeld(r.shared_from_this());
}

// --- Reactions to the rows an entry refers to ---

void PanelDeleted(ReferenceOwner& owner, const Column&) {
  DescribedRow& r = Holder(owner);
  r.SetCell(MACHINECONTROL_PROP_KPDDEVICE, Value(Value::RowRef()));
  DeleteSelf(r);
}

void PanelChanged(ReferenceOwner& owner, const Column&) {
  DescribedRow& r = Holder(owner);
  auto panel = r.RowRef(MACHINECONTROL_PROP_KPDDEVICE);
  if (panel && panel->MeetsCriteria(KPDDEVICES_CRIT_ISMACHINECONTROL)) {
    r.Update(EVENTSOURCE_TABLEMODEL);
    return;
  }
  PanelDeleted(owner, *r.Description().FindColumn(MACHINECONTROL_PROP_KPDDEVICE));
}

// A machine or protocol-dependent device renamed or retyped: the mnemonic follows.
void DeviceChanged(ReferenceOwner& owner, const Column&) {
  DescribedRow& r = Holder(owner);
  SetMnemonic(r, DeviceName(r));
  r.Update(EVENTSOURCE_TABLEMODEL);
}

Column DeviceColumn(const Target& t, ReferencePolicy policy) {
  return {t.id, t.property, ColumnKind::Row,
          {},   nullptr,    policy,
          {},   true,       {.target = t.type, .namingProperty = 0, .readOnly = false}};
}

Column AssociationColumn(const Target& t) {
  return {t.id, t.property, ColumnKind::Row,
          {},   nullptr,    {.onDeleted = OnReferenceDeleted::Clear},
          {},   true,       {.target = t.type, .namingProperty = 0}};
}

Value NormalisePreroll(const Value& given) {
  const std::string text = ToText(given);
  if (text.empty())
    return Value(text);
  const int16_t frames = ConvertSecondsFramesStringToFrames(text, 0, false, kMaxPrerollFrames);
  return Value(ConvertFramesToSecondsFramesString(Value(frames), kMaxPrerollFrames));
}

// --- IRow::Value beyond the stored columns ---

ExtraProperties Fields() {
  return {.read = [](const DescribedRow& r, int32_t id) -> std::optional<Value> {
            if (id == MACHINECONTROL_PROP_NAME)
              return Value(DeviceName(r));
            if (id == MACHINECONTROL_PROP_DEVICEFIELD)
              return Value(FirstHeld(r, kDevices));
            if (id == MACHINECONTROL_PROP_DEVICETYPE)
              return Value(DeviceTypeOf(r));
            if (id == MACHINECONTROL_PROP_ASSOCFIELD)
              return Value(FirstHeld(r, kAssociations));
            if (Find(kDevices, id) || Find(kAssociations, id))
              return Value(r.RowRef(id));
            return std::nullopt;
          },
          .write =
              [](DescribedRow& r, int32_t id, const Value& given) {
                if (id == MACHINECONTROL_PROP_NAME) {
                  trace::Assert(false, "Read-only property");
                  return true;
                }
                if (id == MACHINECONTROL_PROP_DEVICETYPE)
                  return true;  // derived; ignored without a word
                if (id == MACHINECONTROL_PROP_DEVICEFIELD) {
                  SetField(r, kDevices, given, SetDevice);
                  return true;
                }
                if (id == MACHINECONTROL_PROP_ASSOCFIELD) {
                  SetField(r, kAssociations, given, SetAssociation);
                  return true;
                }
                if (const Target* t = Find(kDevices, id)) {
                  SetDevice(r, *t, given);
                  return true;
                }
                if (const Target* t = Find(kAssociations, id)) {
                  SetAssociation(r, *t, given);
                  return true;
                }
                return false;
              }};
}

// --- Criteria ---

using CriterionTest = std::function<bool(const DescribedRow&)>;

CriterionTest InOutIs(int32_t value) {
  return [value](const DescribedRow& r) { return r.Integer(MACHINECONTROL_PROP_INOUT) == value; };
}

CriterionTest AssociationIs(std::initializer_list<TableTypes> types, bool noneMeets) {
  return [types = std::vector<TableTypes>(types), noneMeets](const DescribedRow& r) {
    auto assoc = FirstHeld(r, kAssociations);
    if (!assoc)
      return noneMeets;
    for (TableTypes t : types)
      if (AsRow(assoc, t))
        return true;
    return false;
  };
}

CriterionTest DeviceTypeIn(std::initializer_list<int32_t> types) {
  return [types = std::vector<int32_t>(types)](const DescribedRow& r) {
    const int32_t type = DeviceTypeOf(r);
    for (int32_t t : types)
      if (t == type)
        return true;
    return false;
  };
}

std::vector<Criterion> Criteria() {
  return {
      {MACHINECONTROL_CRIT_INDEVICE, InOutIs(MCINOUT_IN)},
      {MACHINECONTROL_CRIT_OUTDEVICE, InOutIs(MCINOUT_OUT)},
      {MACHINECONTROL_CRIT_DEFDEVICE, InOutIs(MCINOUT_DEF)},
      {MACHINECONTROL_CRIT_OUTORDEF,
       [](const DescribedRow& r) {
         const int32_t v = r.Integer(MACHINECONTROL_PROP_INOUT);
         return v != MCINOUT_NONE && v != MCINOUT_IN;
       }},
      {MACHINECONTROL_CRIT_ASSOCIATED_NOTNOTHING,
       [](const DescribedRow& r) { return FirstHeld(r, kAssociations) != nullptr; }},
      {MACHINECONTROL_CRIT_ASSOCIATED_LOGOUTORNOTHING, AssociationIs({TABLE_LOGICALOUTPUT}, true)},
      {MACHINECONTROL_CRIT_ASSOCIATED_LOGINORNOTHING, AssociationIs({TABLE_LOGICALINPUT}, true)},
      {MACHINECONTROL_CRIT_ASSOCIATED_DEFDEVICE, AssociationIs({TABLE_MACHINE, TABLE_KPDDEVICES}, false)},
      {MACHINECONTROL_CRIT_ASSOCIATED_NOTHING,
       [](const DescribedRow& r) { return FirstHeld(r, kAssociations) == nullptr; }},
      {MACHINECONTROL_CRIT_CAN_HAVE_PREROLL,
       DeviceTypeIn({MC_TYPE_MI6140_2, MC_TYPE_MI6140_4, MC_TYPE_MI6140_8, MC_TYPE_AMPX_MCH, MC_TYPE_SONY_MCH})},
      {MACHINECONTROL_CRIT_CAN_HAVE_INOUT_SET_TO_DEF,
       DeviceTypeIn(
           {MC_TYPE_MC6100, MC_TYPE_MC6100E, MC_TYPE_MC6110, MC_TYPE_MC6110E, MC_TYPE_VMC6100, MC_TYPE_VMC6100E})},
  };
}

// --- Validation ---

// An 'In' entry whose device is a machine that some entry (itself included) has
// as its association may have no association of its own: one finding for each
// entry that associates its machine. Machines are looked up by identity in a set
// built once, so the walk stays one pass per 'In' entry.
void ExecuteBlankAssociatedReferenceRule(const TablePtr& table, std::vector<ErrorInfo>& errors) {
  auto document = table->GetDocument();
  if (!document)
    throw std::runtime_error("Object variable not set: the table has no Document");
  const TablePtr machines = document->Table(TABLE_MACHINE);
  if (!machines)
    throw std::runtime_error("Object variable not set: the Document has no machines table");
  const auto rows = table->Rows();
  std::vector<RowPtr> associatedMachines;  // B's association when it is a machine, in table order
  associatedMachines.reserve(rows.size());
  for (const auto& b : rows) {
    auto assoc = b->GetValue(MACHINECONTROL_PROP_ASSOCFIELD).Row();
    associatedMachines.push_back(assoc && machines->GetRow(assoc->Id()) == assoc ? assoc : nullptr);
  }
  for (const auto& a : rows) {
    if (CLong(a->GetValue(MACHINECONTROL_PROP_INOUT)) != MCINOUT_IN ||
        !a->GetValue(MACHINECONTROL_PROP_ASSOCFIELD).Row())
      continue;
    auto device = a->GetValue(MACHINECONTROL_PROP_DEVICEFIELD).Row();
    if (!device)
      continue;
    for (const auto& m : associatedMachines) {
      if (m && m == device)
        errors.push_back(CreateErrorInfo(
            "There can be no association for this device when it is being associated by another device.", table, a,
            MACHINECONTROL_PROP_ASSOCFIELD, ERROR_TYPE_ASSOCNAMEREFERENCE));
    }
  }
}

std::vector<ValidationStep> Steps() {
  return {
      CreateIllegalValueRule(MACHINECONTROL_PROP_DEVICEFIELD, Value(Value::RowRef()), "A device must be chosen."),
      CreateIllegalValueRule(MACHINECONTROL_PROP_MNEMONIC, Value(std::string()), "The mnemonic cannot be left blank."),
      CreateIllegalValueRule(MACHINECONTROL_PROP_INOUT, Value(int32_t{MCINOUT_NONE}),
                             "The Input/Output field cannot be left blank."),
      CreateDependentCriteriaRule(MACHINECONTROL_CRIT_OUTDEVICE, MACHINECONTROL_CRIT_ASSOCIATED_LOGOUTORNOTHING,
                                  {MACHINECONTROL_PROP_ASSOCFIELD},
                                  "This 'Out' device can either be associated with an output or nothing at all."),
      CreateDependentCriteriaRule(
          MACHINECONTROL_CRIT_DEFDEVICE, MACHINECONTROL_CRIT_ASSOCIATED_DEFDEVICE, {MACHINECONTROL_PROP_ASSOCFIELD},
          "This 'Def' device must be associated with a Machine or an entry from the KPD Devices table."),
      CreateDependentCriteriaRule(MACHINECONTROL_CRIT_INDEVICE, MACHINECONTROL_CRIT_ASSOCIATED_LOGINORNOTHING,
                                  {MACHINECONTROL_PROP_ASSOCFIELD},
                                  "This 'In' device can either be associated with an input or nothing at all."),
      {"ExecuteBlankAssociatedReferenceRule", ExecuteBlankAssociatedReferenceRule},
      CreateUseCountRule(MACHINECONTROL_PROP_ASSOCFIELD, MACHINECONTROL_CRIT_ASSOCIATED_NOTNOTHING, 1,
                         "There is another device that is using the same association.", {.caseSensitive = true}),
      CreateIllegalValueRule(MACHINECONTROL_PROP_PREROLL, Value(std::string()),
                             "Enter a preroll value--seconds:frames.", MACHINECONTROL_CRIT_CAN_HAVE_PREROLL),
      CreateDependentCriteriaRule(MACHINECONTROL_CRIT_DEFDEVICE, MACHINECONTROL_CRIT_CAN_HAVE_INOUT_SET_TO_DEF,
                                  {MACHINECONTROL_PROP_INOUT},
                                  "This Device Type cannot have the In/Out field set to 'Def'."),
  };
}

// --- Deletion ---

// Before the entry lets go of its table: a panel that needs an entry and that no
// other entry refers to goes with it.
void DeletePanel(DescribedRow& r) {
  auto panel = r.RowRef(MACHINECONTROL_PROP_KPDDEVICE);
  if (!panel)
    return;
  r.SetCell(MACHINECONTROL_PROP_KPDDEVICE, Value(Value::RowRef()));
  auto table = r.GetTable();
  if (panel->MeetsCriteria(KPDDEVICES_CRIT_ISMACHINECONTROLENTRYREQUIRED) && table && !IsKPDDeviceUsed(*table, panel))
    DeleteRowIfHeld(panel);
}

// After: the machine or protocol-dependent device goes with it.
void DeleteDevice(DescribedRow& r) {
  for (int32_t id : {MACHINECONTROL_PROP_MACHINE, MACHINECONTROL_PROP_PROTODEPENDDEVICE}) {
    if (auto device = r.RowRef(id)) {
      r.SetCell(id, Value(Value::RowRef()));
      DeleteRowIfHeld(device);
      return;
    }
  }
}

}  // namespace

int32_t MachineControlDeviceType(const IRow& entry) {
  const auto* r = dynamic_cast<const DescribedRow*>(&entry);
  return r && r->Description().type == TABLE_MACHINECONTROL ? DeviceTypeOf(*r) : int32_t{MC_TYPE_NONE};
}

std::string MachineControlName(const RowPtr& entry) {
  return entry ? ToText(entry->GetValue(MACHINECONTROL_PROP_NAME)) : std::string();
}

bool IsKPDDeviceUsed(const ITable& machineControl, const RowPtr& panel) {
  trace::Assert(panel != nullptr, "oKPDDevice is Nothing");
  for (const auto& entry : machineControl.Rows()) {
    if (entry->GetValue(MACHINECONTROL_PROP_KPDDEVICE).Row() == panel)
      return true;
  }
  return false;
}

void DeleteRowIfHeld(const RowPtr& row) {
  if (!row || row->Id() == 0)
    return;
  auto table = row->GetTable();
  if (table && table->GetRow(row->Id()) == row)
    table->DeleteRow(row, EVENTSOURCE_TABLEMODEL);
}

void AddOwnedMachineControlRow(DescribedRow& owner, int32_t deviceProperty, int32_t linkProperty) {
  auto document = owner.GetDocument();
  if (!document)
    throw std::runtime_error("Object variable not set: the row has no Document");
  auto table = document->Table(TABLE_MACHINECONTROL);
  if (!table)
    throw std::runtime_error("Object variable not set: the Document has no machine-control table");
  auto entry = table->CreateRow();
  entry->SetValue(deviceProperty, Value(RowPtr(owner.shared_from_this())));
  owner.SetCell(linkProperty, Value(entry));
  table->AddRow(entry, EVENTSOURCE_TABLEMODEL);
}

void DeleteOwnedMachineControlRow(DescribedRow& owner, int32_t linkProperty) {
  auto entry = owner.RowRef(linkProperty);
  if (!entry)
    return;
  owner.SetCell(linkProperty, Value(Value::RowRef()));
  DeleteRowIfHeld(entry);
}

const TableDescription& MachineControlTableDescription() {
  static const TableDescription d{
      .type = TABLE_MACHINECONTROL,
      .tableClass = "MachineControlTable",
      .rowClass = "MachineControlRow",
      .columns = {{MACHINECONTROL_PROP_MNEMONIC,
                   "Mnemonic",
                   ColumnKind::Text,
                   {},
                   nullptr,
                   {},
                   {.writeInRow = MnemonicToStore}},
                  DeviceColumn(kDevices[0], {.onDeleted = OnReferenceDeleted::Custom,
                                             .onChanged = OnReferenceChanged::Custom,
                                             .deleted = PanelDeleted,
                                             .changed = PanelChanged}),
                  DeviceColumn(kDevices[1], {.onDeleted = OnReferenceDeleted::Clear,
                                             .onChanged = OnReferenceChanged::Custom,
                                             .changed = DeviceChanged}),
                  DeviceColumn(kDevices[2], {.onDeleted = OnReferenceDeleted::Clear}),
                  DeviceColumn(kDevices[3], {.onDeleted = OnReferenceDeleted::Clear,
                                             .onChanged = OnReferenceChanged::Custom,
                                             .changed = DeviceChanged}),
                  {MACHINECONTROL_PROP_DELEGATIONGROUP,
                   "DelegationGroup",
                   ColumnKind::Row,
                   {},
                   [](const Value& v) { return RowOfTypeOrNone(v, TABLE_DELEGATIONGROUPS, "DelegationGroupsRow"); },
                   {.onDeleted = OnReferenceDeleted::Clear},
                   {},
                   false,
                   {.target = TABLE_DELEGATIONGROUPS, .namingProperty = 0}},
                  CodedColumn(MACHINECONTROL_PROP_INOUT, "InOut", MCINOUT_NONE, ENUM_MACHINECONTROL_INOUT),
                  AssociationColumn(kAssociations[0]),
                  AssociationColumn(kAssociations[1]),
                  AssociationColumn(kAssociations[2]),
                  AssociationColumn(kAssociations[3]),
                  {MACHINECONTROL_PROP_PREROLL, "Preroll", ColumnKind::Text, {}, NormalisePreroll}},
      .criteria = Criteria(),
      .steps = Steps(),
      .hooks = {.name = [](const DescribedRow& r) { return r.Text(MACHINECONTROL_PROP_MNEMONIC); },
                .deleting = DeletePanel,
                .afterDelete = DeleteDevice},
      .extra = Fields(),
  };
  return d;
}

}  // namespace orin::model
