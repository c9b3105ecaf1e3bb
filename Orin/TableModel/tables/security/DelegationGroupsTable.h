#pragma once

// The named delegation groups that restrict the control of a machine to a
// panel or a group of panels. Machine-control and master-control description
// rows refer to its rows and drop the reference when a group is deleted.

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum DelegationGroupsRowProperties : int32_t {
  DELEGATIONGROUPS_PROP_NAME = 0,
};

const TableDescription& DelegationGroupsTableDescription();

}  // namespace orin::model
