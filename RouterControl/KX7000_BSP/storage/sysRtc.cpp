// The battery clock through the clock chip's registers, and the time hooks.

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "RouterControl/KX7000_BSP/bcd.h"
#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/KX7000_BSP/storage/rtcChip.h"
#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"

namespace bsp {
namespace {

constexpr std::uint32_t kNtpEpochOffset = 2208988800u;  // seconds from 1900 to 1970

std::uint8_t readRegister(int reg) {
  RtcChip::Instance().Out8(0x70, static_cast<std::uint8_t>(reg));
  return RtcChip::Instance().In8(0x71);
}

void writeRegister(int reg, std::uint8_t value) {
  RtcChip::Instance().Out8(0x70, static_cast<std::uint8_t>(reg));
  RtcChip::Instance().Out8(0x71, value);
}

void waitWhileUpdating() {
  for (int i = 0; i < 50 && (readRegister(RtcChip::kStatusA) & 0x80); ++i) {
  }
}

}  // namespace

int sysRtcGet(struct tm* time) {
  IntGuard lock;
  waitWhileUpdating();
  *time = {};
  time->tm_hour = fromBcd(readRegister(RtcChip::kHours));
  time->tm_min = fromBcd(readRegister(RtcChip::kMinutes));
  time->tm_sec = fromBcd(readRegister(RtcChip::kSeconds));
  time->tm_mon = fromBcd(readRegister(RtcChip::kMonth)) - 1;
  time->tm_mday = fromBcd(readRegister(RtcChip::kDay));
  time->tm_year = fromBcd(readRegister(RtcChip::kYear));
  time->tm_wday = fromBcd(readRegister(RtcChip::kDayOfWeek)) - 1;
  if (time->tm_year < 80) {
    time->tm_year += 100;
  }
  return 0;
}

int sysRtcSet(const struct tm* time) {
  int year = time->tm_year;
  if (time->tm_sec < 0 || time->tm_sec > 59 || time->tm_min < 0 || time->tm_min > 59 || time->tm_hour < 0 ||
      time->tm_hour > 23 || time->tm_mday < 1 || time->tm_mday > 31 || time->tm_mon < 0 || time->tm_mon > 11) {
    return -1;
  }
  if (year > 99) {
    year -= 100;
  }
  if (year < 0 || year > 99) {
    return -1;
  }
  IntGuard lock;
  waitWhileUpdating();
  writeRegister(RtcChip::kHours, toBcd(time->tm_hour));
  writeRegister(RtcChip::kMinutes, toBcd(time->tm_min));
  writeRegister(RtcChip::kSeconds, toBcd(time->tm_sec));
  writeRegister(RtcChip::kMonth, toBcd(time->tm_mon + 1));
  writeRegister(RtcChip::kDay, toBcd(time->tm_mday));
  writeRegister(RtcChip::kYear, toBcd(year));
  writeRegister(RtcChip::kDayOfWeek, toBcd(time->tm_wday + 1));
  return 0;
}

int sntpsClockHook(int request, std::uint32_t* buffer) {
  switch (request) {
    case 1:
    case 2:
      return 0;
    case 3: {
      if (!buffer) {
        return -1;
      }
      struct timespec now = hostClockGet();
      buffer[0] = static_cast<std::uint32_t>(now.tv_sec) + kNtpEpochOffset;
      buffer[1] = static_cast<std::uint32_t>(now.tv_nsec);
      return 0;
    }
    default:
      return -1;
  }
}

int sntpTimeGet(const char* server, int timeoutTicks) {
  if (!server || !*server) {
    rtos::shellPrintf("sntpTimeGet: no server\n");
    return -1;
  }
  std::string host = server;
  std::string port = "123";
  if (auto colon = host.rfind(':'); colon != std::string::npos) {
    port = host.substr(colon + 1);
    host.resize(colon);
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
    rtos::shellPrintf("sntpTimeGet: unknown server %s\n", server);
    return -1;
  }
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  std::uint8_t packet[48] = {0x23};  // version 4, client
  int result = -1;
  if (fd >= 0 && sendto(fd, packet, sizeof packet, 0, found->ai_addr, found->ai_addrlen) == sizeof packet) {
    pollfd p{fd, POLLIN, 0};
    // The wait is in real time, under virtual time too (nothing else would end it), and
    // outside the host: the virtual clock does not wait for the server.
    const int ms = timeoutTicks > 0 ? timeoutTicks * 1000 / hostClkRate() : 1000;
    if (ms > 1000) {
      rtos::shellPrintf("waiting for %s (at most %d s)...\n", server, ms / 1000);
      std::fflush(rtos::shellOutput());
    }
    int ready;
    {
      rtos::ExternalWait outside;
      ready = poll(&p, 1, ms);
    }
    if (ready == 1 && recv(fd, packet, sizeof packet, 0) == sizeof packet && (packet[0] & 7) == 4) {
      std::uint32_t seconds = 0, fraction = 0;
      for (int i = 0; i < 4; ++i) {
        seconds = (seconds << 8) | packet[40 + i];
        fraction = (fraction << 8) | packet[44 + i];
      }
      struct timespec ts {};
      ts.tv_sec = static_cast<time_t>(seconds - kNtpEpochOffset);
      ts.tv_nsec = static_cast<long>((static_cast<std::uint64_t>(fraction) * 1'000'000'000ull) >> 32);
      hostClockSet(ts);
      rtos::shellPrintf("Time at Server is %8.8ld Seconds and %8.8ld Nano-Seconds\n", static_cast<long>(ts.tv_sec),
                        ts.tv_nsec);
      time_t t = ts.tv_sec;
      const struct tm cal = boardLocalTime(t);
      char text[81];
      std::strftime(text, sizeof text, "%x %X  %Z", &cal);
      rtos::shellPrintf("%s\n", text);
      result = 0;
    } else {
      rtos::shellPrintf("sntpTimeGet: no answer from %s\n", server);
    }
  }
  if (fd >= 0) {
    close(fd);
  }
  freeaddrinfo(found);
  return result;
}

int sysEnetAddrGet(int unit, std::uint8_t* address) {
  if (unit != 0 || !address) {
    return -1;
  }
  const auto& mac = rtos::boardIdentity().mac;
  std::memcpy(address, mac.data(), mac.size());
  return 0;
}

void reset() {
  hostLog("Board reset\n");
  hostReboot();
}

}  // namespace bsp
