#pragma once
// What the board status server knows of each board of the active set, and how it reads
// the boards' datagrams: the hallo every board sends to the group 0x8006, the board
// information it answers on the reboot port + 1, and the requests that ask for it.
//
// The board table itself never calls anyone: each handler answers what changed, and the
// server tells its subscribers. Times are 100-ns units since 1601-01-01 UTC, given by the
// caller, so that the board watch runs on any clock.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace suite::cardwatch {

// The kinds of board information, in the order of their bits (and of notification).
enum KindIndex : unsigned { kGeneral, kMemory, kCrc, kRemap, kIoSet, kHallo, kPendingReboot, kKinds };
inline constexpr std::uint16_t Bit(unsigned kind) {
  return static_cast<std::uint16_t>(1u << kind);
}
inline constexpr std::size_t kKindSize[kKinds] = {88, 16, 4, 8, 4, 16, 2};
inline constexpr std::uint16_t kHalloGroup = 0x8006;
inline constexpr std::size_t kHalloDatagramSize = 26;
inline constexpr std::size_t kFullRequestSize = 115;
inline constexpr std::uint16_t kAllBoards = 0xFFFF;

// The function a board answers for each kind except the hallo; nothing for the hallo.
const char* FunctionName(unsigned kind);

struct BoardInfoRecord {
  std::uint32_t ipAddress = 0;  // network byte order
  std::array<std::uint8_t, 6> ethernet{};
  std::array<std::array<std::uint8_t, 88>, kKinds> info{};
  std::array<std::uint64_t, kKinds> timeStamp{};
  std::array<std::uint64_t, kKinds> logicalTime{};
  std::uint16_t halloState = 0;  // 0: no hallo seen, or the board fell silent
  bool awaiting = false;         // a full request went to the board and no answer has come since
  std::uint16_t codeCrc = 0;     // the code CRC the board last answered (0: none yet); kept by Reset
  std::uint64_t halloTime = 0;   // when the board's last hallo came (0: none yet); kept by Reset

  BoardInfoRecord() { Reset(); }
  std::span<const std::uint8_t> Info(unsigned kind) const { return {info[kind].data(), kKindSize[kind]}; }
  // Every kind but the hallo back to its reset value (remap eight bytes 0xFF, the others
  // zero); the hallo, the times and the logical times stay.
  void Reset();
};

class BoardTable {
 public:
  struct Board {
    std::uint32_t ipAddress;  // network byte order
    std::array<std::uint8_t, 6> ethernet;
  };
  explicit BoardTable(const std::vector<Board>& boards);

  std::size_t size() const { return records_.size(); }
  const BoardInfoRecord& at(std::size_t board) const { return records_[board]; }
  BoardInfoRecord& at(std::size_t board) { return records_[board]; }

  struct Hallo {
    bool stored = false;  // the hallo was the board's
    std::uint16_t board = 0;
    bool changed = false;  // its state changed: the hallo's subscribers are told
    // The board came back after silence, or started again (its tick count went back, or grew
    // by less than the time since its last hallo): its information was reset, ask it again.
    bool request = false;
    std::string error;     // an error record to write
  };
  // A datagram of the hallo filter from `senderIp` (network order), received at `time`.
  Hallo OnHallo(std::span<const std::uint8_t> datagram, std::uint32_t senderIp, std::uint64_t time);

  // One round of the board watch at `now`: the boards found silent (every subscriber is
  // told), in board order. `previous` holds the hallo times of the round before; it is
  // (re)made for this table when its size differs.
  std::vector<std::uint16_t> Watch(std::uint64_t now, std::vector<std::uint64_t>& previous);
  // The boards that send hallos but have not answered the last full request to them (a board
  // that was asked while it was starting drops the request): to be asked again, in order.
  std::vector<std::uint16_t> Unanswered() const;

  struct Answer {
    bool dropped = false;  // malformed or refused; items stored before the drop stay
    std::uint16_t board = 0;
    std::uint16_t changed = 0;  // kind bits changed (only when not dropped)
    bool request = false;       // the board answers another code than before: it started again, ask it all
    std::string error;          // an error record to write
  };
  // A datagram of the board-information socket.
  Answer OnAnswer(std::span<const std::uint8_t> datagram, std::uint32_t senderIp, std::uint64_t time);

 private:
  std::vector<BoardInfoRecord> records_;
};

// The request sequence number's start value from the system time: the C library's
// generator seeded with its low 32 bits, three numbers u, v, w drawn in order, then
// (v << 2) | (w << 17) | (u & 3).
std::uint32_t SeedSequence(std::uint64_t systemTime);
// The full request: 14 zero bytes, the sequence number, the six function names each with
// its zero byte, and the zero byte of the empty name.
std::array<std::uint8_t, kFullRequestSize> FullRequest(std::uint32_t sequence);
// The request for one function.
std::vector<std::uint8_t> SingleRequest(const char* function, std::uint32_t sequence);

}  // namespace suite::cardwatch
