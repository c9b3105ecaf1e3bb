#include "RouterControl/protocols/modular/modularDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/protocols/modular/modularTask.h"
#include "RouterControl/protocols/modular/test/loopbackFrame.h"
#include "RouterControl/protocols/response.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

using PT = ProtocolTranslator;
using Bytes = std::vector<std::uint8_t>;

// The panel's ES reply: what was added (modular records with their bytes) and the closes.
struct RecordingResponse : Response {
  int AddResponse(PT::PROTOCOL_COMMAND command, const PT::GenericDataType* data) override {
    replies.push_back(command);
    if (command == PT::MODX) {
      Bytes record{static_cast<std::uint8_t>(data->modular.type)};
      record.insert(record.end(), data->modular.data, data->modular.data + data->modular.length);
      records.push_back(record);
    }
    open = true;
    return 0;
  }
  int Close() override {
    open = false;
    ++closes;
    return 0;
  }
  int AddError(const ErrorResponse*) override { return 0; }
  bool IfMessageOpen() override { return open; }
  void SetEscpId(unsigned short) override {}
  int Open() override { return 0; }
  int Send() override { return 0; }
  std::vector<PT::PROTOCOL_COMMAND> replies;
  std::vector<Bytes> records;
  bool open = false;
  int closes = 0;
};

class ModularDeviceTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    savedPort_ = modularFramePort;
    // The two-router set's frame MODFRAME is at 127.0.0.7.
    modularFramePort = frame_.Port();
    modularReplyTicks = 6;
    StartTwoRouter();
  }
  void TearDown() override {
    devices_.clear();
    ModularFrame::Reset();
    ModularTask::Forget();
    modularFramePort = savedPort_;
    modularReplyTicks = 60;
    RoutingTest::TearDown();
  }
  ModularDevice& Make(std::uint16_t address) {
    devices_.push_back(std::make_unique<ModularDevice>(nullptr, &response_, address));
    return *devices_.back();
  }
  // Runs a sub-command of an ES body whose message asks for an acknowledgement.
  void Run(ModularDevice& device, const Bytes& command, std::uint8_t acknowledge = 1) {
    BoundaryInt::BoundaryMessage message{};
    message.acknowledge = acknowledge;
    EXPECT_EQ(device.DoCommand(command.data(), command.size(), &message), PT::END_OF_MESSAGE);
  }

  test::LoopbackFrame frame_{"127.0.0.7"};
  std::int32_t savedPort_ = 0;
  RecordingResponse response_;
  std::vector<std::unique_ptr<ModularDevice>> devices_;
};

TEST_F(ModularDeviceTest, DevicesAreNumberedInOrderAndPolledByTheirAddress) {
  ModularDevice& first = Make(1);
  ModularDevice& third = Make(3);
  ModularFrame::Instance().ConnectPending();
  frame_.Accept();
  EXPECT_EQ(ModularDevice::EnteredDevices(), 2);
  EXPECT_EQ(ModularTask::Instance().EsCount(), 2);
  EXPECT_EQ(first.NumberOfFrames(), 1);
  // Output n of the frame's set is channel n % 4 of module n / 4 + 1.
  const FrameEntry five = third.OutputEntry(5);
  EXPECT_EQ(five.frame * 100 + five.module * 10 + five.channel, 21);
  // Address 1 is device 1 and is polled; address 3 finds no device 3 and is skipped.
  ModularTask::Instance().PollEsDevices();
  EXPECT_EQ(frame_.Messages(), std::vector<std::string>{R"(<get mod="1" parm="51" instance="0" >)"});
  ModularTask::Instance().PollEsDevices();
  EXPECT_TRUE(frame_.Messages().empty());
  // A destroyed device empties the poll lists; the next device is number 1 again.
  devices_.clear();
  EXPECT_EQ(ModularDevice::EnteredDevices(), 0);
  EXPECT_EQ(ModularTask::Instance().EsCount(), 0);
  Make(5);
  EXPECT_EQ(ModularDevice::EnteredDevices(), 1);
}

TEST_F(ModularDeviceTest, SetCommandsReachTheChannelOfThePanelsOutput) {
  ModularDevice& device = Make(3);  // DESK3: its output n is logical output n
  ModularFrame::Instance().ConnectPending();
  frame_.Accept();
  struct Case {
    const char* name;
    Bytes command;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"caption, text made safe",
       {0x20, 0, 6, 12, 4, 1, 1, 0, 2, 0, 5, 'A', ']', '"', '<', 'Z'},
       {R"(<set mod="2" parm="17" instance="2" value="osd[on] txt[A   Z] pos[12,4] color[white] size[single] background[nokeyline] effect[normal]" >)"}},
      {"time and date",
       {0x21, 0, 1, 2, 0, 1, 1, 0, 0, 0, 5, 0, 0, 17, 11, 0x07, 0xD4},
       {R"(<set mod="1" parm="18" instance="1" value="osd[on] date[05:00:00 17/11/2004] pos[2,0] color[white] size[single] background[solid] effect[normal]" >)"}},
      {"caption display on (any flag but 0)",
       {0x24, 0, 0, 7},
       {R"(<set mod="1" parm="17" instance="0" value="osd[on]" >)"}},
      {"time display off", {0x25, 0, 0, 0}, {R"(<set mod="1" parm="18" instance="0" value="osd[off]" >)"}},
      {"an output not in the panel's set", {0x24, 0, 99, 1}, {}},
      {"cut short", {0x21, 0, 1, 2}, {}},
      {"a caption whose count runs past the body", {0x20, 0, 6, 12, 4, 1, 1, 0, 2, 0, 9, 'A'}, {}},
      {"another sub-command", {0x30, 0, 1}, {}},
  };
  for (const Case& c : cases) {
    response_ = RecordingResponse{};
    Run(device, c.command);
    EXPECT_EQ(frame_.Messages(), c.sent) << c.name;
    // Nothing was read back: the reply is the acknowledgement and its close.
    EXPECT_EQ(response_.replies, std::vector<PT::PROTOCOL_COMMAND>{PT::ACKNOWLEDGE}) << c.name;
    EXPECT_EQ(response_.closes, 1) << c.name;
  }
  EXPECT_EQ(device.Caption().count, 5);
  response_ = RecordingResponse{};
  Run(device, {0x24, 0, 0, 1}, 0);
  EXPECT_TRUE(response_.replies.empty()) << "no acknowledgement asked";
  EXPECT_EQ(response_.closes, 1);
}

TEST_F(ModularDeviceTest, ReadsAnswerTheFramesReplyAsARecord) {
  ModularDevice& device = Make(3);
  ModularFrame::Instance().ConnectPending();
  frame_.Accept();
  struct Case {
    const char* name;
    Bytes command;
    std::string answer;
    Bytes record;  // type, then data; empty: none added
  };
  const std::string longText(300, 'x');
  Bytes longRecord{0x22, 0, 5, 3, 1, 0, 1, 1, 1, 1, 237};
  longRecord.insert(longRecord.end(), 237, 'x');
  const Case cases[] = {
      {"caption",
       {0x22, 0, 5},
       R"(<r parm="17" mod="2" instance="1" value="osd[on] txt[CAM] pos[3,1] color[white] size[single] background[solid] effect[normal]">)",
       {0x22, 0, 5, 3, 1, 1, 1, 0, 0, 0, 3, 'C', 'A', 'M'}},
      {"time without seconds",
       {0x23, 0, 5},
       R"(<r parm="18" mod="2" instance="1" value="osd[off] date[05:06] pos[1,2]">)",
       {0x23, 0, 5, 1, 2, 0, 1, 1, 2, 1, 5, 6, 0, 0, 0, 0, 0}},
      {"a caption longer than one ES reply item holds",
       {0x22, 0, 5},
       "<r parm=\"17\" mod=\"2\" instance=\"1\" txt[" + longText.substr(0, 280) +
           "] pos[3,1] color[white] size[double] effect[flash] background[keyline]>",
       longRecord},
      {"another channel's reply", {0x22, 0, 5}, R"(<r parm="17" mod="2" instance="2" txt[CAM]>)", {}},
  };
  for (const Case& c : cases) {
    response_ = RecordingResponse{};
    std::thread answer = frame_.AnswerNext(c.answer);
    Run(device, c.command);
    answer.join();
    if (c.record.empty()) {
      EXPECT_TRUE(response_.records.empty()) << c.name;
      EXPECT_EQ(response_.replies, std::vector<PT::PROTOCOL_COMMAND>{PT::ACKNOWLEDGE}) << c.name;
    } else {
      ASSERT_EQ(response_.records.size(), 1u) << c.name;
      EXPECT_EQ(response_.records[0], c.record) << c.name;
      EXPECT_EQ(response_.replies, std::vector<PT::PROTOCOL_COMMAND>{PT::MODX}) << c.name << ": no acknowledgement";
    }
  }
}

TEST_F(ModularDeviceTest, ShellCommandsNeedAnEnteredDevice) {
  Make(3);
  ModularFrame::Instance().ConnectPending();
  frame_.Accept();
  modularCommandsAdd();
  EXPECT_NE(test::ShellText("mdSetCaption 0,1,\"X\"").find("value = -1"), std::string::npos);
  EXPECT_NE(test::ShellText("mdSetCaption 76,1,\"X\"").find("value = -1"), std::string::npos);
  EXPECT_NE(test::ShellText("mdSetCaption 1,1,\"CAM 2\"").find("value = 0"), std::string::npos);
  EXPECT_EQ(
      frame_.Messages(),
      std::vector<std::string>{
          R"(<set mod="1" parm="17" instance="1" value="osd[on] txt[CAM 2] pos[1,0] color[white] size[single] background[solid] effect[normal]" >)"});
  EXPECT_NE(test::ShellText("mdCaptionShow 1").find("text   CAM 2"), std::string::npos);
  EXPECT_NE(test::ShellText("mdShow 2,0,1").find("value = -1"), std::string::npos);
  EXPECT_NE(test::ShellText("mdShow 1,5,1").find("frame 0, module 2 channel 1"), std::string::npos);
}

}  // namespace
}  // namespace rc
