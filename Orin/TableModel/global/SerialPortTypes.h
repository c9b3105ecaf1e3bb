#pragma once

#include <cstdint>

namespace orin::model {

// Board types of the network description.
enum BoardTypes : int32_t {
  NETDESC_TYPE_NONE = 0,
  NETDESC_TYPE_M = 1,
  NETDESC_TYPE_S = 2,
  NETDESC_TYPE_V = 3,
  NETDESC_TYPE_PL = 4,
  NETDESC_TYPE_LX = 5,
  NETDESC_TYPE_SI = 6,
  NETDESC_TYPE_A = 7,
  NETDESC_TYPE_CP = 8,
  NETDESC_TYPE_AV = 9,
  NETDESC_TYPE_DV = 10,
  NETDESC_TYPE_AA = 11,
  NETDESC_TYPE_DA = 12,
  NETDESC_TYPE_PC = 13,
  NETDESC_TYPE_HD = 14,
  NETDESC_TYPE_RV = 15,
  NETDESC_TYPE_SB = 16,
  NETDESC_TYPE_MN = 17,
  NETDESC_TYPE_MX = 18,
  NETDESC_TYPE_NP = 19,
  NETDESC_TYPE_ES = 20,
  NETDESC_TYPE_NPO = 21,
  NETDESC_TYPE_END = 22,
};

// The serial protocols and baud rates that boards start with (the serial
// protocol table holds the full lists).
enum Protocols : int32_t {
  SERPROT_PROTOCOL_NONE = 0,
  SERPROT_PROTOCOL_ES = 8,
  SERPROT_PROTOCOL_KPD = 15,
  SERPROT_PROTOCOL_DX2 = 21,
};
enum BaudRates : int32_t {
  SERPROT_BAUDRATE_NONE = 0,
  SERPROT_BAUDRATE_38400 = 6,
};

// Property ids of the serial protocol row: the board, then one protocol and one
// baud rate per port pair 1 to 8.
enum SerProtRowProperties : int32_t {
  SERPROT_PROP_BOARD = 0,
  SERPROT_PROP_PROTOCOL1 = 1,
  SERPROT_PROP_PROTOCOL8 = 8,
  SERPROT_PROP_BAUDRATE1 = 9,
  SERPROT_PROP_BAUDRATE8 = 16,
};

// Port-pair counts.
enum SerProtRowPortPairs : int32_t {
  SERPROT_PORTPAIRS_VIDEO_AUDIO_PL = 1,
  SERPROT_PORTPAIRS_LX = 4,
  SERPROT_PORTPAIRS_S = 5,
  SERPROT_PORTPAIRS = 8,  // the most a serial protocol row holds
};

}  // namespace orin::model
