#include "Orin/TableModel/global/SerialPortDefaults.h"

#include <string_view>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/global/ValueTable.h"

namespace orin::model {
namespace {

constexpr std::string_view kSerialPortDefaultsModule = "modUtility";

struct BoardSerialPorts {
  BoardTypes type;
  SerProtRowPortPairs pairs;
  Protocols protocol;
  BaudRates baudRate;
};

const BoardSerialPorts kBoards[] = {
    {NETDESC_TYPE_M, SERPROT_PORTPAIRS_VIDEO_AUDIO_PL, SERPROT_PROTOCOL_NONE, SERPROT_BAUDRATE_NONE},
    {NETDESC_TYPE_S, SERPROT_PORTPAIRS_S, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400},
    {NETDESC_TYPE_V, SERPROT_PORTPAIRS_VIDEO_AUDIO_PL, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400},
    {NETDESC_TYPE_PL, SERPROT_PORTPAIRS_VIDEO_AUDIO_PL, SERPROT_PROTOCOL_DX2, SERPROT_BAUDRATE_38400},
    {NETDESC_TYPE_LX, SERPROT_PORTPAIRS_LX, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400},
    {NETDESC_TYPE_SI, SERPROT_PORTPAIRS, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400},
    {NETDESC_TYPE_A, SERPROT_PORTPAIRS_VIDEO_AUDIO_PL, SERPROT_PROTOCOL_ES, SERPROT_BAUDRATE_38400},
    {NETDESC_TYPE_AV, SERPROT_PORTPAIRS_VIDEO_AUDIO_PL, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400},
    {NETDESC_TYPE_DV, SERPROT_PORTPAIRS_VIDEO_AUDIO_PL, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400},
    {NETDESC_TYPE_PC, SERPROT_PORTPAIRS, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400},
    {NETDESC_TYPE_HD, SERPROT_PORTPAIRS_VIDEO_AUDIO_PL, SERPROT_PROTOCOL_KPD, SERPROT_BAUDRATE_38400},
    {NETDESC_TYPE_RV, SERPROT_PORTPAIRS, SERPROT_PROTOCOL_NONE, SERPROT_BAUDRATE_NONE},
    {NETDESC_TYPE_SB, SERPROT_PORTPAIRS, SERPROT_PROTOCOL_NONE, SERPROT_BAUDRATE_NONE},
};

// The board's row; nullptr (with the assertion) for an invalid board type.
const BoardSerialPorts* Board(int32_t type) {
  const BoardSerialPorts* board = detail::FindRow(kBoards, &BoardSerialPorts::type, type);
  trace::Assert(board != nullptr, "Invalid BoardType");
  return board;
}

template <class R>
R BoardLookUp(const char* routine, int32_t type, R BoardSerialPorts::*field) {
  return trace::Guard(kSerialPortDefaultsModule, routine, R{}, [&] {
    const BoardSerialPorts* board = Board(type);
    return board ? board->*field : R{};
  });
}

}  // namespace

SerProtRowPortPairs GetNumberOfPortPairs(int32_t eType) {
  return BoardLookUp("Function GetNumberOfPortPairs", eType, &BoardSerialPorts::pairs);
}

Protocols GetDefaultProtocol(int32_t eType) {
  return BoardLookUp("Function GetDefaultProtocol", eType, &BoardSerialPorts::protocol);
}

BaudRates GetDefaultBaudRate(int32_t eType) {
  return BoardLookUp("Function GetDefaultBaudRate", eType, &BoardSerialPorts::baudRate);
}

bool UsesPortPairs(int32_t eBoardType) {
  return trace::Guard(kSerialPortDefaultsModule, "Function UsesPortPairs", false,
                      [&] { return eBoardType != NETDESC_TYPE_RV && eBoardType != NETDESC_TYPE_SB; });
}

int16_t PortPairByPort(int16_t nPort, bool bPairedPorts) {
  return trace::Guard(kSerialPortDefaultsModule, "Function PortPairByPort", int16_t{0}, [&]() -> int16_t {
    if (bPairedPorts && nPort >= 1 && nPort <= 16)
      return static_cast<int16_t>((nPort + 1) / 2);
    if (!bPairedPorts && nPort >= 1 && nPort <= 8)
      return nPort;
    return 0;
  });
}

int32_t ProtocolProperty(int16_t nPortPair) {
  return trace::Guard(kSerialPortDefaultsModule, "Function ProtocolProperty", int32_t{0},
                      [&] { return int32_t{SERPROT_PROP_PROTOCOL1} + nPortPair - 1; });
}

int32_t BaudRateProperty(int16_t nPortPair) {
  return trace::Guard(kSerialPortDefaultsModule, "Function BaudRateProperty", int32_t{0},
                      [&] { return int32_t{SERPROT_PROP_BAUDRATE1} + nPortPair - 1; });
}

}  // namespace orin::model
