#include "RouterControl/core/time/timeSourceSet.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>

#include <chrono>
#include <cstring>

#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/config/images/network/timeStandardImage.h"
#include "RouterControl/core/log/events/eventFormat.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/core/testing/capturingEventSink.h"
#include "RouterControl/core/testing/chronyPeer.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/time/posixClock.h"
#include "RouterControl/core/time/sntpPacket.h"

namespace rc::test {
namespace {

struct SlackRequest {
  Observer* observer = nullptr;
  unsigned frames = 0;
  int count = 0;
};

int EventCount(const CapturingEventSink& sink, std::uint16_t number) {
  int n = 0;
  for (const auto& e : sink.events) n += e.Word().Number() == number;
  return n;
}

class TimeSourceSetTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    Fields(8);  // no timecode arrives: the input counts as lost
    sources_ = std::make_unique<TimeSourceSet>();
    sources_->SetSlackTimeRequest([this](Observer* observer, unsigned frames) {
      slack_ = {observer, frames, slack_.count + 1};
      return 0;
    });
  }

  std::unique_ptr<TimeSourceSet> sources_;
  SlackRequest slack_;
  CapturingEventSink sink_;
};

TEST_F(TimeSourceSetTest, WithoutServersOrTimecodeTheClockChipIsChosen) {
  sources_->FindValidTimeSource();
  EXPECT_EQ(sources_->CurrentTimeSource(), TimeSource::RTC_CHIP);
  EXPECT_EQ(slack_.count, 1);
  EXPECT_EQ(slack_.frames, 3u);
  EXPECT_EQ(EventCount(sink_, 36), 0);
}

// The time zone of the time standard: EST with daylight saving from 1 April to 31 October.
TEST_F(TimeSourceSetTest, DaylightSavingTimeFollowsTheTimeStandard) {
  TIME_STD_ELE element{};
  std::strcpy(element.zoneName, "EST");
  element.minutesFromGMT = 300;
  element.startMonth = 4, element.startDay = 1, element.startHour = 2;
  element.stopMonth = 10, element.stopDay = 31, element.stopHour = 2;
  char zone[29];
  TimeStandardImage::ComposeTimeZone(element, zone);
  TimeSettings settings;
  settings.timeZone = zone;
  sources_->Initialize(settings);
  EXPECT_STREQ(getenv("TIMEZONE"), "EST::300:040102:103102");
  struct Case {
    std::time_t utc;
    const char* local;
  };
  const Case cases[] = {
      {1'800'000'000, "20270115.030000 EST"},  // January: five hours behind
      {1'815'000'000, "20270707.184000 EST"},  // July: daylight saving, four hours behind
  };
  for (const Case& c : cases) EXPECT_EQ(LocalTime::Format("%Y%m%d.%H%M%S %Z", c.utc), c.local);
  // The clock chip holds local time: the POSIX clock was set from it through the zone.
  std::tm chip{};
  bsp::sysRtcGet(&chip);
  EXPECT_EQ(LocalTime::Format("%H%M", PosixClock::Get().tv_sec),
            formatEventText("%02d%02d", {{chip.tm_hour, chip.tm_min}}));
}

TEST_F(TimeSourceSetTest, ValidTimecodeIsChosenAndTheVideoClockFollowsIt) {
  hw().SetTimecode(12, 34, 56, 15);
  hw().SetTimecodeRunning(true);
  Fields(4);
  ASSERT_TRUE(bsp::syncIsTimecodeValid());
  sources_->FindValidTimeSource();
  EXPECT_EQ(sources_->CurrentTimeSource(), TimeSource::TIME_CODE);
  EXPECT_EQ(slack_.count, 0);
  EXPECT_EQ(LocalTime::Format("%H:%M", PosixClock::Get().tv_sec), "12:34");
}

TEST_F(TimeSourceSetTest, ServerWithoutAddressIsSkippedWithoutTraffic) {
  int adjustment = 7;
  EXPECT_EQ(sources_->Server(TimeSource::NTP_SERVER).AdjustClock(adjustment), 2);
  EXPECT_EQ(adjustment, 0);
  EXPECT_TRUE(sink_.events.empty());
}

// A server that takes the request and never answers.
TEST_F(TimeSourceSetTest, SilentServerTimesOutWithItsEventAndTheChipIsChosen) {
  ChronyPeer peer;
  std::string why;
  if (!peer.Create(dir_, why))
    GTEST_SKIP() << why;
  InNamespace inside(peer.Namespace());
  ASSERT_TRUE(inside.Entered());
  const int silent = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(123);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  auto& server = sources_->Server(TimeSource::NTP_SERVER);
  server.SetSourceAddress("127.0.0.1");
  server.SetTimeout(std::chrono::milliseconds(200));
  sources_->FindValidTimeSource();
  close(silent);
  EXPECT_EQ(sources_->CurrentTimeSource(), TimeSource::RTC_CHIP);
  ASSERT_EQ(EventCount(sink_, 15), 1);
  EXPECT_NE(sink_.events.back().Text().find("SNTP client error time-out for server 127.0.0.1"), std::string::npos);
}

// Nobody serves at the address: the refusal is said once, not at every round of the time
// keeper, and once more when the address changes.
TEST_F(TimeSourceSetTest, ARefusingServerIsReportedOnceUntilItsAddressChanges) {
  ChronyPeer peer;
  std::string why;
  if (!peer.Create(dir_, why))
    GTEST_SKIP() << why;
  InNamespace inside(peer.Namespace());
  ASSERT_TRUE(inside.Entered());
  auto& server = sources_->Server(TimeSource::NTP_SERVER);
  server.SetSourceAddress("127.0.0.1");
  server.SetTimeout(std::chrono::milliseconds(200));
  for (int round = 0; round < 3; ++round) sources_->FindValidTimeSource();
  EXPECT_EQ(sources_->CurrentTimeSource(), TimeSource::RTC_CHIP);
  ASSERT_EQ(EventCount(sink_, 15), 1);
  EXPECT_NE(sink_.events.back().Text().find("SNTP client error Connection refused for server 127.0.0.1"),
            std::string::npos)
      << sink_.events.back().Text();
  server.SetSourceAddress("127.0.0.2");
  for (int round = 0; round < 2; ++round) sources_->FindValidTimeSource();
  EXPECT_EQ(EventCount(sink_, 15), 2);
}

class ChronyTest : public TimeSourceSetTest {
 protected:
  // The board's clock starts five seconds behind the host's.
  void Configure(rtos::HostOptions& options) override {
    options.virtualEpoch = std::chrono::system_clock::now() - std::chrono::seconds(5);
  }
  // Waits until chronyd answers a request (false only past the hang guard).
  static bool Answers() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (std::chrono::steady_clock::now() < deadline) {
      const int fd = socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(123);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const auto request = SntpPacket::Request(1);
      connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      send(fd, request.data(), request.size(), 0);
      pollfd p{fd, POLLIN, 0};
      std::uint8_t reply[64];
      const bool answered = poll(&p, 1, 100) == 1 && recv(fd, reply, sizeof reply, 0) >= 48;
      close(fd);
      if (answered)
        return true;
      poll(nullptr, 0, 20);  // refused at once while chronyd starts: try again shortly
    }
    return false;
  }
};

TEST_F(ChronyTest, ServerSetsTheClockThenItsLossFallsBackToTheChip) {
  ChronyPeer peer;
  std::string why;
  if (!peer.Create(dir_, why))
    GTEST_SKIP() << why;
  InNamespace inside(peer.Namespace());
  ASSERT_TRUE(inside.Entered());
  peer.Start(true);
  ASSERT_TRUE(Answers()) << "chronyd did not start";
  sources_->Server(TimeSource::NTP_SERVER).SetSourceAddress("127.0.0.1");

  // The board's clock stands still between its ticks: it holds the server's time of its answer,
  // which came between these two readings of the host's clock, however long the exchange took.
  const auto asked = std::chrono::system_clock::now();
  sources_->FindValidTimeSource();
  const auto answered = std::chrono::system_clock::now();
  EXPECT_EQ(sources_->CurrentTimeSource(), TimeSource::NTP_SERVER);
  const auto set = rtos::BoardClock::now();
  EXPECT_GT(set, asked - std::chrono::milliseconds(500));
  EXPECT_LT(set, answered + std::chrono::milliseconds(500));
  // Five seconds forward: the chip is rewritten and the calibration waits for a quiet
  // moment of about 5 s worth of frames (not 3).
  ASSERT_EQ(EventCount(sink_, 36), 1);
  EXPECT_NE(sink_.events.back().Text().find("from SNTP Server"), std::string::npos);
  EXPECT_GT(slack_.frames, 140u);
  EXPECT_LT(slack_.frames, 170u);
  CapturedOutput shown;
  sources_->Show(0, shown.File());
  EXPECT_NE(shown.Text().find("SNTP Server  127.0.0.1"), std::string::npos) << shown.Text();

  // A server that has lost its reference is not trusted.
  peer.Stop();
  peer.Start(false);
  ASSERT_TRUE(Answers()) << "chronyd did not restart";
  sources_->FindValidTimeSource();
  EXPECT_EQ(sources_->CurrentTimeSource(), TimeSource::RTC_CHIP);
  EXPECT_NE(sink_.events.back().Text().find("SNTP client error server not synchronised for server 127.0.0.1"),
            std::string::npos);

  // No server at all: the chip again, with the error.
  peer.Stop();
  const int before = EventCount(sink_, 15);
  sources_->FindValidTimeSource();
  EXPECT_EQ(sources_->CurrentTimeSource(), TimeSource::RTC_CHIP);
  EXPECT_EQ(EventCount(sink_, 15), before + 1);
}

}  // namespace
}  // namespace rc::test
