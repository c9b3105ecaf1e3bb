#pragma once

// What each board type brings to its serial protocol row: the number of port
// pairs, the protocol and baud rate they start with, and whether a port pair
// stands for two serial ports or one. A board type without serial ports (or
// outside the list) is invalid: those lookups record the assertion
// "Invalid BoardType" and answer 0.

#include <cstdint>

#include "Orin/TableModel/global/SerialPortTypes.h"

namespace orin::model {

SerProtRowPortPairs GetNumberOfPortPairs(int32_t eType);
Protocols GetDefaultProtocol(int32_t eType);
BaudRates GetDefaultBaudRate(int32_t eType);
// False only for the board types whose port pair n is port n alone.
bool UsesPortPairs(int32_t eBoardType);
// The port pair serving `nPort` (1-16 paired, 1-8 unpaired); 0 for none.
int16_t PortPairByPort(int16_t nPort, bool bPairedPorts);
// Property ids of port pair n's protocol and baud rate (callers pass 1 to 8).
int32_t ProtocolProperty(int16_t nPortPair);
int32_t BaudRateProperty(int16_t nPortPair);

}  // namespace orin::model
