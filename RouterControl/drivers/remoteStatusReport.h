#pragma once
// How the serial and LAN router drivers report a status change their router made on its own:
// a status record of the logical level, output and input goes to the other boards over the
// legacy link and to the router devices that watch the output.

#include <cstdint>

#include "RouterControl/core/records/rcData.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

// `word` with `bit` set (on) or cleared. By value: status entries are packed.
inline std::uint16_t WithBit(std::uint16_t word, std::uint16_t bit, bool on) {
  return static_cast<std::uint16_t>(on ? (word | bit) : (word & ~bit));
}

// The status record of `entry` as logical `level` and `output`, with panel `cpid` and E_OK.
RCData RemoteStatusRecord(const Status::PhysicalStatusStruct& entry, std::uint16_t level, std::uint16_t output,
                          std::uint16_t cpid);
// Sends the record to the other boards, then hands it to the router observer as a batch of one.
void ReportRemoteStatus(const Status::PhysicalStatusStruct& entry, std::uint16_t level, std::uint16_t output,
                        std::uint16_t cpid);

}  // namespace rc
