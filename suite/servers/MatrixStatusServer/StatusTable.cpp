#include "suite/servers/MatrixStatusServer/StatusTable.h"

#include <algorithm>
#include <cctype>

#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"
#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/messages/LogicalOutputStatus.h"

namespace suite::matrixstatus {

namespace lg = formats::legacy;

namespace {

constexpr std::size_t kKindAt = 12, kSubkindAt = 13, kCountAt = 16, kEntriesAt = 18;
constexpr std::size_t kResponseEntry = 14;
constexpr std::size_t kPhysicalNoAnswerAt = 20, kPhysicalCountAt = 21, kPhysicalEntriesAt = 22, kPhysicalEntry = 16;

std::uint16_t Be16(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] << 8 | d[at + 1]);
}

// The switch response codes that refuse nothing: OK, illegal, invalid, not for me.
bool PassedOn(std::uint16_t rsp) {
  return rsp != 0 && rsp != 1 && rsp != 4 && rsp != 18;
}

}  // namespace

StatusTable::StatusTable(std::uint16_t inputs, std::uint16_t outputs, std::uint16_t levels, std::uint64_t builtAt)
    : inputs_(inputs),
      outputs_(outputs),
      levels_(levels),
      entries_(static_cast<std::size_t>(outputs) * levels, RouterStatusEntry{0xFFFF, 0, 0xFFFF, 0xFFFF, builtAt}) {}

StatusTable::Reading StatusTable::OnDatagram(std::span<const std::uint8_t> d, std::uint64_t time) {
  Reading r;
  if (d.size() <= kSubkindAt)
    return r;  // the filters compare bytes 10 and 12: a shorter datagram never reaches here
  const auto kind = d[kKindAt], subkind = d[kSubkindAt];
  auto drop = [&](std::string why) {
    r.kind = Reading::kDropped;
    r.why = std::move(why);
    r.changes.clear();
    r.responses.clear();
    return r;
  };

  if (kind == lg::kKindSwitch && subkind == lg::kSubLogical) {
    if (d.size() < kEntriesAt)
      return drop("a switch response shorter than its head");
    const std::size_t count = Be16(d, kCountAt);
    if (kEntriesAt + count * kResponseEntry > d.size())
      return drop("a switch response of " + std::to_string(count) + " entries in " + std::to_string(d.size()) +
                  " bytes");
    r.kind = Reading::kResponses;
    for (std::size_t i = 0; i < count; ++i) {
      const auto at = kEntriesAt + i * kResponseEntry;
      SwitchResponse s{Be16(d, at + 8),  Be16(d, at + 6), Be16(d, at + 4), Be16(d, at + 2),
                       Be16(d, at + 10), Be16(d, at),     Be16(d, at + 12)};
      if (!PassedOn(s.rsp) || s.output >= outputs_ || s.input >= inputs_ || s.level >= levels_)
        continue;
      r.responses.push_back(s);
    }
    return r;
  }

  if (kind == lg::kKindStatus && subkind == lg::kSubLogical) {
    std::optional<suite::socket::LogicalOutputStatus> report;
    try {
      report.emplace(d);
    } catch (const suite::socket::SocketException& e) {
      return drop(std::string("an output status report the decoder refuses (") + e.what() + ")");
    }
    r.kind = Reading::kStatus;
    r.changes.reserve(report->GetCount());
    for (std::uint16_t j = 0; j < report->GetCount(); ++j) {
      const auto flags = report->GetStatusFlag(j);
      const auto output = report->GetLogicalOutput(j), level = report->GetLogicalLevel(j);
      if (output >= outputs_ || level >= levels_)
        continue;
      auto& e = entry(output, level);
      // An output locked or protected without a take carries no input: the board names none
      // (0xFFFF), and the lock or protect is the output's status all the same. Its release
      // leaves the output with no status at all (flags 0), which ends the lock the table
      // holds; flags 0 otherwise say nothing.
      const auto input = report->GetLogicalInput(j);
      const bool held = (flags & kHeldFlags) != 0, released = flags == 0 && (e.flags & kHeldFlags) != 0;
      if (flags == 0 && !(released && input == kNone))
        continue;
      if (input >= inputs_ && !(input == kNone && (flags & kTakeFlag) == 0 && (held || released)))
        continue;
      const auto rsp = report->GetResponseCode(j), panel = report->GetPanel(j);
      if (e.input == input && e.flags == flags && rsp == 0)
        continue;  // nothing changed
      if (rsp == 0) {
        e.input = input;
        e.flags = flags;
        e.panel = panel;
      }
      e.time = time;
      e.rsp = rsp;
      // A refused change reports the input the output keeps.
      r.changes.push_back({output, e.input, level, flags, panel, rsp});
    }
    return r;
  }

  if (kind == lg::kKindStatus && subkind == lg::kSubPhysicalStatus) {
    if (d.size() < kPhysicalEntriesAt)
      return drop("a physical status answer shorter than its head");
    r.kind = Reading::kPhysical;
    const auto count = d[kPhysicalCountAt];
    if (d[kPhysicalNoAnswerAt] == 0xFF || Be16(d, kCountAt) >= levels_ || count == 0xFF || count >= 3)
      return r;  // the board had no answer
    if (kPhysicalEntriesAt + count * kPhysicalEntry > d.size())
      return drop("a physical status answer of " + std::to_string(count) + " entries in " + std::to_string(d.size()) +
                  " bytes");
    for (std::size_t k = 0; k < count; ++k) {
      const auto at = kPhysicalEntriesAt + k * kPhysicalEntry;
      const auto rsp = Be16(d, at), flags = Be16(d, at + 2);
      if (rsp != 0 || flags == 0)
        continue;
      r.changes.push_back({Be16(d, at + 8), Be16(d, at + 10), Be16(d, at + 4), flags, Be16(d, at + 12), rsp});
    }
    return r;
  }
  return r;
}

namespace {
std::vector<std::uint8_t> Datagram(const formats::LanEnvelope& envelope, std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> d(formats::kLanEnvelopeSize + body.size());
  envelope.encode(std::span<std::uint8_t, formats::kLanEnvelopeSize>(d.data(), formats::kLanEnvelopeSize));
  std::copy(body.begin(), body.end(), d.begin() + formats::kLanEnvelopeSize);
  return d;
}
}  // namespace

std::vector<std::uint8_t> AllStatusRequest() {
  std::array<std::uint8_t, lg::kAllStatusSize> body;
  lg::encodeAllStatusRequest(body);
  return Datagram(
      {static_cast<std::uint16_t>(body.size()), lg::kCodePcRequest, lg::kCodeAllStatus, kBoardsGroup, kBoardsGroup},
      body);
}

std::vector<std::uint8_t> PhysicalStatusRequestDatagram(std::uint16_t level, std::uint16_t output) {
  std::array<std::uint8_t, lg::kPhysicalStatusRequestSize> body;
  lg::PhysicalStatusRequest{level, output}.encode(body);
  return Datagram(
      {static_cast<std::uint16_t>(body.size()), lg::kCodeStatus, lg::kCodeStatusRefresh, kStatusGroup, kBoardsGroup},
      body);
}

std::string BoardName(std::string_view raw) {
  auto begin = raw.find_first_not_of(' ');
  if (begin == std::string_view::npos)
    return {};
  auto end = raw.find_last_not_of(' ');
  std::string name(raw.substr(begin, end - begin + 1));
  for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

void PairBoards(std::vector<BoardRecord>& boards) {
  for (std::size_t i = 0; i < boards.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (boards[j].name == boards[i].name) {
        boards[i].partner = static_cast<std::uint16_t>(j);
        boards[j].partner = static_cast<std::uint16_t>(i);
        break;
      }
}

}  // namespace suite::matrixstatus
