#pragma once

// The system delegation: one row per master-control control panel (a CP board),
// with its password, the video processor board it controls, its 8-digit hex
// address, an optional sequence set and its 15 channel buttons. Each button
// holds a channel (a master-control description row, emptied when that channel
// is deleted) or an unused-channel mode.

#include <cstdint>
#include <memory>

#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

// Channel n (1 to 15) is field CHANNELFIELD + n - 1 (the channel or its code),
// CHANNEL + n - 1 (the channel row) and UNUSEDCHANNEL + n - 1 (the code). The
// END_OF constants are channel 15's own ids.
enum SystemDelegationRowProperties : int32_t {
  SYSTEMDELEGATION_PROP_NAME = 0,  // the panel board's name, read only
  SYSTEMDELEGATION_PROP_VANTORPANEL = 1,
  SYSTEMDELEGATION_PROP_PASSWORD = 2,  // a number as text; the empty text for none
  SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR = 3,
  SYSTEMDELEGATION_PROP_ADDRESS = 4,
  SYSTEMDELEGATION_PROP_SEQUENCESET = 5,
  SYSTEMDELEGATION_PROP_CHANNELFIELD = 6,
  SYSTEMDELEGATION_PROP_END_OF_CHANNELFIELD = 20,
  SYSTEMDELEGATION_PROP_CHANNEL = 21,
  SYSTEMDELEGATION_PROP_END_OF_CHANNEL = 35,
  SYSTEMDELEGATION_PROP_UNUSEDCHANNEL = 36,
  SYSTEMDELEGATION_PROP_END_OF_UNUSEDCHANNEL = 50,
};

enum SystemDelegationHiddenColumns : int32_t {
  // The 1-based position of the panel's record among the set's control-panel
  // device records, kept by the set import for the export; nothing else uses it.
  SYSTEMDELEGATION_HIDDEN_KPDDEVICELINENUMBER = 100,
};

enum UnusedChannels : int32_t {
  UNUSEDCHANNEL_UND = 0,
  UNUSEDCHANNEL_LOCK = 1,
  UNUSEDCHANNEL_ULCK = 2,
  UNUSEDCHANNEL_MAST = 3,
  UNUSEDCHANNEL_OFF = 4,
};

constexpr int16_t kDelegationChannels = 15;

const TableDescription& SystemDelegationTableDescription();

// Channel `channel` of a delegation row: its channel row (none when it has a
// code) and its unused-channel code (UND when it has a row). A number outside 1
// to 15 records "nChannel=<n>" and reads no row and UND.
std::shared_ptr<IRow> DelegatedChannel(const IRow& delegation, int16_t channel);
int32_t UnusedChannel(const IRow& delegation, int16_t channel);
// The stored password number; -1 for none.
int32_t DelegationPassword(const IRow& delegation);

}  // namespace orin::model
