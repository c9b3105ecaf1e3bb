#pragma once
// This board's serial ports: per local port the protocol code and baud rate, the
// serial-processor program of each protocol, and the serial card's loader and
// operating-system programs, all carried in the set file as lists ("sbprtnew",
// "baudrate", "protonew", one list per program, "cf_loadr", "cf_seril"). A port
// argument is a local port index (0 = this board's first port).

#include <array>
#include <cstdint>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

struct SerialProgram {
  const std::uint8_t* data = nullptr;
  unsigned long bytes = 0;
  char name[9] = {};
};

// A program's address as the lists print it after their own "0x" (the host's %p would add a
// second one).
inline unsigned long programAddress(const std::uint8_t* data) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(data));
}

struct SerialProtocolCopy {
  static constexpr unsigned kMaxPorts = 16;
  bool valid = false;
  std::uint32_t crc = 0;
  std::uint8_t* protocols = nullptr;  // "protonew", 10-byte elements
  unsigned long protocolCount = 0;
  std::uint8_t* ports = nullptr;  // this board's first "sbprtnew" element
  std::uint8_t* bauds = nullptr;  // this board's first "baudrate" element
  unsigned long portCount = 0;
  std::array<SerialProgram, kMaxPorts> programs{};
  SerialProgram loader, os;
};

class SerialProtocolImage : public ConfigImage<SerialProtocolCopy> {
 public:
  static constexpr unsigned char kNoProtocol = 'c';
  static constexpr unsigned char kNoPort = 99;

  SerialProtocolImage();
  const char* GetImageName() const override { return "SerialProtocol"; }
  bool AltIsDynamicallySwappable() const override { return alternate_->valid; }
  // -1 when this board is missing from a port list, the two lists disagree on its port
  // count, or it has more ports than the program table holds (event; nothing changes).
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  unsigned long GetPortCount(WHICH_IMAGE which) const { return Chosen(which).portCount; }
  // 'c' for a port out of range (event unless the set has no ports).
  unsigned char GetProtocolType(std::uint16_t port, WHICH_IMAGE which) const;
  std::uint32_t GetBaudrate(std::uint16_t port, WHICH_IMAGE which) const;
  std::uint16_t GetBoardNo(std::uint16_t port, WHICH_IMAGE which) const;
  std::uint16_t GetPortNo(std::uint16_t port, WHICH_IMAGE which) const;
  const SerialProgram* GetSerialFile(std::uint16_t port, WHICH_IMAGE which) const;
  // 0 with the program's list name in `name` (9 bytes); -1 with an empty name.
  int GetFileName(std::uint16_t port, char* name, WHICH_IMAGE which) const;
  // 0 with the port's stop bits and parity (defaults when the protocol has no record);
  // -1 for a port out of range or without protocol.
  int GetPortParameters(std::uint16_t port, unsigned char& stopBits, unsigned char& parity,
                        WHICH_IMAGE which = CURRENT_IMAGE) const;
  // The same for the port of a given data set (current or alternate copy).
  int GetPortParametersFromSet(std::uint16_t port, unsigned char& stopBits, unsigned char& parity,
                               const SerialProtocolCopy& set) const;
  const SerialProgram* GetLoaderFile(WHICH_IMAGE which = CURRENT_IMAGE) const { return &Chosen(which).loader; }
  const SerialProgram* GetOsFile(WHICH_IMAGE which = CURRENT_IMAGE) const { return &Chosen(which).os; }
  // Local index of the first current port running `protocol`; 99 when none.
  std::uint16_t GetPortNoDrvType(unsigned char protocol) const;

 private:
  int GetFileNameFromSet(std::uint16_t port, char* name, const SerialProtocolCopy& set) const;
  bool InvalidPortNumber(std::uint16_t port, const SerialProtocolCopy& set) const { return port >= set.portCount; }
  bool PortInRange(std::uint16_t port, const SerialProtocolCopy& set) const;
  void LoadProgram(Buffer buffer, const char* name, SerialProgram& program, std::uint32_t& crc, const char* what,
                   bool verbose) const;

  std::array<std::uint8_t, 4> defaultPort_{0xFF, 0xFF, 0, 0};
  std::array<std::uint8_t, 8> defaultBaud_{0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  std::array<std::uint8_t, 10> defaultProtocol_{};
};

}  // namespace rc
