#pragma once

// The party-line description table: the boards that serve a party-line bus (PL
// boards, or LX boards on their serial ports 7 and 8), the protocol type spoken
// on the bus and the lowest polling number of its panels. The sample point and
// the baud rate are fixed.

#include <cstdint>
#include <string_view>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum PartyLineDescriptionRowProperties : int32_t {
  PARTYLINEDESCRIPTION_PROP_NAME = 0,  // the board's name, read-only
  PARTYLINEDESCRIPTION_PROP_BOARD = 1,
  PARTYLINEDESCRIPTION_PROP_PROTOCOLTYPE = 2,
  PARTYLINEDESCRIPTION_PROP_POLLINGNUMBER = 3,
  PARTYLINEDESCRIPTION_PROP_BAUDRATE = 4,  // always 38400 baud; a write is ignored
};

enum PartyLineProtoTypes : int32_t {
  PARTYLINE_PROTO_TYPE_SUPER = 1,
  PARTYLINE_PROTO_TYPE_EXTENDED = 2,
  PARTYLINE_PROTO_TYPE_END = 3,
};

const TableDescription& PartyLineDescriptionTableDescription();

// The sample point of every party-line bus (it has no property id).
constexpr std::string_view kPartyLineSamplePoint = "A";

}  // namespace orin::model
