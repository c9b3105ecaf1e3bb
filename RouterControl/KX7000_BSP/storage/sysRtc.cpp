// The battery clock through the clock chip's registers, and the time hooks.

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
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
  // The request carries a stamp of its own, which the server's reply echoes as its originate
  // stamp, and the socket is connected to the server: a datagram of anyone else, or a reply to
  // another request, is not taken for the server's answer and the wait goes on.
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  std::uint8_t packet[48] = {0x23};  // version 4, client
  std::random_device random;
  const std::uint64_t stamp = (static_cast<std::uint64_t>(random()) << 32) | random();
  for (int i = 0; i < 8; ++i) packet[40 + i] = static_cast<std::uint8_t>(stamp >> (56 - 8 * i));
  int result = -1;
  if (fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) == 0 &&
      send(fd, packet, sizeof packet, 0) == sizeof packet) {
    // The wait is in real time, under virtual time too (nothing else would end it), and
    // outside the host: the virtual clock does not wait for the server.
    const int ms = timeoutTicks > 0 ? timeoutTicks * 1000 / hostClkRate() : 1000;
    if (ms > 1000) {
      rtos::shellPrintf("waiting for %s (at most %d s)...\n", server, ms / 1000);
      std::fflush(rtos::shellOutput());
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool answered = false;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() < 0)
        break;
      pollfd p{fd, POLLIN, 0};
      int ready;
      {
        rtos::ExternalWait outside;
        ready = poll(&p, 1, static_cast<int>(left.count()));
      }
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready != 1)
        break;
      std::uint8_t reply[sizeof packet + 1];
      const ssize_t got = recv(fd, reply, sizeof reply, 0);
      if (got < 0 && errno != EINTR && errno != EAGAIN && errno != ECONNREFUSED)
        break;
      if (got != sizeof packet)
        continue;
      std::uint64_t originate = 0;
      for (int i = 0; i < 8; ++i) originate = (originate << 8) | reply[24 + i];
      const bool server_reply = (reply[0] & 7) == 4;
      // Leap indicator 3 (not synchronised), stratum 0 (a refusal) or no transmit stamp: no time.
      const bool has_time = (reply[0] >> 6) != 3 && reply[1] != 0 &&
                            std::any_of(reply + 40, reply + 48, [](std::uint8_t b) { return b != 0; });
      if (!server_reply || originate != stamp || !has_time)
        continue;
      std::memcpy(packet, reply, sizeof packet);
      answered = true;
      break;
    }
    if (answered) {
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
