// The machines and the protocol-dependent devices: name, type, board, port and
// address of each device, the name checks, the Sony board-and-port check of the
// machines, and the row-number warnings.
#include "Orin/Application/views/devices/DeviceViews.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/machines/ProtoDependDevicesTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::editor::views {

using namespace orin::model;

namespace {

using F = CheckSpec::Factory;

// The two checks on a device's name: not blank, used once.
std::vector<CheckSpec> NameChecks(int32_t nNameProperty, const std::string& sBlank, const std::string& sUsed) {
  return {{F::IllegalValue, {nNameProperty}, "", 0, sBlank, false, nullptr},
          {F::UseCount, {nNameProperty}, "", 1, sUsed, false, nullptr}};
}

ViewDescription MakeMachines() {
  ViewDescription d;
  d.className = "MachinesView";
  d.tableType = TABLE_MACHINE;
  d.caption.text = "Machines";
  d.counted = true;
  d.columns = {
      {"Machine Name", MACHINES_PROP_NAME, FieldSpec::String(8), 16, false, true},
      {"Device Type", MACHINES_PROP_DEVICETYPE, FieldSpec::Enumeration(ENUM_MACHINE_DEVICETYPES, false), 16, false,
       false},
      {"Board", MACHINES_PROP_BOARD,
       FieldSpec::RowList(TableRef::Type(TABLE_NETWORKDESCRIPTION), NETDESC_CRIT_IS_S_SI_LX_SB, true), 16, false,
       false},
      {"Port", MACHINES_PROP_PORT, FieldSpec::Numeric(2), 9, false, true},
      {"Address", MACHINES_PROP_ADDRESS, FieldSpec::String(4), 16, false, true},
  };
  d.checks =
      NameChecks(MACHINES_PROP_NAME, "The machine's name cannot be left blank.  Please enter a name for the machine.",
                 "That name is already being used by another machine.  Each machine's name must be unique.");
  d.checks.push_back({F::OnlyOneSonyMachinePerPort,
                      {},
                      "",
                      0,
                      "Only one Sony Machine may be connected to the same board and port.",
                      false,
                      nullptr});
  d.help = {
      {MACHINES_PROP_NAME,
       "The name is used to reference this machine in other tables.  The name should be unique among all devices in "
       "this table and in the Protocol Dependent Devices table."},
      {MACHINES_PROP_DEVICETYPE, "The type specifies what kind of machine is being configured."},
      {MACHINES_PROP_BOARD, "The board to which the machine is physically connected."},
      {MACHINES_PROP_PORT,
       "The port on the board to which the machine is physically connected.  Sony machines need to be connected to a "
       "port that supports SNY protocol.  Ampex machines need to be connected to a port that supports AMP protocol."},
      {MACHINES_PROP_ADDRESS,
       "The hardware address of the machine.  Sony machines do not require a hardware address.  Ampex machines "
       "require an even hexadecimal address between 80A2 and 8FFE."},
  };
  d.rowWarnings = RowWarnings::RowNumbers;
  return d;
}

ViewDescription MakeProtoDepend() {
  ViewDescription d;
  d.className = "ProtocolDependentDevicesView";
  d.tableType = TABLE_PROTODEPENDDEVICES;
  d.caption.text = "Protocol Dependent Devices";
  d.counted = true;
  d.columns = {
      {"Device Name", PROTODEPENDDEVICES_PROP_NAME, FieldSpec::String(8), 15, false, true},
      {"Device Type", PROTODEPENDDEVICES_PROP_DEVICETYPE, FieldSpec::Enumeration(ENUM_PROTODEP_DEVICETYPES, false), 15,
       false, false},
      {"Board", PROTODEPENDDEVICES_PROP_BOARD,
       FieldSpec::RowList(TableRef::Type(TABLE_NETWORKDESCRIPTION), NETDESC_CRIT_IS_PL_S_SI_LX_A, true), 16, false,
       false},
      {"Port", PROTODEPENDDEVICES_PROP_PORT, FieldSpec::Numeric(2), 9, false, true},
      {"Address", PROTODEPENDDEVICES_PROP_ADDRESS, FieldSpec::String(4), 16, false, true},
  };
  d.checks = NameChecks(PROTODEPENDDEVICES_PROP_NAME,
                        "The device's name cannot be left blank.  Please enter a name for the device.",
                        "That name is already being used by another device.  Each device's name must be unique.");
  d.help = {
      {PROTODEPENDDEVICES_PROP_NAME,
       "The name is used to reference this device in other tables.  The name should be unique among all devices in "
       "this table and in the Machines table."},
      {PROTODEPENDDEVICES_PROP_DEVICETYPE, "The type specifies what kind of device is being configured."},
      {PROTODEPENDDEVICES_PROP_BOARD,
       "The board to which the machine is physically connected.  Each type of device can only be connected to "
       "certain types of board."},
      {PROTODEPENDDEVICES_PROP_PORT,
       "The port on the board to which the device is physically connected.  Each type of device requires a specific "
       "protocol on the port to which it is connected."},
      {PROTODEPENDDEVICES_PROP_ADDRESS,
       "The hardware address of the device.  Not all types of device require an address."},
  };
  d.rowWarnings = RowWarnings::RowNumbers;
  return d;
}

}  // namespace

const ViewDescription& MachinesView() {
  static const ViewDescription d = MakeMachines();
  return d;
}

const ViewDescription& ProtocolDependentDevicesView() {
  static const ViewDescription d = MakeProtoDepend();
  return d;
}

}  // namespace orin::editor::views
