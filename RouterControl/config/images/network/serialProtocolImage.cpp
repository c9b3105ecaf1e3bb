#include "RouterControl/config/images/network/serialProtocolImage.h"

#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/images/engine/configDebug.h"
#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "formats/bigEndian.h"
#include "formats/setLists.h"

namespace rc {
namespace {

using PortParm = formats::setlists::PortParameters;
// Stop bits and parity per protocol; the last record, for no protocol, is the default.
constexpr const auto& portParm = formats::setlists::kPortParameters;

std::uint16_t Read16(const std::uint8_t* p) { return LoadHost16(p); }

// Walks one port list: converts the board number (and `extraWords` words after it),
// finds this board's entries and checks they run 0, 1, 2, ...
std::uint8_t* LocalEntries(std::uint8_t* list, unsigned long count, std::size_t size, bool portIsWord,
                           unsigned long& local, const char* printed, const char* logged, bool verbose) {
  std::uint8_t* first = nullptr;
  local = 0;
  const std::uint16_t me = ConfigData::GetRestoreEquivalentBoardNumber();
  for (unsigned long i = 0; i < count; ++i) {
    std::uint8_t* e = list + i * size;
    BigToHost16At(e);
    if (portIsWord) {
      BigToHost16At(e + 2);
      StoreHost32(e + 4, formats::readBigEndian32(e + 4));
    }
    if (Read16(e) != me) {
      continue;
    }
    if (first == nullptr) first = e;
    const unsigned port = portIsWord ? Read16(e + 2) : e[2];
    if (port != local) {
      if (verbose) rtos::shellPrintf(printed, port, local);
      configDebug(Severity::ERROR, logged, {port, local});
    }
    ++local;
  }
  return first;
}

}  // namespace

SerialProtocolImage::SerialProtocolImage() : ConfigImage({"SerialProtocolImage"}) {
  current_->valid = true;
  current_->ports = defaultPort_.data();
  current_->bauds = defaultBaud_.data();
  current_->protocols = defaultProtocol_.data();
  current_->protocolCount = 1;
  current_->portCount = 1;
}

void SerialProtocolImage::LoadProgram(Buffer buffer, const char* name, SerialProgram& program, std::uint32_t& crc,
                                      const char* what, bool verbose) const {
  CopyName8(program.name, name);
  unsigned long bytes = 0;
  std::uint8_t* list = CorvaneConfigList::GetList(buffer, program.name, 1, bytes, false);
  if (list == nullptr) {
    if (verbose) rtos::shellPrintf("  Can't find %s file \"%s\"\n", what, program.name);
    configDebug(Severity::WARN, std::strcmp(what, "protocol") == 0 ? "Can't find port file %s" :
                                std::strcmp(what, "loader") == 0   ? "Can't find loader file %s" :
                                                                     "Can't find os file %s",
                {program.name});
    return;
  }
  program.data = list;
  program.bytes = bytes;
  crc = Crc32(crc).GetBufCrc(list, static_cast<std::uint32_t>(bytes));
}

int SerialProtocolImage::Restore(Buffer buffer, bool verbose) {
  SerialProtocolCopy& alt = *alternate_;
  unsigned long portCount = 0, baudCount = 0, protocolCount = 0;
  if (verbose) rtos::shellPrintf("  Load \"sbprtnew\"\n  Load \"baudrate\"\n  Load \"protonew\"\n");
  std::uint8_t* ports = CorvaneConfigList::GetList(buffer, "sbprtnew", 4, portCount, false);
  std::uint8_t* bauds = CorvaneConfigList::GetList(buffer, "baudrate", 8, baudCount, false);
  std::uint8_t* protocols = CorvaneConfigList::GetList(buffer, "protonew", 10, protocolCount, false);
  SerialProtocolCopy fresh;
  fresh.protocols = protocols;
  fresh.protocolCount = protocols ? protocolCount : 0;
  std::uint32_t crc = 0;
  if (ports != nullptr && bauds != nullptr) {
    unsigned long localPorts = 0, localBauds = 0;
    fresh.ports = LocalEntries(ports, portCount, 4, false, localPorts, "  Mismatch in protocol port number(%u != %lu)\n",
                               "Mismatch in protocol port number(%u != %lu)", verbose);
    fresh.bauds = LocalEntries(bauds, baudCount, 8, true, localBauds, "  Mismatch in baud port number(%u != %lu)\n",
                               "Mismatch in baud port number(%u != %u)", verbose);
    if (fresh.ports == nullptr || fresh.bauds == nullptr) {
      bsp::kx7000DiagDisplayPost(91);
      logEvent(Severity::ERROR, Component::CONFIG, Effects::OPERATIONS, 91, {GetRestoreEquivalentBoardNumber()});
      return -1;
    }
    if (localPorts != localBauds) {
      if (verbose) {
        rtos::shellPrintf("  Protocol port count doesn't match baud port count (%lu != %lu)\n", localPorts, localBauds);
      }
      return -1;
    }
    // The per-port program table has room for kMaxPorts: a board with more is a set
    // this board cannot run, refused before anything is written.
    if (localPorts > SerialProtocolCopy::kMaxPorts) {
      if (verbose) rtos::shellPrintf("  Too many serial ports (%lu > %u)\n", localPorts, SerialProtocolCopy::kMaxPorts);
      BadRequest("more than 16 serial ports on this board");
      return -1;
    }
    fresh.portCount = localPorts;
    crc = Crc32(crc).GetBufCrc(fresh.ports, static_cast<std::uint32_t>(4 * localPorts));
    crc = Crc32(crc).GetBufCrc(fresh.bauds, static_cast<std::uint32_t>(8 * localPorts));
    for (unsigned long k = 0; k < localPorts; ++k) {
      char name[9];
      if (fresh.ports[4 * k + 3] == kNoProtocol || GetFileNameFromSet(k, name, fresh) != 0) {
        continue;
      }
      LoadProgram(buffer, name, fresh.programs[k], crc, "protocol", verbose);
    }
  } else if (ports == nullptr) {
    logEvent(Severity::INFO, Component::CONFIG, Effects::NONE, 87, {});
  } else {
    logEvent(Severity::WARN, Component::CONFIG, Effects::OPERATIONS, 86, {"SerialProtocol", "baudrate"});
  }
  if (protocols == nullptr) {
    logEvent(Severity::INFO, Component::CONFIG, Effects::NONE, 88, {});
  }
  LoadProgram(buffer, "cf_loadr", fresh.loader, crc, "loader", verbose);
  LoadProgram(buffer, "cf_seril", fresh.os, crc, "os", verbose);
  fresh.crc = crc;
  fresh.valid = true;
  alt = fresh;
  return 0;
}

bool SerialProtocolImage::PortInRange(std::uint16_t port, const SerialProtocolCopy& set) const {
  if (!InvalidPortNumber(port, set)) return true;
  if (set.portCount != 0) BadRequest("portNumber out of range");
  return false;
}

unsigned char SerialProtocolImage::GetProtocolType(std::uint16_t port, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  return PortInRange(port, set) ? set.ports[4 * port + 3] : kNoProtocol;
}

std::uint32_t SerialProtocolImage::GetBaudrate(std::uint16_t port, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  return PortInRange(port, set) ? LoadHost32(set.bauds + 8 * port + 4) : 0;
}

std::uint16_t SerialProtocolImage::GetBoardNo(std::uint16_t port, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  return PortInRange(port, set) ? Read16(set.ports + 4 * port) : 0;
}

std::uint16_t SerialProtocolImage::GetPortNo(std::uint16_t port, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  return PortInRange(port, set) ? set.ports[4 * port + 2] : 0;
}

const SerialProgram* SerialProtocolImage::GetSerialFile(std::uint16_t port, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  return PortInRange(port, set) && port < SerialProtocolCopy::kMaxPorts ? &set.programs[port] : nullptr;
}

int SerialProtocolImage::GetFileName(std::uint16_t port, char* name, WHICH_IMAGE which) const {
  return GetFileNameFromSet(port, name, Chosen(which));
}

int SerialProtocolImage::GetFileNameFromSet(std::uint16_t port, char* name, const SerialProtocolCopy& set) const {
  name[0] = '\0';
  if (!PortInRange(port, set)) return -1;
  const unsigned char code = set.ports[4 * port + 3];
  if (code == kNoProtocol) return -1;
  for (unsigned long i = 0; i < set.protocolCount; ++i) {
    if (set.protocols[10 * i + 9] == code) {
      CopyName8(name, reinterpret_cast<const char*>(set.protocols + 10 * i));
      return 0;
    }
  }
  BadRequest("Can't find file name in list");
  return -1;
}

int SerialProtocolImage::GetPortParameters(std::uint16_t port, unsigned char& stopBits, unsigned char& parity,
                                           WHICH_IMAGE which) const {
  return GetPortParametersFromSet(port, stopBits, parity, Chosen(which));
}

int SerialProtocolImage::GetPortParametersFromSet(std::uint16_t port, unsigned char& stopBits,
                                                  unsigned char& parity, const SerialProtocolCopy& set) const {
  if (!PortInRange(port, set)) return -1;
  const unsigned char code = set.ports[4 * port + 3];
  if (code == kNoProtocol) {
    configDebug(Severity::WARN, "No protocol on port:%d", {port});
    return -1;
  }
  const PortParm* found = &portParm[std::size(portParm) - 1];
  bool matched = false;
  for (const PortParm& p : portParm) {
    if (p.protocol == code) {
      found = &p;
      matched = true;
      break;
    }
  }
  if (!matched) BadRequest("Can't find port parameters in list. Using defaults.");
  stopBits = found->stopBits;
  parity = found->parity;
  return 0;
}

std::uint16_t SerialProtocolImage::GetPortNoDrvType(unsigned char protocol) const {
  for (unsigned long k = 0; k < current_->portCount; ++k) {
    if (current_->ports[4 * k + 3] == protocol) return static_cast<std::uint16_t>(k);
  }
  return kNoPort;
}

void SerialProtocolImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  const auto& set = Chosen(which);
  rtos::shellPrintf(" Loader File: %s, %lu bytes at 0x%8lx\n", set.loader.name, set.loader.bytes,
                    programAddress(set.loader.data));
  rtos::shellPrintf("     Os File: %s, %lu bytes at 0x%8lx\n", set.os.name, set.os.bytes,
                    programAddress(set.os.data));
  rtos::shellPrintf("Brd# PORT TYPE   BAUD file     size   address sb pr\n");
  rtos::shellPrintf("---- ---- ---- ------ -------- ----- -------- -- --\n");
  for (unsigned long k = 0; k < set.portCount; ++k) {
    const auto port = static_cast<std::uint16_t>(k);
    const SerialProgram& program = set.programs[k];
    const auto address = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(program.data));
    rtos::shellPrintf("%4d %4d %4d %6ld %8s %5lu %08x", Read16(set.ports + 4 * k), set.ports[4 * k + 2],
                      set.ports[4 * k + 3], static_cast<long>(LoadHost32(set.bauds + 8 * k + 4)),
                      program.name, program.bytes, address);
    unsigned char stopBits = 0, parity = 0;
    if (set.ports[4 * k + 3] != kNoProtocol && GetPortParameters(port, stopBits, parity, which) == 0) {
      rtos::shellPrintf(" %2d %2d", stopBits, parity);
    }
    rtos::shellPrintf("\n");
  }
  rtos::shellPrintf("TYPE file\n---- --------\n");
  for (unsigned long i = 0; i < set.protocolCount; ++i) {
    char name[9];
    CopyName8(name, reinterpret_cast<const char*>(set.protocols + 10 * i));
    rtos::shellPrintf("%3d %s\n", set.protocols[10 * i + 9], name);
  }
}

}  // namespace rc
