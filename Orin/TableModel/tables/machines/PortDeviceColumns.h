#pragma once

// The columns that the machines and the protocol-dependent devices share: a
// device on a serial port of a board, with the hidden link to its own
// machine-control entry, and the hooks that make and delete that entry.

#include <cstdint>
#include <string_view>
#include <vector>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

struct PortDeviceLayout {
  int32_t name, deviceType, board, port, address, link;
  int32_t deviceTypeEnd;           // types from here on are traced (and stored)
  std::string_view typeAssertion;  // its text; "=" appends the type in decimal
  int32_t enumerationMap;
  int32_t boardCriterion;       // a retyped board that fails it is dropped with an announcement
  int32_t entryDeviceProperty;  // the machine-control entry's reference to the device
};

std::vector<Column> PortDeviceColumns(const PortDeviceLayout& layout);
RowHooks PortDeviceHooks(const PortDeviceLayout& layout);

}  // namespace orin::model
