#include "suite/servers/CardWatchServer/BoardInfo.h"

#include <arpa/inet.h>

#include <strings.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "formats/crc16.h"

namespace suite::cardwatch {

namespace {

constexpr const char* kFunctions[kKinds] = {"generalBoardInfo",      "memBoardInfo",   "crcBoardInfo",
                                            "remapBoardInfo",        "iosetBoardInfo", nullptr,
                                            "pendingRebootBoardInfo"};
constexpr std::size_t kTickOffset = 18;  // of the general information and of the stored hallo's datagram
constexpr std::size_t kHeaderSize = 18;  // of an answer and of a request

std::uint16_t Be16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
// The big-endian field at `at` of `data` rewritten in host order.
void Host16(std::uint8_t* data, std::size_t at) {
  const auto v = Be16(data + at);
  std::memcpy(data + at, &v, 2);
}
void Host32(std::uint8_t* data, std::size_t at) {
  const auto v = Be32(data + at);
  std::memcpy(data + at, &v, 4);
}

// The multi-byte fields of an answer's item of `kind`, to host order.
void ToHostOrder(unsigned kind, std::uint8_t* data) {
  switch (kind) {
    case kGeneral:
      Host32(data, kTickOffset);
      break;
    case kMemory:
      for (std::size_t at = 0; at < 16; at += 4) Host32(data, at);
      break;
    case kCrc:
      Host16(data, 0);
      Host16(data, 2);
      break;
    case kRemap:
      Host16(data, 2);
      Host16(data, 4);
      break;
    case kIoSet:
      Host16(data, 2);
      break;
    default:
      break;
  }
}

// The CRC of a kind's information: the general information without its tick count.
std::uint16_t InfoCrc(unsigned kind, const std::uint8_t* data) {
  if (kind != kGeneral)
    return formats::crc16Update(formats::kCrc16Start, data, kKindSize[kind]);
  auto crc = formats::crc16Update(formats::kCrc16Start, data, kTickOffset);
  return formats::crc16Update(crc, data + kTickOffset + 4, kKindSize[kGeneral] - kTickOffset - 4);
}

// A board's system clock runs at 60 ticks a second. A board that kept running counts, between
// two hallos, the ticks of the time between them; one that started again in between counts
// only those since its start. Two seconds beyond the ticks counted tell the two apart: a
// hallo delayed on its way by less than that is not taken for a start.
constexpr std::uint64_t kTicksPerSecond = 60;
constexpr std::uint64_t kTimeUnitsPerSecond = 10'000'000;  // of the receipt times: 100 ns
constexpr std::uint64_t kStartSlack = 2 * kTimeUnitsPerSecond;

bool FellBehind(std::uint32_t ticks, std::uint64_t time, std::uint64_t lastTime) {
  if (lastTime == 0 || time <= lastTime)
    return false;
  const std::uint64_t counted = std::uint64_t{ticks} * kTimeUnitsPerSecond / kTicksPerSecond;
  return time - lastTime > counted + kStartSlack;
}

}  // namespace

const char* FunctionName(unsigned kind) {
  return kind < kKinds ? kFunctions[kind] : nullptr;
}

void BoardInfoRecord::Reset() {
  for (unsigned kind = 0; kind < kKinds; ++kind)
    if (kind != kHallo)
      info[kind].fill(kind == kRemap ? 0xFF : 0);
}

BoardTable::BoardTable(const std::vector<Board>& boards) : records_(boards.size()) {
  for (std::size_t i = 0; i < boards.size(); ++i) {
    records_[i].ipAddress = boards[i].ipAddress;
    records_[i].ethernet = boards[i].ethernet;
  }
}

BoardTable::Hallo BoardTable::OnHallo(std::span<const std::uint8_t> d, std::uint32_t senderIp, std::uint64_t time) {
  Hallo result;
  if (d.size() < kHalloDatagramSize)
    return result;
  result.board = Be16(d.data() + 6);
  if (result.board >= records_.size()) {
    result.error = "Board number: " + std::to_string(result.board) + " is out of range in board status.";
    return result;
  }
  auto& r = records_[result.board];
  if (senderIp != r.ipAddress)
    return result;  // another sender's hallo under this board's number
  result.stored = true;
  auto& hallo = r.info[kHallo];
  r.timeStamp[kHallo] = time;
  const auto tick = Be32(d.data() + kTickOffset);
  std::uint32_t storedTick = 0;
  std::memcpy(&storedTick, hallo.data() + 8, 4);
  std::memcpy(hallo.data() + 8, &tick, 4);
  // The board started again between two hallos (a reboot shorter than the board watch's
  // round): what it said before is stale. Its tick count went back, or, for a board that had
  // run for less time than its new start took, grew by less than the time between the two
  // hallos allows.
  const std::uint64_t lastTime = std::exchange(r.halloTime, time);
  const bool restarted = r.halloState != 0 && (tick < storedTick || FellBehind(tick - storedTick, time, lastTime));
  if (restarted) {
    r.Reset();
    result.request = true;
  }
  const auto state = Be16(d.data() + 14);
  if (state == r.halloState)
    return result;
  if (r.halloState == 0) {
    r.Reset();
    result.request = true;
  }
  std::memcpy(hallo.data(), d.data() + 10, kKindSize[kHallo]);
  Host16(hallo.data(), 4);
  Host16(hallo.data(), 6);
  Host32(hallo.data(), 8);
  Host32(hallo.data(), 12);
  r.halloState = state;
  result.changed = true;
  return result;
}

std::vector<std::uint16_t> BoardTable::Watch(std::uint64_t now, std::vector<std::uint64_t>& previous) {
  if (previous.size() != records_.size())
    previous.assign(records_.size(), 0);
  std::vector<std::uint16_t> silent;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    auto& r = records_[i];
    const auto t = r.timeStamp[kHallo];
    bool quiet = false;
    if (t == 0) {
      r.timeStamp[kHallo] = now;
      quiet = true;
    } else if (t == previous[i]) {
      r.timeStamp[kHallo] = now;
      quiet = r.halloState != 0;
    }
    if (quiet) {
      r.Reset();
      r.halloState = 0;
      std::memset(r.info[kHallo].data() + 4, 0, 2);
      silent.push_back(static_cast<std::uint16_t>(i));
    }
    previous[i] = r.timeStamp[kHallo];
  }
  return silent;
}

std::vector<std::uint16_t> BoardTable::Unanswered() const {
  std::vector<std::uint16_t> boards;
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].awaiting && records_[i].halloState != 0)
      boards.push_back(static_cast<std::uint16_t>(i));
  return boards;
}

BoardTable::Answer BoardTable::OnAnswer(std::span<const std::uint8_t> d, std::uint32_t senderIp, std::uint64_t time) {
  Answer result;
  result.dropped = true;
  if (d.size() < 6)
    return result;
  result.board = Be16(d.data() + 4);
  if (result.board >= records_.size()) {
    result.error = "Board number: " + std::to_string(result.board) + " is out of range in board information.";
    return result;
  }
  auto& r = records_[result.board];
  if (senderIp != r.ipAddress) {
    in_addr a{};
    a.s_addr = senderIp;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    result.error = std::string("A board information packet from ") + text + " had the wrong board number.";
    return result;
  }
  if (d.size() < kHeaderSize)
    return result;
  std::uint64_t logical = 0;
  for (std::size_t i = 6; i < 14; ++i) logical = logical << 8 | d[i];

  // The items, read whole before any is used: a malformed datagram stores nothing.
  struct Item {
    unsigned kind;
    std::span<const std::uint8_t> data;
  };
  std::vector<Item> kept;
  std::size_t at = kHeaderSize;
  for (;;) {
    const auto end = std::find(d.begin() + static_cast<std::ptrdiff_t>(std::min(at, d.size())), d.end(), 0);
    if (end == d.end())
      return result;  // no zero byte ends the name
    const auto nameEnd = static_cast<std::size_t>(end - d.begin());
    if (nameEnd == at)
      break;  // the empty name ends the items
    if (nameEnd + 1 >= d.size())
      return result;  // no length byte
    const std::size_t length = d[nameEnd + 1];
    if (nameEnd + 2 + length > d.size())
      return result;  // the data runs past the end
    const std::string name(reinterpret_cast<const char*>(d.data() + at), nameEnd - at);
    for (unsigned kind = 0; kind < kKinds; ++kind)
      if (kFunctions[kind] && ::strcasecmp(name.c_str(), kFunctions[kind]) == 0 && kept.size() < 6)
        kept.push_back(Item{kind, d.subspan(nameEnd + 2, length)});
    at = nameEnd + 2 + length;
  }

  for (const auto& item : kept) {
    const auto size = kKindSize[item.kind];
    if (item.data.size() < size)
      continue;
    std::array<std::uint8_t, 88> data{};
    std::memcpy(data.data(), item.data.data(), size);
    ToHostOrder(item.kind, data.data());
    auto& stored = r.info[item.kind];
    if (item.kind == kGeneral) {
      if (!std::equal(data.begin() + 12, data.begin() + 18, r.ethernet.begin())) {
        result.changed = 0;  // another board's information: kinds stored before stay, nobody is told
        return result;
      }
      std::memcpy(stored.data() + kTickOffset, data.data() + kTickOffset, 4);
    }
    if (item.kind == kCrc) {
      std::uint16_t code = 0;
      std::memcpy(&code, data.data(), 2);
      // Another code than the board ran before: it started again with it.
      if (r.codeCrc != 0 && code != r.codeCrc)
        result.request = true;
      r.codeCrc = code;
    }
    if (InfoCrc(item.kind, data.data()) == InfoCrc(item.kind, stored.data()))
      continue;
    r.timeStamp[item.kind] = time;
    r.logicalTime[item.kind] = logical;
    std::memcpy(stored.data(), data.data(), size);
    result.changed |= Bit(item.kind);
  }
  result.dropped = false;
  r.awaiting = false;
  return result;
}

std::uint32_t SeedSequence(std::uint64_t systemTime) {
  std::srand(static_cast<unsigned>(systemTime & 0xFFFFFFFFu));
  const auto u = static_cast<std::uint32_t>(std::rand());
  const auto v = static_cast<std::uint32_t>(std::rand());
  const auto w = static_cast<std::uint32_t>(std::rand());
  return (v << 2) | (w << 17) | (u & 3);
}

namespace {
void PutSequence(std::uint8_t* out, std::uint32_t sequence) {
  out[14] = static_cast<std::uint8_t>(sequence >> 24);
  out[15] = static_cast<std::uint8_t>(sequence >> 16);
  out[16] = static_cast<std::uint8_t>(sequence >> 8);
  out[17] = static_cast<std::uint8_t>(sequence);
}
}  // namespace

std::array<std::uint8_t, kFullRequestSize> FullRequest(std::uint32_t sequence) {
  std::array<std::uint8_t, kFullRequestSize> out{};
  PutSequence(out.data(), sequence);
  std::size_t at = kHeaderSize;
  for (auto* name : kFunctions) {
    if (!name)
      continue;
    const auto n = std::strlen(name);
    std::memcpy(out.data() + at, name, n);
    at += n + 1;
  }
  return out;
}

std::vector<std::uint8_t> SingleRequest(const char* function, std::uint32_t sequence) {
  const auto n = std::strlen(function);
  std::vector<std::uint8_t> out(kHeaderSize + n + 2, 0);
  PutSequence(out.data(), sequence);
  std::memcpy(out.data() + kHeaderSize, function, n);
  return out;
}

}  // namespace suite::cardwatch
