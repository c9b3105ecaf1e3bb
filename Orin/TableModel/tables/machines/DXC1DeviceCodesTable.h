#pragma once

// The DXC1 device codes: a code from 1 to 99 for input-side machine-control
// devices. A row drops its device when the device's entry stops being an input.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum DXC1DeviceCodesRowProperties : int32_t {
  DXC1DEVICECODES_PROP_NAME = 0,  // the device's name, read-only
  DXC1DEVICECODES_PROP_MACHINECONTROL = 1,
  DXC1DEVICECODES_PROP_CODE = 2,
};

const TableDescription& DXC1DeviceCodesTableDescription();

}  // namespace orin::model
