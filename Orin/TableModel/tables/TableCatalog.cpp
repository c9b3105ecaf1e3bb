#include "Orin/TableModel/core/tables/TableCatalog.h"

#include "Orin/TableModel/tables/Vocabularies.h"
#include "Orin/TableModel/tables/machines/DXC1DeviceCodesTable.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/machines/ProtoDependDevicesTable.h"
#include "Orin/TableModel/tables/machines/TallyDependencyTable.h"
#include "Orin/TableModel/tables/machines/TallyRelayTable.h"
#include "Orin/TableModel/tables/mastercontrol/ControlPanelDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/DigitalAudioSetupTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/QuickPickSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"
#include "Orin/TableModel/tables/mastercontrol/VanMachControlSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorControlDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorFillKeySetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorOutputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorSystemTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorUMDTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/network/SerialProtocolTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "Orin/TableModel/tables/panelsets/LevelSetTable.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"
#include "Orin/TableModel/tables/panelsets/OverrideSetTable.h"
#include "Orin/TableModel/tables/panelsets/PanelSets6120.h"
#include "Orin/TableModel/tables/panelsets/PanelSets6350.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineDescriptionTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineTables.h"
#include "Orin/TableModel/tables/pathfinding/ExclusionTable.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/pathfinding/YLineTable.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "Orin/TableModel/tables/status/KXVgaOptionTable.h"
#include "Orin/TableModel/tables/status/StatusTables.h"
#include "Orin/TableModel/tables/status/VGAStatusDisplayTable.h"
#include "Orin/TableModel/tables/switchers/EntryMaps.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"
#include "Orin/TableModel/tables/time/TimeStandardTable.h"
#include "Orin/TableModel/tables/time/VideoReferenceTable.h"

namespace orin::model {

const TableCatalog& TableCatalog::Standard() {
  static const TableCatalog catalog = [] {
    TableCatalog c;
    c.Add(PasswordTableDescription());
    c.Add(DelegationGroupsTableDescription());
    c.Add(NetworkDescriptionTableDescription());
    c.Add(SerialProtocolTableDescription());
    c.Add(CategorySetTableDescription());
    c.Add(LogicalInputTableDescription());
    c.Add(LogicalOutputTableDescription());
    c.Add(SwitcherTableDescription());
    c.Add(SwitcherDescriptionTableDescription());
    c.Add(SwitcherInputTableDescription());
    c.Add(SwitcherOutputTableDescription());
    // Panel sets
    c.Add(LevelSetTableDescription());
    c.Add(OverrideSetTableDescription());
    c.Add(SequenceSetTableDescription());
    c.Add(InputSetTableDescription());
    c.Add(OutputSetTableDescription());
    c.Add(InputSet6350TableDescription());
    c.Add(OutputSet6350TableDescription());
    c.Add(KPDDevicesTableDescription());
    // machines, devices, their machine-control entries, device codes and tallies; the MC-6120 panel sets
    c.Add(MachineControlTableDescription());
    c.Add(MachinesTableDescription());
    c.Add(ProtoDependDevicesTableDescription());
    c.Add(DXC1DeviceCodesTableDescription());
    c.Add(TallyRelayTableDescription());
    c.Add(TallyDependencyTableDescription());
    c.Add(InputSet6120LTableDescription());
    c.Add(OutputSet6120DTableDescription());
    c.Add(OutputSet6120LTableDescription());
    // tie-line groups, their moved lines, exclusions and Y-lines
    c.Add(PathFindingSeqTableDescription());
    c.Add(PathFindingNonSeqTableDescription());
    c.Add(ExclusionTableDescription());
    c.Add(YLineTableDescription());
    // party lines and status displays
    c.Add(PartyLineDescriptionTableDescription());
    c.Add(PartyLineInputTableDescription());
    c.Add(PartyLineOutputTableDescription());
    c.Add(PartyLineLevelTableDescription());
    c.Add(StatusDisplayHeaderTableDescription());
    c.Add(VGAStatusDisplayTableDescription());
    c.Add(StatusLevelTableDescription());
    c.Add(StatusOutputTableDescription());
    c.Add(KXVgaOptionTableDescription());
    // time standard, video reference and the master-control channels with their delegation and panel defaults
    c.Add(TimeStandardTableDescription());
    c.Add(VideoReferenceTableDescription());
    c.Add(MasterControlDescTableDescription());
    c.Add(SystemDelegationTableDescription());
    c.Add(ControlPanelDefaultTableDescription());
    c.Add(DigitalAudioSetupTableDescription());
    c.Add(VantorControlDefaultTableDescription());
    c.Add(VantorTransTypeSetTableDescription());
    c.Add(VantorTransTypeOrderTableDescription());
    c.Add(VantorLevelSetTableDescription());
    c.Add(VantorInputSetTableDescription());
    c.Add(VantorFillKeySetTableDescription());
    c.Add(VantorOutputSetTableDescription());
    c.Add(VanMachControlSetTableDescription());
    c.Add(QuickPickSetTableDescription());
    c.Add(VantorUMDTableDescription());
    c.Add(VantorSystemTableDescription());
    c.AddService(SwitcherInputManager::Entry());
    c.AddService(SwitcherOutputManager::Entry());
    c.AddService(Vocabularies::Entry());
    return c;
  }();
  return catalog;
}

}  // namespace orin::model
