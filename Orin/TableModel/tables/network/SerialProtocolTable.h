#pragma once

// The serial protocol table: for every board with serial ports, the protocol
// and baud rate of each of its eight port pairs. Values are stored unchecked;
// the table's validation reports those that do not fit the board.

#include "Orin/TableModel/core/TableDescription.h"
#include "Orin/TableModel/global/SerialPortTypes.h"

namespace orin::model {

const TableDescription& SerialProtocolTableDescription();

}  // namespace orin::model
