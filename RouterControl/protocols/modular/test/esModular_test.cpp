// An ES LAN panel reads a frame channel's caption end to end: the body FF 50 22 goes through
// the panel's ES translator to its modular device, the frame's answer comes back as an
// FF 50 22 record in the panel's reply, and tModTask polls the frame for that device.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/protocols/es/esRtrTranslator.h"
#include "RouterControl/protocols/modular/modularFrame.h"
#include "RouterControl/protocols/modular/modularTask.h"
#include "RouterControl/protocols/modular/test/loopbackFrame.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/status/routerObserver.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Channel : BoundaryInt {
  std::vector<Bytes> sent;
  int SendMessage(BoundaryMessage* m) override {
    sent.emplace_back(m->body, m->body + m->length);
    return 0;
  }
};

class EsModularTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    savedPort_ = modularFramePort;
    modularFramePort = frame_.Port();
    StartTwoRouter();
    ActorAccumulator::SetScheduler(&test::FiledActors::File, [](Actor*) { return 0; });
  }
  void TearDown() override {
    translator_.reset();
    test::FiledActors::DeleteFiled();
    ActorAccumulator::SetScheduler(nullptr, nullptr);
    RouterObserver::Forget();
    ModularFrame::Reset();
    ModularTask::Forget();
    modularFramePort = savedPort_;
    RoutingTest::TearDown();
  }
  void Send(const Bytes& body) {
    std::vector<std::uint8_t> bytes(BoundaryInt::kHeaderBytes + body.size() + 1);
    auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes.data());
    m->type = es::kLanChannel;
    m->index = 2;
    m->acknowledge = 1;
    m->length = static_cast<std::uint16_t>(body.size());
    std::copy(body.begin(), body.end(), m->body);
    translator_->ParseMessage(m);
  }

  test::LoopbackFrame frame_{"127.0.0.7"};
  std::int32_t savedPort_ = 0;
  Channel channel_;
  std::unique_ptr<EsRtrTranslator> translator_;
};

TEST_F(EsModularTest, AnEsLanPanelReadsACaptionThroughItsTranslator) {
  // ES LAN device 3 is panel DESK3: its output 5 is channel 1 of module 2 of MODFRAME.
  translator_ = std::make_unique<EsRtrTranslator>(&channel_, 3, 3, es::ES_LAN_DEVICE);
  ModularFrame::Instance().ConnectPending();
  frame_.Accept();
  std::thread answer = frame_.AnswerNext(
      R"(<r parm="17" mod="2" instance="1" value="osd[on] txt[CAM] pos[3,1] color[white] size[single] background[solid] effect[normal]">)");
  Send({0xFF, 0x50, 0x22, 0x00, 0x05});
  answer.join();
  const Bytes record{0xFF, 0x50, 0x22, 0x00, 0x05, 3, 1, 1, 1, 0, 0, 0, 3, 'C', 'A', 'M'};
  ASSERT_EQ(channel_.sent.size(), 1u) << "one reply: the record, no separate acknowledgement";
  const Bytes& reply = channel_.sent[0];
  EXPECT_NE(std::search(reply.begin(), reply.end(), record.begin(), record.end()), reply.end());
  // A caption longer than one ES reply item holds is cut so that its record still goes out.
  channel_.sent.clear();
  answer = frame_.AnswerNext(R"(<r parm="17" mod="2" instance="1" txt[)" + std::string(280, 'x') + "]>");
  Send({0xFF, 0x50, 0x22, 0x00, 0x05});
  answer.join();
  ASSERT_EQ(channel_.sent.size(), 1u);
  Bytes cut{0xFF, 0x50, 0x22, 0x00, 0x05, 0, 0, 0, 1, 1, 2, 1, 237};
  cut.insert(cut.end(), 237, 'x');
  EXPECT_NE(std::search(channel_.sent[0].begin(), channel_.sent[0].end(), cut.begin(), cut.end()),
            channel_.sent[0].end());
  // tModTask polls the frames of ES LAN device 3 (device number 1 finds no device 3).
  ModularTask::Instance().PollEsDevices();
  EXPECT_TRUE(frame_.Messages().empty()) << "address 3 is not device number 3";
}

}  // namespace
}  // namespace rc
