#pragma once

// The descriptions of the device views: machine control with its device column,
// machines, protocol-dependent devices, delegation groups, DXC1 device codes, the
// party-line tables, the status display tables and the tally tables.

#include <cstdint>
#include <string>

#include "Orin/Application/views/ViewDescription.h"

namespace orin::editor::views {

const ViewDescription& MachineControlView();
const ViewDescription& MachinesView();
const ViewDescription& ProtocolDependentDevicesView();
const ViewDescription& DelegationGroupsView();
const ViewDescription& DXC1DeviceCodesView();
const ViewDescription& PartyLineDescriptionView();
const ViewDescription& PartyLineInputView();
const ViewDescription& PartyLineOutputView();
const ViewDescription& PartyLineLevelView();
const ViewDescription& StatusDisplayHeaderView();
const ViewDescription& VGAStatusDisplayView();
const ViewDescription& StatusLevelView();
const ViewDescription& StatusOutputView();
const ViewDescription& TallyRelayView();
const ViewDescription& TallyDependencyView();

// The note that ends the help texts of the columns whose cleared cell takes a default.
extern const char* const kDeleteNote;

// The kind of a machine-control row's device: the table type of a control-panel
// device, a machine, a master-control channel or a protocol-dependent device;
// TABLE_NONE for no device, and for a row of any other class, which is asserted.
int32_t DeviceKindOf(const orin::model::RowPtr& oDevice);

// A preroll as typed brought to seconds:frames ("ss:ff"), at most 59 seconds.
std::string NormalisedPreroll(const std::string& sTyped);

}  // namespace orin::editor::views
