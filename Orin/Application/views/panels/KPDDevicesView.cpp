// The control-panel devices: name, type, expansion, password, board, port and
// address, and the sets (or other panels) each device works with. Its own rules:
// the address brought to the length its type needs, each side's set and panel
// kept exclusive, the row-number warnings, and the name and address checks.
#include <algorithm>
#include <cctype>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/panels/PanelViews.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

namespace orin::editor::views {

using namespace orin::model;

int32_t AddressLength(const std::string& sTypeText) {
  static const char* const four[] = {"ES-TRIB", "MNF", "NP-LAN"};
  static const char* const two[] = {"ES-LAN",   "Serial",   "TWG-740",  "ES-RMTR",
                                    "CP-ESLAN", "CPESXTND", "CPES-SER", "TALLY_EX"};
  if (std::ranges::find(four, sTypeText) != std::end(four))
    return 4;
  if (std::ranges::find(two, sTypeText) != std::end(two))
    return 2;
  return 8;
}

std::string FittedAddress(const std::string& sAddress, int32_t nLength) {
  std::string s = "00000000" + sAddress;
  std::ranges::transform(s, s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s.substr(s.size() - static_cast<size_t>(nLength));
}

namespace {

std::string Shown(BaseView& view, int32_t nRow, int32_t nPropertyId) {
  const Value v = view.Cell(nRow, nPropertyId, VALUE_TYPE_TEXT);
  return v.IsText() ? v.Text() : (v.IsEmpty() || v.IsNull() ? std::string() : ToText(v));
}

// The other cell of a set-or-panel pair; -1 for a property outside the pairs.
int32_t PartnerOf(int32_t nPropertyId) {
  switch (nPropertyId) {
    case KPDDEVICES_PROP_INPUTSETFIELDPART1:
      return KPDDEVICES_PROP_INPUTSETFIELDPART2;
    case KPDDEVICES_PROP_INPUTSETFIELDPART2:
      return KPDDEVICES_PROP_INPUTSETFIELDPART1;
    case KPDDEVICES_PROP_OUTPUTSETFIELDPART1:
      return KPDDEVICES_PROP_OUTPUTSETFIELDPART2;
    case KPDDEVICES_PROP_OUTPUTSETFIELDPART2:
      return KPDDEVICES_PROP_OUTPUTSETFIELDPART1;
    default:
      return -1;
  }
}

void AfterEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, Value& vOldValue, Value& vNewValue, int16_t&) {
  if (nPropertyId == KPDDEVICES_PROP_PANELTYPE || nPropertyId == KPDDEVICES_PROP_ADDRESS) {
    const std::string address = Shown(ctx.view, nRow, KPDDEVICES_PROP_ADDRESS);
    if (address.empty())
      return;
    const int32_t length = AddressLength(Shown(ctx.view, nRow, KPDDEVICES_PROP_PANELTYPE));
    // Written plainly: part of the edit that caused it, no undo step of its own.
    ctx.view.SetCell(nRow, KPDDEVICES_PROP_ADDRESS, VALUE_TYPE_TEXT, Value(FittedAddress(address, length)));
    return;
  }
  const int32_t partner = PartnerOf(nPropertyId);
  if (partner >= 0 && !VariantsEqual(vOldValue, vNewValue))
    ctx.userEdit.SetCell(nRow, partner, VALUE_TYPE_TEXT, Value(std::string()));
}

ViewDescription Make() {
  ViewDescription d;
  d.className = "KPDDevicesView";
  d.tableType = TABLE_KPDDEVICES;
  d.caption.text = "KPD Devices";
  d.counted = true;
  auto deviceType = FieldSpec::Enumeration(ENUM_KPDDEVICES_PANELTYPES, false);
  deviceType.removed = {KPDDEVICES_TYPE_CPVANTOR};
  auto overloaded = [](std::vector<int32_t> types, int32_t criteria) {
    FieldSpec f;
    f.kind = FieldSpec::Kind::Overloaded;
    f.sorted = true;
    for (int32_t t : types) f.items.push_back({t, criteria, ""});
    return f;
  };
  auto tableList = [](int32_t type) { return FieldSpec::TableList(type, CRIT_NONE, true); };
  d.columns = {
      {"KPD Devices", KPDDEVICES_PROP_NAME, FieldSpec::String(8), 16, false, true},
      {"Device Type", KPDDEVICES_PROP_PANELTYPE, deviceType, 18, false, false},
      {"Expansion", KPDDEVICES_PROP_EXPANSION, FieldSpec::Checked(false), 15, false, true},
      {"Password", KPDDEVICES_PROP_PASSWORD, FieldSpec::String(2, "99"), 8, false, true},
      {"Board", KPDDEVICES_PROP_BOARD,
       FieldSpec::RowList(TableRef::Type(TABLE_NETWORKDESCRIPTION), NETDESC_CRIT_NOT_AA_CP_DA_MN_NP, true), 16, false,
       false},
      {"Port", KPDDEVICES_PROP_PORT, FieldSpec::String(2, "99"), 8, false, true},
      {"Address", KPDDEVICES_PROP_ADDRESS, FieldSpec::String(8), 16, false, true},
      {"Input Sets", KPDDEVICES_PROP_INPUTSETFIELDPART1,
       overloaded({TABLE_INPUTSET, TABLE_INPUTSET6120L, TABLE_INPUTSET6350}, CRIT_NONE), 17, false, true},
      {"In Panel", KPDDEVICES_PROP_INPUTSETFIELDPART2, overloaded({TABLE_KPDDEVICES}, KPDDEVICES_CRIT_VALID_IN_OUT), 17,
       false, false},
      {"Output Sets", KPDDEVICES_PROP_OUTPUTSETFIELDPART1,
       overloaded(
           {TABLE_OUTPUTSET, TABLE_OUTPUTSET6120D, TABLE_OUTPUTSET6120L, TABLE_OUTPUTSET6350, TABLE_LOGICALOUTPUT},
           CRIT_NONE),
       17, false, true},
      {"Out Panel", KPDDEVICES_PROP_OUTPUTSETFIELDPART2, overloaded({TABLE_KPDDEVICES}, KPDDEVICES_CRIT_VALID_IN_OUT),
       17, false, false},
      {"Level Set", KPDDEVICES_PROP_LEVELSET, tableList(TABLE_LEVELSET), 17, false, true},
      {"Override Set", KPDDEVICES_PROP_OVERRIDESET, tableList(TABLE_OVERRIDESET), 17, false, true},
      {"Sequence Set", KPDDEVICES_PROP_SEQUENCESET, tableList(TABLE_SEQUENCESET), 17, false, true},
  };
  using F = CheckSpec::Factory;
  d.checks = {
      {F::IllegalValue,
       {KPDDEVICES_PROP_NAME},
       "",
       0,
       "The device's name cannot be left blank.  Please enter a name for the device.",
       false,
       nullptr},
      {F::UseCount,
       {KPDDEVICES_PROP_NAME},
       "",
       1,
       "That name is already being used by another device.  Each device's name must be unique.",
       false,
       nullptr},
      {F::KPDDevicesAddressUseCount, {}, "", 0, "", false, nullptr},
  };
  d.help = {
      {KPDDEVICES_PROP_NAME,
       "The name is used to reference this device in other places (including this table).  The name should be "
       "unique among all devices in this table."},
      {KPDDEVICES_PROP_PANELTYPE, "The type specifies what kind of device is being configured."},
      {KPDDEVICES_PROP_EXPANSION,
       "The expansion flag has different meanings based on what type of device is being configured."},
      {KPDDEVICES_PROP_PASSWORD,
       "A password level can be assigned for some types of device.  The device can then control an output that has "
       "a password which is less than or equal to the device's password."},
      {KPDDEVICES_PROP_BOARD,
       "The board to which the device is physically connected.  Most types of devices can only be connected to "
       "certain types of boards."},
      {KPDDEVICES_PROP_PORT,
       "The port on the board to which the device is physically connected.  The port must support the necessary "
       "protocol for this device (which is usually KPD)."},
      {KPDDEVICES_PROP_ADDRESS, "The hardware address of the device.  Some devices do not require a hardware address."},
      {KPDDEVICES_PROP_INPUTSETFIELDPART1,
       "The input set used by this device.  Some devices do not require or cannot use an input set."},
      {KPDDEVICES_PROP_INPUTSETFIELDPART2,
       "The input panel used by this device.  The input panel refers to another entry in this table.  Some devices "
       "do not require or cannot use an input panel. "
       "Note: If the desired panel does not appear in the drop-down list, press Apply to refresh the list."},
      {KPDDEVICES_PROP_OUTPUTSETFIELDPART1,
       "The output set or logical output used by this device.  Some devices do not require or cannot use an output "
       "set or a logical output."},
      {KPDDEVICES_PROP_OUTPUTSETFIELDPART2,
       "The output panel used by this device.  The output panel refers to another entry in this table.  Some "
       "devices do not require or cannot use an output panel."},
      {KPDDEVICES_PROP_LEVELSET,
       "The level set used by this device.  Some devices do not require or cannot use a level set."},
      {KPDDEVICES_PROP_OVERRIDESET,
       "The override set used by this device.  Some devices do not require or cannot use an override set."},
      {KPDDEVICES_PROP_SEQUENCESET, "The sequence set used by this device.  Some devices cannot use a sequence set."},
  };
  d.rowWarnings = RowWarnings::RowNumbers;
  d.hooks.afterEdit = AfterEdit;
  return d;
}

}  // namespace

const ViewDescription& KPDDevicesView() {
  static const ViewDescription d = Make();
  return d;
}

}  // namespace orin::editor::views
