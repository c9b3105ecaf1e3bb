#pragma once

// The serial protocol table: for every board with serial ports, the protocol
// and baud rate of each of its eight port pairs. Values are stored unchecked;
// the table's validation reports those that do not fit the board, and rows
// of RV, SB and LX boards that are missing or out of the boards' order.

#include <cstdint>
#include <vector>

#include "Orin/TableModel/core/tables/TableDescription.h"
#include "Orin/TableModel/global/SerialPortTypes.h"

namespace orin::model {

const TableDescription& SerialProtocolTableDescription();

// The protocols of the switcher drivers, NONE last (17 values).
const std::vector<int32_t>& RemoteRouterProtocols();

}  // namespace orin::model
