#pragma once
// The router status server's table: the status of every logical output on every logical
// level of the active set, and how the boards' datagrams to the router status groups change
// it. The table calls nobody: reading a datagram answers what its subscribers are to be
// told. Times are 100-ns units since 1601-01-01 UTC, given by the caller.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace suite::matrixstatus {

inline constexpr std::uint16_t kStatusGroup = 0x8050;
inline constexpr std::uint16_t kResponseGroup = 0x8051;
inline constexpr std::uint16_t kBoardsGroup = 0x8020;
inline constexpr std::uint16_t kNone = 0xFFFF;
// The status flags of a take (a valid input) and of a lock or protect.
inline constexpr std::uint16_t kTakeFlag = 0x0001;
inline constexpr std::uint16_t kHeldFlags = 0x0006;

struct RouterStatusEntry {
  std::uint16_t input = 0xFFFF;
  std::uint16_t flags = 0;
  std::uint16_t panel = 0xFFFF;
  std::uint16_t rsp = 0xFFFF;
  std::uint64_t time = 0;
};

// A change of one output on one level, as its subscribers are told it.
struct StatusChange {
  std::uint16_t output, input, level, flags, panel, rsp;
};
// A refused switch, passed on as the board answered it.
struct SwitchResponse {
  std::uint16_t output, input, level, word2, panel, rsp, word7;
};

class StatusTable {
 public:
  StatusTable(std::uint16_t inputs, std::uint16_t outputs, std::uint16_t levels, std::uint64_t builtAt);

  std::uint16_t inputs() const { return inputs_; }
  std::uint16_t outputs() const { return outputs_; }
  std::uint16_t levels() const { return levels_; }
  bool contains(std::uint16_t output, std::uint16_t level) const { return output < outputs_ && level < levels_; }
  const RouterStatusEntry& at(std::uint16_t output, std::uint16_t level) const {
    return entries_[static_cast<std::size_t>(output) * levels_ + level];
  }
  // An entry's time as clients read it: a stored time of zero is `now`.
  static std::uint64_t TimeOf(const RouterStatusEntry& e, std::uint64_t now) { return e.time ? e.time : now; }

  // What one datagram of the two filters (byte 10 0x80, kind '1' or '2') asks.
  struct Reading {
    enum Kind { kIgnored, kDropped, kStatus, kResponses, kPhysical } kind = kIgnored;
    std::string why;                        // of a dropped datagram
    std::vector<StatusChange> changes;      // kStatus and kPhysical: in datagram order
    std::vector<SwitchResponse> responses;  // kResponses
  };
  // Status reports change the table; switch responses and physical answers do not. An entry
  // naming no input (0xFFFF) is taken when it locks or protects an output without a take, or
  // releases the one the table holds so (flags 0).
  Reading OnDatagram(std::span<const std::uint8_t> datagram, std::uint64_t time);

 private:
  RouterStatusEntry& entry(std::uint16_t output, std::uint16_t level) {
    return entries_[static_cast<std::size_t>(output) * levels_ + level];
  }
  std::uint16_t inputs_, outputs_, levels_;
  std::vector<RouterStatusEntry> entries_;
};

// The all-status request to the boards' group and the physical status request of one
// output on one level, whole datagrams.
std::vector<std::uint8_t> AllStatusRequest();
std::vector<std::uint8_t> PhysicalStatusRequestDatagram(std::uint16_t level, std::uint16_t output);

// The board table: names trimmed and upper-cased, partners by equal names.
struct BoardRecord {
  std::string name;
  std::uint32_t ipAddress = 0;  // network byte order
  std::uint16_t partner = kNone;
  std::uint16_t index = 0;
};
std::string BoardName(std::string_view raw);
// Pairs each board with the first earlier board of the same name, both ways.
void PairBoards(std::vector<BoardRecord>& boards);

}  // namespace suite::matrixstatus
