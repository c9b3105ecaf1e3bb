#include "RouterControl/KX7000_BSP/board/sysLib.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "RouterControl/KX7000_BSP/storage/rtcChip.h"
#include "RouterControl/KX7000_BSP/test/boardFixture.h"

namespace bsp::test {
namespace {

using SysLibTest = BoardFixture;

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SysLibTest, NvRamHonoursTheOffset) {
  const std::string bootLine = "ata(0,0)host:/ata0/vxWorks h=127.0.0.1";
  ASSERT_EQ(sysNvRamSet(bootLine.c_str(), static_cast<int>(bootLine.size()), 0), 0);
  ASSERT_EQ(sysNvRamSet("SETTINGS", 8, 100), 0);
  std::string file = fileText(dir_ / "b1" / "nvram");
  EXPECT_EQ(file.substr(0, bootLine.size()), bootLine) << "a write at an offset leaves the boot line alone";
  EXPECT_EQ(file.substr(100, 8), "SETTINGS");
  char buffer[kNvRamSize + 1];
  ASSERT_EQ(sysNvRamGet(buffer, 8, 100), 0);
  EXPECT_STREQ(buffer, "SETTINGS");
  ASSERT_EQ(sysNvRamGet(buffer, static_cast<int>(bootLine.size()), 0), 0);
  EXPECT_EQ(std::string(buffer), bootLine);
}

TEST_F(SysLibTest, NvRamRejectsRangesOutsideTheFile) {
  struct Case {
    int length, offset;
  };
  const Case cases[] = {{100, 4000}, {-1, 0}, {1, -1}, {1, 4096}};
  char buffer[kNvRamSize + 1] = "x";
  for (const auto& c : cases) {
    EXPECT_EQ(sysNvRamSet(buffer, c.length, c.offset), -1) << c.length << "@" << c.offset;
    EXPECT_EQ(sysNvRamGet(buffer, c.length, c.offset), -1) << c.length << "@" << c.offset;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "b1" / "nvram")) << "nothing written";
  EXPECT_EQ(sysNvRamSet(buffer, 96, 4000), 0) << "the last bytes of the 4096";
}

TEST_F(SysLibTest, BatteryClockKeepsTimeInItsFile) {
  struct tm t {};
  t.tm_year = 105;  // 2005
  t.tm_mon = 6;
  t.tm_mday = 14;
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 58;
  t.tm_wday = 4;
  ASSERT_EQ(sysRtcSet(&t), 0);
  // The file holds the BCD registers: seconds, minutes, hours, ..., year 05.
  std::string file = fileText(dir_ / "b1" / "rtc");
  ASSERT_EQ(file.size(), RtcChip::kFileBytes);
  EXPECT_EQ(static_cast<unsigned char>(file[RtcChip::kSeconds]), 0x58);
  EXPECT_EQ(static_cast<unsigned char>(file[RtcChip::kHours]), 0x23);
  EXPECT_EQ(static_cast<unsigned char>(file[RtcChip::kMonth]), 0x07);
  EXPECT_EQ(static_cast<unsigned char>(file[RtcChip::kYear]), 0x05);

  Advance(std::chrono::milliseconds(3000));         // the chip runs on
  RtcChip::Instance().Attach(dir_ / "b1" / "rtc");  // as after a restart
  struct tm now {};
  ASSERT_EQ(sysRtcGet(&now), 0);
  EXPECT_EQ(now.tm_year, 105);
  EXPECT_EQ(now.tm_mon, 6);
  EXPECT_EQ(now.tm_mday, 15);
  EXPECT_EQ(now.tm_hour, 0);
  EXPECT_EQ(now.tm_min, 0);
  EXPECT_EQ(now.tm_sec, 1);
}

// A new board's chip holds local time as a set one does: the host's time in the board's zone
// (EST here, five hours behind the fixture's 08:00:59 UTC), not the host's UTC fields that the
// zone would then move a second time.
TEST_F(SysLibTest, ANewBatteryClockStartsAtTheBoardsLocalTime) {
  const char* before = std::getenv("TIMEZONE");
  const std::string kept = before != nullptr ? before : "";
  setenv("TIMEZONE", "EST::300:040102:103102", 1);
  RtcChip::Instance().Attach(dir_ / "b1" / "new-rtc");
  struct tm now {};
  const int got = sysRtcGet(&now);
  if (kept.empty())
    unsetenv("TIMEZONE");
  else
    setenv("TIMEZONE", kept.c_str(), 1);
  ASSERT_EQ(got, 0);
  EXPECT_EQ(now.tm_year, 127);
  EXPECT_EQ(now.tm_mon, 0);
  EXPECT_EQ(now.tm_mday, 15);
  EXPECT_EQ(now.tm_hour, 3);
  EXPECT_EQ(now.tm_min, 0);
  EXPECT_EQ(now.tm_sec, 59);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "b1" / "new-rtc")) << "read, not written";
}

TEST_F(SysLibTest, BatteryClockRejectsValuesOutOfRange) {
  struct Case {
    int sec, min, hour, mday, mon, year;
  };
  const Case cases[] = {{60, 0, 0, 1, 0, 100}, {0, 60, 0, 1, 0, 100}, {0, 0, 24, 1, 0, 100},
                        {0, 0, 0, 0, 0, 100},  {0, 0, 0, 1, 12, 100}, {0, 0, 0, 1, 0, 200}};
  struct tm before {};
  sysRtcGet(&before);
  for (const auto& c : cases) {
    struct tm t {};
    t.tm_sec = c.sec, t.tm_min = c.min, t.tm_hour = c.hour, t.tm_mday = c.mday, t.tm_mon = c.mon, t.tm_year = c.year;
    EXPECT_EQ(sysRtcSet(&t), -1);
  }
  struct tm after {};
  sysRtcGet(&after);
  EXPECT_EQ(after.tm_year, before.tm_year);
  EXPECT_EQ(after.tm_mday, before.tm_mday);
}

TEST_F(SysLibTest, SntpClockHookGivesSecondsSince1900) {
  std::uint32_t buffer[2] = {};
  EXPECT_EQ(sntpsClockHook(1, buffer), 0);
  EXPECT_EQ(sntpsClockHook(4, buffer), -1);
  ASSERT_EQ(sntpsClockHook(3, buffer), 0);
  EXPECT_EQ(buffer[0], static_cast<std::uint32_t>(kEpochSeconds + 2208988800LL));
}

// A server's reply to `request` (what a server sends back: its mode, a stratum, the request's
// transmit stamp as the originate stamp) with `seconds` since 1900 and half a second.
std::array<std::uint8_t, 48> sntpReply(const std::uint8_t* request, std::uint32_t seconds) {
  std::array<std::uint8_t, 48> packet{};
  packet[0] = 0x24;  // version 4, server
  packet[1] = 2;     // stratum
  std::memcpy(packet.data() + 24, request + 40, 8);
  for (int i = 0; i < 4; ++i) packet[40 + i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
  packet[44] = 0x80;  // half a second
  return packet;
}

// A one-shot SNTP server on loopback: it takes one request and sends what `answer` makes of it,
// each datagram from the socket its `stranger` flag picks (the server's own, or another).
class SntpServer {
 public:
  using Datagram = std::pair<bool, std::vector<std::uint8_t>>;  // {from a stranger, bytes}
  explicit SntpServer(std::function<std::vector<Datagram>(const std::uint8_t* request)> answer) {
    fd_ = bound();
    stranger_ = bound();
    thread_ = std::thread([this, answer] {
      std::uint8_t request[48];
      sockaddr_in from{};
      socklen_t fromLength = sizeof from;
      if (recvfrom(fd_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &fromLength) != 48)
        return;
      for (const auto& [stranger, bytes] : answer(request))
        sendto(stranger ? stranger_ : fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from),
               fromLength);
    });
  }
  ~SntpServer() {
    thread_.join();
    close(fd_);
    close(stranger_);
  }
  std::string name() const {
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length);
    return "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  }

 private:
  static int bound() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
  }
  int fd_ = -1;
  int stranger_ = -1;
  std::thread thread_;
};

TEST_F(SysLibTest, SntpTimeGetSetsTheBoardClock) {
  const std::uint32_t serverSeconds = 3'900'000'000u;  // 2023-08-02, counted from 1900
  int result = -1;
  {
    SntpServer server([&](const std::uint8_t* request) {
      const auto reply = sntpReply(request, serverSeconds);
      return std::vector<SntpServer::Datagram>{{false, {reply.begin(), reply.end()}}};
    });
    result = sntpTimeGet(server.name().c_str(), 60 * 10);
  }
  ASSERT_EQ(result, 0);
  std::uint32_t now[2] = {};
  sntpsClockHook(3, now);
  EXPECT_EQ(now[0], serverSeconds);
  EXPECT_EQ(now[1], 500'000'000u);
}

// Only the server's answer to this very request sets the clock: a datagram from another socket,
// a reply that echoes another stamp, one without time (not synchronised, a refusal of stratum
// 0, no transmit stamp), one of another mode or size is passed over, and the wait goes on.
TEST_F(SysLibTest, SntpTimeGetTakesOnlyTheServersAnswerToItsRequest) {
  const std::uint32_t wrongSeconds = 3'000'000'000u, serverSeconds = 3'900'000'000u;
  struct Case {
    const char* what;
    bool stranger;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  };
  const Case cases[] = {
      {"a stranger's datagram", true, [](std::vector<std::uint8_t>&) {}},
      {"another request's stamp", false, [](std::vector<std::uint8_t>& p) { p[31] ^= 1; }},
      {"no stamp echoed", false, [](std::vector<std::uint8_t>& p) { std::fill(p.begin() + 24, p.begin() + 32, 0); }},
      {"not synchronised", false, [](std::vector<std::uint8_t>& p) { p[0] |= 0xC0; }},
      {"stratum 0", false, [](std::vector<std::uint8_t>& p) { p[1] = 0; }},
      {"no transmit stamp", false, [](std::vector<std::uint8_t>& p) { std::fill(p.begin() + 40, p.end(), 0); }},
      {"a client's mode", false, [](std::vector<std::uint8_t>& p) { p[0] = 0x23; }},
      {"one byte short", false, [](std::vector<std::uint8_t>& p) { p.pop_back(); }},
      {"one byte long", false, [](std::vector<std::uint8_t>& p) { p.push_back(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int result = -1;
    {
      SntpServer server([&](const std::uint8_t* request) {
        const auto wrong = sntpReply(request, wrongSeconds);
        const auto right = sntpReply(request, serverSeconds);
        std::vector<std::uint8_t> spoilt(wrong.begin(), wrong.end());
        c.spoil(spoilt);
        return std::vector<SntpServer::Datagram>{{c.stranger, spoilt}, {false, {right.begin(), right.end()}}};
      });
      result = sntpTimeGet(server.name().c_str(), 60 * 10);
    }
    ASSERT_EQ(result, 0);
    std::uint32_t now[2] = {};
    sntpsClockHook(3, now);
    EXPECT_EQ(now[0], serverSeconds);
  }
}

TEST_F(SysLibTest, EthernetAddressOfUnitZero) {
  std::uint8_t mac[6] = {};
  EXPECT_EQ(sysEnetAddrGet(1, mac), -1);
  ASSERT_EQ(sysEnetAddrGet(0, mac), 0);
  EXPECT_EQ(mac[0], 0x02);
  EXPECT_EQ(mac[5], 0x01);
}

}  // namespace
}  // namespace bsp::test
