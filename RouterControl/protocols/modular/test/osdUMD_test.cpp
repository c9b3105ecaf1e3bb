#include "RouterControl/protocols/modular/osdUMD.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/testing/boardZone.h"
#include "RouterControl/host/clock/boardClock.h"
#include "RouterControl/protocols/modular/modularTask.h"
#include "RouterControl/protocols/modular/test/loopbackFrame.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

std::string Caption(int channel, const std::string& text) {
  return R"(<set mod="1" parm="17" instance=")" + std::to_string(channel) + R"(" value="osd[on] txt[)" + text +
         R"(] pos[12,4] color[white] size[single] background[nokeyline] effect[normal]" >)";
}

// The time/date caption's start, up to its date.
std::string TimePrefix(int channel, bool on) {
  return R"(<set mod="1" parm="18" instance=")" + std::to_string(channel) + R"(" value="osd[)" + (on ? "on" : "off") +
         "] date[";
}

// One list outside the pool (index -1, every response ok), as the status table hands it to
// its observers.
using OwnList = RCDataList;

class OsdTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    savedPort_ = modularFramePort;
    modularFramePort = frame_.Port();
  }
  void TearDown() override {
    OsdUMD::Forget();
    ModularFrame::Reset();
    ModularTask::Forget();
    modularFramePort = savedPort_;
    RoutingTest::TearDown();
  }
  // The two-router set with two more OSD devices on output 0: one on L0 like OSD0, one on L1.
  void Start() {
    std::string text = test::TwoRouterText();
    text +=
        "level-set name=AKEYS long=yes keys=AUDIO:1\n"
        "panel number=15 name=OSDB board=1 model=28694 input=OSDINS output=OSDOUT0 levels=OSDKEYS\n"
        "panel number=16 name=OSDC board=1 model=28694 input=OSDINS output=OSDOUT0 levels=AKEYS\n";
    RestoreSet(text);
    ASSERT_EQ(StatusFactory::GetStatus()->Initialize(), 0);
    osd_ = OsdUMD::Instance();
    // What tModTask does first: connect the frames, then send the first captions.
    ModularFrame::Instance().ConnectPending();
    frame_.Accept();
    osd_->SendInitialCaptions();
  }
  void SetStatus(std::uint16_t level, std::uint16_t output, std::uint16_t input, std::uint16_t status) {
    RCData entry;
    entry.SetLevel(level);
    entry.SetOutput(output);
    entry.SetInput(input);
    entry.SetStatus(status);
    StatusFactory::GetLogicalStatus()->SetLogicalOutputStatus(entry);
  }
  // A list of changed outputs as the status table notifies it.
  void Changed(std::uint16_t level, std::uint16_t output) {
    OwnList list;
    list.listCount = 1;
    list.rcData[0].SetLevel(level);
    list.rcData[0].SetOutput(output);
    osd_->OsdUpdate(list);
  }

  test::LoopbackFrame frame_{"127.0.0.7"};
  std::int32_t savedPort_ = 0;
  OsdUMD* osd_ = nullptr;
};

TEST_F(OsdTest, NewOutputsShowBlanksOncePerWatchedPairAndTheTimeWhereNamed) {
  Start();
  EXPECT_EQ(osd_->NumberOfOsds(), 4);
  EXPECT_EQ(osd_->NumberOfFrames(), 1);
  EXPECT_EQ(osd_->ObservedOutputs(), 3) << "OSDB watches the pair of OSD0";
  EXPECT_EQ(ModularTask::Instance().OsdCount(), 4);
  const auto sent = frame_.Messages();
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[0].substr(0, TimePrefix(0, false).size()), TimePrefix(0, false));
  EXPECT_EQ(sent[1], Caption(0, OsdUMD::kUnconfirm));
  EXPECT_EQ(sent[2].substr(0, TimePrefix(1, true).size()), TimePrefix(1, true)) << "OSDTIME's output is @@Time@@";
  EXPECT_NE(sent[2].find("pos[13,4]"), std::string::npos);
  EXPECT_EQ(sent[3], Caption(1, OsdUMD::kUnconfirm));
  EXPECT_EQ(sent[5], Caption(0, OsdUMD::kUnconfirm)) << "OSDC: output 0 on L1";
  // The poll reads a device's caption without waiting for the answer.
  ModularTask::Instance().PollOsdDevices();
  EXPECT_EQ(frame_.Messages(), std::vector<std::string>{R"(<get mod="1" parm="17" instance="0" >)"});
}

// The time caption's date is the board's clock in the board's zone (five hours west: still the
// 18th), not in the host's (nine hours east: already the 19th).
TEST_F(OsdTest, TheTimeCaptionsDateIsTheBoardsNotTheHosts) {
  const test::BoardZone zone("EST::300");
  ASSERT_TRUE(zone.Ok());
  const rtos::BoardClock::Time before = rtos::BoardClock::now();
  std::tm utc{};
  utc.tm_year = 126, utc.tm_mon = 11, utc.tm_mday = 19, utc.tm_hour = 2, utc.tm_min = 30;
  rtos::BoardClock::set(std::chrono::system_clock::from_time_t(timegm(&utc)));
  Start();
  rtos::BoardClock::set(before);
  const auto sent = frame_.Messages();
  ASSERT_FALSE(sent.empty());
  ASSERT_EQ(sent[0].substr(0, TimePrefix(0, false).size()), TimePrefix(0, false));
  EXPECT_NE(sent[0].find(" 18/12/2026]"), std::string::npos) << sent[0];
}

TEST_F(OsdTest, AChangeOnAnyLevelRefreshesEveryDeviceOnTheOutput) {
  Start();
  frame_.Messages();
  SetStatus(0, 0, 5, 0);
  SetStatus(1, 0, 7, Status::UNCONFIRM);
  Changed(7, 0);  // a level no device watches: the output is what counts
  EXPECT_EQ(frame_.Messages(),
            (std::vector<std::string>{Caption(0, "IN5     "), Caption(0, "IN5     "), Caption(0, OsdUMD::kUnconfirm)}));
  // The time/date caption goes with the first change after it fell due, then waits again.
  EXPECT_TRUE(osd_->TimeDue(1));
  SetStatus(0, 1, 3, 0);
  Changed(0, 1);
  auto sent = frame_.Messages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], Caption(1, "IN3     "));
  EXPECT_EQ(sent[1].substr(0, TimePrefix(1, true).size()), TimePrefix(1, true));
  EXPECT_FALSE(osd_->TimeDue(1));
  Changed(0, 1);
  EXPECT_EQ(frame_.Messages(), std::vector<std::string>{Caption(1, "IN3     ")});
  Changed(0, 9);  // no device watches output 9
  EXPECT_TRUE(frame_.Messages().empty());
}

// 201 OSD devices, each on its own (output, level) pair: the 201st is kept and polled but
// sends no first captions.
TEST_F(OsdTest, The201stObservedPairSendsNoFirstCaptions) {
  std::string text =
      "set name=OSDS date=\"Thu Dec 17 00:00:00 2026\"\n"
      "board number=1 name=ROUTER1 mac=02:00:00:00:00:01 type=W ip=127.0.0.1\n"
      "level switcher=MAIN name=VIDEO board=1 physical=0 inputs=2 outputs=128\n"
      "level switcher=MAIN name=AUDIO board=1 physical=1 inputs=2 outputs=128\n"
      "input name=SAFE L0=0 L1=0\ninput name=IN1 L0=1 L1=1\n"
      "level-set name=K0 long=yes keys=VIDEO:0\nlevel-set name=K1 long=yes keys=AUDIO:1\n"
      "set-list name=OSDINS format=8 buttons=SAFE:0,IN1:1\n";
  for (int o = 0; o < 128; ++o) {
    text += "output name=O" + std::to_string(o) + " L0=" + std::to_string(o) + " L1=" + std::to_string(o) + "\n";
  }
  for (int p = 0; p < 201; ++p) {
    const std::string n = std::to_string(p);
    const std::string o = std::to_string(p % 128);
    text += "set-list name=S" + n + " format=8 buttons=O" + o + ":" + o + "\nbutton-levels set=S" + n + " levels=-\n";
    text += "panel number=" + n + " name=P" + n + " board=1 model=28694 input=OSDINS output=S" + n + " levels=K" +
            std::to_string(p / 128) + "\n";
  }
  RestoreSet(text);
  ASSERT_EQ(StatusFactory::GetStatus()->Initialize(), 0);
  osd_ = OsdUMD::Instance();
  EXPECT_EQ(osd_->NumberOfOsds(), 201);
  EXPECT_EQ(osd_->ObservedOutputs(), 200);
  osd_->SendInitialCaptions();
  EXPECT_EQ(osd_->MessagesSent(), 200u) << "a blank caption for each of the first 200 pairs";
  EXPECT_EQ(osd_->Entry(200).output, 72);
  EXPECT_EQ(osd_->Entry(200).level, 1);
}

}  // namespace
}  // namespace rc
