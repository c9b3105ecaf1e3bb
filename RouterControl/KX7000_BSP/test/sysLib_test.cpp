#include "RouterControl/KX7000_BSP/board/sysLib.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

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

// A one-shot SNTP server on loopback that answers with a fixed time.
TEST_F(SysLibTest, SntpTimeGetSetsTheBoardClock) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t length = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  const std::uint32_t serverSeconds = 3'900'000'000u;  // 2023-08-02, counted from 1900
  std::thread server([fd, serverSeconds] {
    std::uint8_t packet[48];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    if (recvfrom(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &fromLength) != 48) {
      return;
    }
    std::memset(packet, 0, sizeof packet);
    packet[0] = 0x24;  // version 4, server
    for (int i = 0; i < 4; ++i) {
      packet[40 + i] = static_cast<std::uint8_t>(serverSeconds >> (24 - 8 * i));
    }
    packet[44] = 0x80;  // half a second
    sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
  });
  std::string server_name = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  int result = sntpTimeGet(server_name.c_str(), 60 * 10);
  server.join();
  close(fd);
  ASSERT_EQ(result, 0);
  std::uint32_t now[2] = {};
  sntpsClockHook(3, now);
  EXPECT_EQ(now[0], serverSeconds);
  EXPECT_EQ(now[1], 500'000'000u);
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
