#pragma once
// Decoder of a machine-control status report (kind 'p', subkind 2, 34 bytes, machine
// number = source code − 12288). Reports carry only the parts their presence bits
// name, so the decoder keeps one process-wide last-state table by machine number and
// merges each report into it; StateChanged tells whether the report changed the state.
// Made over the bytes of a received datagram, which must stay alive while the decoder
// is used; datagrams of any other length are refused. The table is not locked: decode
// reports on one thread.

#include <cstdint>
#include <span>
#include <string_view>

namespace suite::socket {

enum class MachineState : int {
  Unknown = 0,
  Bad,
  Off,
  NoRemote,
  Stop,
  StopReady,
  Play,
  Record,
  Cueing,
  Cued,
  VariablePlay,
  Eject,
  Still,
  FastForward,
  Rewind,
  ShuttlePlus,
  ShuttleMinus,
};

class RCStatus {
 public:
  static constexpr std::size_t kSize = 34;

  // Raises SocketException for a datagram that is not 34 bytes long.
  explicit RCStatus(std::span<const std::uint8_t> datagram);

  // The source code minus 12288 when it lies from 12288 to 16383, else −1.
  int GetMachineNumber() const;
  // Decodes the report into the table on the first call, then reads the table.
  // Unknown for machine number −1, which changes nothing.
  MachineState GetMachineState();
  std::string_view GetMachineStateString() { return StateText(GetMachineState()); }
  // Decodes first if not done; whether that decode changed the machine's state.
  bool StateChanged();

  static MachineState GetMachineState(int machine);
  static bool StateChanged(int machine);
  static std::string_view GetMachineStateString(int machine) { return StateText(GetMachineState(machine)); }
  static std::string_view StateText(MachineState state);
  // Empties the last-state table.
  static void Clear();

 private:
  void Decode();

  std::span<const std::uint8_t> data_;
  bool decoded_ = false;
};

}  // namespace suite::socket
