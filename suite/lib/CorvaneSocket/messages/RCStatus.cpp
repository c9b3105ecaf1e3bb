#include "suite/lib/CorvaneSocket/messages/RCStatus.h"

#include "formats/lanEnvelope.h"
#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/util/CvArray.h"

#include <array>

namespace suite::socket {

namespace {

using enum MachineState;

constexpr int kMachineCodeBase = 12288;
constexpr int kMachineCodeLast = 16383;

struct MachineEntry {
  std::uint8_t statusByte = 0;
  std::uint8_t speedByte = 0;
  std::uint8_t transportLetter = 0;
  std::uint8_t cueByte = 0;
  std::uint8_t recordIndication = 0;
  std::uint8_t stopByte = 0;
  MachineState state = Unknown;
  bool changed = false;
  bool initialised = false;
};

CvArray<MachineEntry>& table() {
  static CvArray<MachineEntry> machines(0, 10);
  return machines;
}

const MachineEntry* entryOf(int machine) {
  if (machine < 0 || machine >= table().GetSize())
    return nullptr;
  return &table().ElementAt(machine);
}

// The state the entry's bytes stand for; `old` where they decide nothing.
MachineState decide(const MachineEntry& e, MachineState old) {
  switch (e.statusByte) {
    case 0:
      return Off;
    case 1:
      return NoRemote;
    case 2:
      break;
    default:
      return old;
  }
  switch (e.transportLetter) {
    case 'A':
      return e.stopByte == 0 ? Stop : e.stopByte == 1 ? StopReady : old;
    case 'B':
      return VariablePlay;
    case 'C':
      return e.recordIndication != 0 ? Record : Play;
    case 'F':
      if (e.speedByte == 0)
        return Still;
      if (e.speedByte == 127)
        return FastForward;
      if (e.speedByte == 128)
        return Rewind;
      return (e.speedByte & 0x80) ? ShuttleMinus : ShuttlePlus;
    case 'N':
      return e.cueByte == 0 ? Cueing : e.cueByte == 1 ? Cued : old;
    case 'X':
      return Eject;
    default:
      return old;
  }
}

constexpr std::array<std::string_view, 17> kStateTexts = {
    "Unknown", "Bad",          "Off",    "No Remote",    "Stop",          "Stop Ready",
    "Play",    "Record",       "Cueing", "Cued",         "Variable Play", "Eject",
    "Still",   "Fast Forward", "Rewind", "Shuttle Plus", "Shuttle Minus"};

}  // namespace

RCStatus::RCStatus(std::span<const std::uint8_t> datagram) : data_(datagram) {
  if (datagram.size() != kSize) {
    Raise("Machine status of " + std::to_string(datagram.size()) + " bytes refused in RCStatus");
  }
}

int RCStatus::GetMachineNumber() const {
  const int code = formats::readBigEndian16(&data_[2]);
  return code >= kMachineCodeBase && code <= kMachineCodeLast ? code - kMachineCodeBase : -1;
}

void RCStatus::Decode() {
  const int machine = GetMachineNumber();
  if (machine < 0)
    return;
  decoded_ = true;
  MachineEntry& e = table().ElementAt(machine);
  if (!e.initialised) {
    e.initialised = true;
    e.statusByte = 2;
    e.state = Unknown;
  }
  e.changed = false;
  const MachineState old = e.state;
  const std::uint32_t present = formats::readBigEndian32(&data_[14]);
  if (present & (1u << 31))
    e.statusByte = data_[32];
  if (present & (1u << 30))
    e.speedByte = data_[29];
  if (present & (1u << 28)) {
    e.transportLetter = data_[26];
    e.cueByte = data_[27];
  }
  if (present & (1u << 26))
    e.recordIndication = data_[20] | data_[21] | data_[22];
  if (present & (1u << 24))
    e.stopByte = data_[18];
  e.state = decide(e, old);
  e.changed = e.state != old;
}

MachineState RCStatus::GetMachineState() {
  if (!decoded_)
    Decode();
  return GetMachineState(GetMachineNumber());
}

bool RCStatus::StateChanged() {
  if (!decoded_)
    Decode();
  return StateChanged(GetMachineNumber());
}

MachineState RCStatus::GetMachineState(int machine) {
  const MachineEntry* e = entryOf(machine);
  return e ? e->state : Unknown;
}

bool RCStatus::StateChanged(int machine) {
  const MachineEntry* e = entryOf(machine);
  return e && e->changed;
}

std::string_view RCStatus::StateText(MachineState state) {
  const auto i = static_cast<std::size_t>(state);
  return i < kStateTexts.size() ? kStateTexts[i] : kStateTexts[0];
}

void RCStatus::Clear() {
  table().RemoveAll();
}

}  // namespace suite::socket
