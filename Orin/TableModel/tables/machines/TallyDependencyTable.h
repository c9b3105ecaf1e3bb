#pragma once

// The tally dependencies: for a logical output that can go to air, the opto
// input that reports its tally (a device and its opto number) and the tally
// relay that depends on it.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum TallyDependencyRowProperties : int32_t {
  TALLYDEPENDENCY_PROP_NAME = 0,  // the opto device's name, read-only
  TALLYDEPENDENCY_PROP_OPTODEVICE = 1,
  TALLYDEPENDENCY_PROP_OPTONUMBER = 2,  // text outside; blank (-1 inside) for none or a non-number
  TALLYDEPENDENCY_PROP_LOGICALOUTPUT = 3,
  TALLYDEPENDENCY_PROP_TALLYRELAY = 4,
};

// The tally dependency row's criteria (the name the type library gives them).
enum TallyRelayCriteria : int32_t {
  TALLYDEPEND_CRIT_NONE = 0,
  TALLYDEPEND_CRIT_MI6140T = 1,
  TALLYDEPEND_CRIT_MCSTALY = 2,
  TALLYDEPEND_CRIT_MI6140T_OR_MCSTALY = 3,
  TALLYDEPEND_CRIT_TALLYDEVICENOTHING = 4,
  TALLYDEPEND_CRIT_OPTODEVICENOTHING = 5,
  TALLYDEPEND_CRIT_TALLY_EX = 6,
};

const TableDescription& TallyDependencyTableDescription();

}  // namespace orin::model
