// The TNP translator of the panel TNPDESK over its own router device on the two-router set, in
// virtual time: what the panel hears of a take or a protect when the storyboard files its actor
// and when it refuses it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/protocols/device/test/deviceFixture.h"
#include "RouterControl/protocols/tnp/npRtrTranslator.h"
#include "RouterControl/protocols/tnp/test/panelBlocks.h"

namespace rc {
namespace {

using namespace std::string_literals;

constexpr std::uint16_t kTnpDesk = 11;  // TNPDESK's panel number in the set

// The panel's connection: keeps every reply's TNP bytes.
struct PanelConnection : BoundaryInt {
  std::vector<std::string> replies;
  int SendMessage(BoundaryMessage* m) override {
    replies.emplace_back(reinterpret_cast<const char*>(m->body), m->length);
    return 0;
  }
};

class NpRouterDeviceTest : public test::DeviceTest {
 protected:
  void MakeDevice() override {
    NpRtrTranslator::SetDeviceMaker([](NpRtrTranslator& translator, Response& response, std::uint16_t index,
                                       std::uint16_t panel) -> std::unique_ptr<ProtocolDevice> {
      return std::make_unique<RouterDevice>(&translator, &response, index, panel);
    });
    tnp = std::make_unique<NpRtrTranslator>(&channel, 0, kTnpDesk);
  }
  void TearDown() override {
    tnp.reset();
    NpRtrTranslator::SetDeviceMaker({});
    DeviceTest::TearDown();
  }
  // The replies to one received block, as the TCP server hands it on (an answer wanted).
  std::vector<std::string> Send(const std::string& block) {
    channel.replies.clear();
    std::vector<std::uint8_t> bytes = test::ReceivedBlock(block, 0);
    tnp->ParseMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes.data()));
    return channel.replies;
  }

  PanelConnection channel;
  std::unique_ptr<NpRtrTranslator> tnp;
};

TEST_F(NpRouterDeviceTest, ATakeOrProtectIsAcknowledgedWhenFiledAndAnsweredWithAnErrorWhenTheStoryboardRefusesIt) {
  struct Case {
    const char* command;
    std::uint32_t storyboard;  // what the storyboard answers the command's actor
    std::string reply;
  };
  for (const Case& c : {
           Case{"TI\t0003\t0007\t0000", 0, test::Framed("ER\t00\tTI\t")},
           Case{"TI\t0003\t0007\t0000", Schedule::ACTOR_REJECTED, test::Framed("ER\t03\tTI\t")},
           Case{"TI\t0003\t0007\t", Schedule::ACTOR_REJECTED | Schedule::ACTOR_DEFERRED, test::Framed("ER\t03\tTI\t")},
           Case{"PR\tOUT3\t00000001\t", 0, test::Framed("ER\t00\tPR\t")},
           Case{"PR\tOUT3\t00000001\t", Schedule::ACTOR_REJECTED, test::Framed("ER\t03\tPR\t")},
       }) {
    test::deviceAnswer = c.storyboard;
    EXPECT_EQ(Send(test::Framed(c.command)), std::vector<std::string>{c.reply}) << c.command << " " << c.storyboard;
    RunFiled();
    Drain();
  }
  test::deviceAnswer = 0;
  // The panel's next command is answered as ever.
  EXPECT_EQ(Send(test::Framed("TI\t0003\t0007\t0000")), std::vector<std::string>{test::Framed("ER\t00\tTI\t")});
}

}  // namespace
}  // namespace rc
