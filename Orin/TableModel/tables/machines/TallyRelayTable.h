#pragma once

// The tally relays: which relay of which tally or display device (MI-6140/T,
// TALLY_EX, TSL-UMD, UMD7C) lights the tally of one logical input.

#include <cstdint>
#include <string>

#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum TallyRelayRowProperties : int32_t {
  TALLYRELAY_PROP_NAME = 0,  // the device's name, read-only
  TALLYRELAY_PROP_TALLYDEVICE = 1,
  TALLYRELAY_PROP_RELAYNUMBER = 2,
  TALLYRELAY_PROP_LOGICALINPUT = 3,
  TALLYRELAY_PROP_NAMEANDRELAYNUMBER = 4,  // "<device> / <relay>", read-only
};

// The tally relay row's criteria (the name the type library gives them).
enum TallyDependCriteria : int32_t {
  TALLYRELAY_CRIT_NONE = 0,
  TALLYRELAY_CRIT_MI6140T = 1,
  TALLYRELAY_CRIT_TSLUMD = 2,
  TALLYRELAY_CRIT_UMD7C = 3,
  TALLYRELAY_CRIT_TALLY_EX = 4,
  TALLYRELAY_CRIT_MI6140T_OR_TALLYEX = 5,
};

const TableDescription& TallyRelayTableDescription();

// The relay of the device named `deviceName` with number `relay`; nullptr for none.
RowPtr FindTallyRelay(const ITable& relays, const std::string& deviceName, int16_t relay);

}  // namespace orin::model
