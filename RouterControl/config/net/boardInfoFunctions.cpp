// The board-information functions that the board registers at start-up.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/hostPath.h"
#include "RouterControl/config/net/boardInformation.h"
#include "RouterControl/core/buildIdentity.h"
#include "RouterControl/core/util/crc16.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/disks/disks.h"
#include "formats/listContainer.h"

namespace rc {
namespace {

std::uint16_t FileCrc(const char* boardPath) { return GetFileCrc16(HostPath(boardPath), boardPath); }

std::uint32_t Clamp32(std::int64_t value) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 0xFFFFFFFF));
}

}  // namespace

void generalBoardInfo(BoardInformation* reply) {
  reply->brdInfoLen = 88;
  std::uint8_t* d = reply->data;
  std::memset(d, ' ', 12);
  const char* name = serverName();
  std::memcpy(d, name, std::min<std::size_t>(std::strlen(name), 12));
  bsp::sysEnetAddrGet(0, d + 12);
  ultohex4(rtos::tickGet(), d + 18);
  d[22] = 1;
  std::memset(d + 23, 0, 65);
  // The program's version and source revision (the build identity).
  char tag[65];
  std::snprintf(tag, sizeof tag, "routercontrol %s %s", prettyVersion, cvsTagUsed);
  std::memcpy(d + 23, tag, std::strlen(tag));
}

void memBoardInfo(BoardInformation* reply) {
  reply->brdInfoLen = 16;
  const std::uint32_t disk = Clamp32(rtos::Disks::freeBytes(bsp::bootfsMountName()));
  const std::uint32_t memory = Clamp32(static_cast<std::int64_t>(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE));
  ultohex4(disk, reply->data);
  ultohex4(memory, reply->data + 4);
  ultohex4(disk, reply->data + 8);
  ultohex4(0, reply->data + 12);
}

void crcBoardInfo(BoardInformation* reply) {
  // The code file's CRC is the one of the code that runs: taken once.
  static const std::uint16_t systemCrc = FileCrc(systemName());
  reply->brdInfoLen = 4;
  formats::writeBigEndian16(reply->data, systemCrc);
  formats::writeBigEndian16(reply->data + 2, FileCrc(configName()));
}

}  // namespace rc
