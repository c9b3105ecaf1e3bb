#include "RouterControl/KX7000_BSP/board/boardStart.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/serial/serialCardEmulator.h"
#include "RouterControl/KX7000_BSP/serial/serialCardHardware.h"
#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/KX7000_BSP/storage/rtcChip.h"
#include "RouterControl/KX7000_BSP/sync/timestamp.h"
#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/clock/frameClock.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/logLib.h"

namespace bsp {
namespace {

struct Running {
  rtos::Clock::SourceId fieldSource = -1;
  rtos::SEM_ID statusSem = nullptr;
};

Running running;

}  // namespace

namespace {

std::filesystem::path frameFolder(const rtos::BoardOptions& options) {
  auto dir = std::filesystem::absolute(options.dir).lexically_normal();
  if (dir.filename().empty()) {
    dir = dir.parent_path();  // "b2/" names the directory b2
  }
  return dir.parent_path();
}

}  // namespace

std::filesystem::path boardFrameFile(const rtos::BoardOptions& options) {
  if (options.dir.empty()) {
    return {};
  }
  const auto folder = frameFolder(options);
  std::error_code ec;
  return std::filesystem::is_regular_file(folder / kFrameMark, ec) ? folder / "frame" : std::filesystem::path();
}

bool markFrame(const std::filesystem::path& folder, std::string* error) {
  const auto mark = folder / kFrameMark;
  std::error_code ec;
  if (std::filesystem::is_regular_file(mark, ec)) {
    return true;
  }
  std::FILE* file = std::fopen(mark.c_str(), "wx");
  if (file == nullptr) {
    if (std::filesystem::is_regular_file(mark, ec)) {
      return true;  // another board marked it meanwhile
    }
    if (error != nullptr) {
      *error = std::strerror(errno);
    }
    return false;
  }
  std::fputs("A router frame: the two board folders beside this file are its control processors, active\n"
             "and standby. They share the frame file \"frame\" here.\n",
             file);
  const bool written = std::fclose(file) == 0;
  if (!written && error != nullptr) {
    *error = std::strerror(errno);
  }
  return written;
}

int boardStart(const rtos::BoardOptions& options) {
  if (options.frame && !options.dir.empty()) {
    std::string error;
    if (!markFrame(frameFolder(options), &error)) {
      rtos::logMsg("board: cannot mark %s as a router frame: %s\n", frameFolder(options).c_str(), error.c_str());
    }
  }
  return boardStart(options, boardFrameFile(options));
}

int boardStart(const rtos::BoardOptions& options, const std::filesystem::path& frameFile) {
  int standard = syncStandardFromName(options.video.c_str());
  if (standard < 0) {
    rtos::logMsg("board: unknown video standard \"%s\"\n", options.video.c_str());
    return -1;
  }
  KxHardware::Config config{true, 0x1A, frameFile, options.standby ? 1 : 0};
  try {
    KxHardware::Instance().PowerOn(config);
    if (!frameFile.empty()) {
      const int slot = KxHardware::Instance().Slot();
      rtos::logMsg("board: router frame %s, slot %d (%s)\n", frameFile.parent_path().c_str(), slot,
                   slot == 0 ? "master" : "slave");
    }
  } catch (const std::exception& e) {
    rtos::logMsg("board: %s; the board runs in a frame of its own\n", e.what());
    config.frameFile.clear();
    KxHardware::Instance().PowerOn(config);
  }
  SerialCardHardware::Instance().PowerOn();
  serialLibReset();
  // The serial cards of the board file DIR/serial-cards, emulated; none without the file.
  serialCardsStart(options.dir.empty() ? std::filesystem::path() : options.dir / "serial-cards");
  RtcChip::Instance().Attach(options.dir.empty() ? std::filesystem::path() : options.dir / "rtc");
  kx7000LibReset();
  bootfsReset();
  bootfsInit();
  timestampReset();
  timestampInit();
  if (kx7000Init() != 0) {
    return -1;
  }
  syncInit(standard, 0, 0);
  running.statusSem = rtos::semBCreate(rtos::SEM_Q_PRIORITY, rtos::SEM_EMPTY);
  xptInit(running.statusSem, NEG_STATUS, 0, 0);
  auto period = std::chrono::microseconds(syncPeriodGet());
  const auto start = rtos::clock().now();
  running.fieldSource = rtos::clock().addPeriodic(period, [] { KxHardware::Instance().Field(); });
  // The first field comes one period after the start of the source, then one each period.
  const auto periodNs = static_cast<std::uint64_t>(std::chrono::nanoseconds(period).count());
  KxHardware::Instance().SetFieldTimes(static_cast<std::uint64_t>(start.count()) + periodNs, periodNs);
  boardShellCommandsAdd();
  return 0;
}

int boardJoinFrameClock(const rtos::BoardOptions& options) {
  const auto frameFile = boardFrameFile(options);
  if (frameFile.empty() || !rtos::clock().isVirtual() || !KxHardware::Instance().InFrame()) {
    return 0;
  }
  const auto clockFile = frameFile.parent_path() / "clock";
  std::string error;
  if (!rtos::FrameClock::join(clockFile, KxHardware::Instance().Slot(), &error)) {
    rtos::logMsg("board: the clock of the router frame %s is refused: %s\n", frameFile.parent_path().c_str(),
                 error.c_str());
    return -1;
  }
  rtos::logMsg("board: virtual time: the clock of the router frame %s (tickAdvance at either board moves both)\n",
               frameFile.parent_path().c_str());
  return 0;
}

void boardStop() {
  serialCardsStop();
  if (running.fieldSource >= 0) {
    rtos::clock().removePeriodic(running.fieldSource);
    running.fieldSource = -1;
  }
  if (kx7000LibReady()) {
    kx7000FrameLeaving();
    kx7000Reboot();
    kx7000RedundancyDisable();
    kx7000WatchDogDisable();
  }
}

}  // namespace bsp
