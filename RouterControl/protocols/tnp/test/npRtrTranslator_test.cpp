#include "RouterControl/protocols/tnp/npRtrTranslator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RouterControl/config/boardConfig.h"

namespace rc {
namespace {

using namespace std::string_literals;

std::string frame(const std::string& command) {
  std::string f = "\x01N0" + command + "xx\x04";
  NpProtocol::BuildCkSum(f.data(), static_cast<int>(f.size()) - 3);
  return f;
}

// The panel's channel: keeps every reply's TNP bytes.
struct Channel : BoundaryInt {
  std::vector<std::string> replies;
  int SendMessage(BoundaryMessage* m) override {
    EXPECT_EQ(m->type, 0x10);
    EXPECT_EQ(m->index, 2);
    replies.emplace_back(reinterpret_cast<const char*>(m->body), m->length);
    return 0;
  }
};

// A device that records its requests and, as every router device does, acknowledges a
// finished message that nothing answered.
struct Device : ProtocolDevice {
  Device(ProtocolTranslator& t, Response& r) {
    translator = &t;
    response = &r;
  }
  void DoCommand(ProtocolTranslator::PROTOCOL_COMMAND* command, BoundaryInt::BoundaryMessage*) override {
    if (*command == ProtocolTranslator::END_OF_MESSAGE) {
      if (!response->IfMessageOpen())
        response->AddResponse(ProtocolTranslator::ACKNOWLEDGE, nullptr);
      return;
    }
    ProtocolTranslator::GenericDataType data{};
    translator->GetParameters(&data);
    requests.push_back({static_cast<int>(*command), data.router.destination, data.router.source, data.router.level});
  }
  void SwitchNotification(RouterStatusList&) override {}

  struct Request {
    int command;
    std::uint16_t destination, source, level;
    bool operator==(const Request&) const = default;
  };
  std::vector<Request> requests;
};

struct TranslatorTest : ::testing::Test {
  Channel channel;
  Device* device = nullptr;
  std::unique_ptr<NpRtrTranslator> translator;

  void SetUp() override {
    NpRtrTranslator::SetDeviceMaker([this](NpRtrTranslator& t, Response& r, std::uint16_t, std::uint16_t) {
      auto d = std::make_unique<Device>(t, r);
      device = d.get();
      return d;
    });
    translator = std::make_unique<NpRtrTranslator>(&channel, 2, 40);
  }
  void TearDown() override { NpRtrTranslator::SetDeviceMaker({}); }

  std::vector<std::string> Send(const std::string& block) {
    channel.replies.clear();
    std::vector<std::uint8_t> bytes(BoundaryInt::kHeaderBytes + block.size());
    auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes.data());
    m->type = 2;
    m->index = 2;
    m->acknowledge = 1;
    m->length = static_cast<std::uint16_t>(block.size());
    std::copy(block.begin(), block.end(), bytes.begin() + BoundaryInt::kHeaderBytes);
    translator->ParseMessage(m);
    return channel.replies;
  }
};

TEST_F(TranslatorTest, EachCommandGetsItsOneAnswer) {
  const std::string erTi = "\x01N0ER\t00\tTI\tD3\x04"s;
  struct Case {
    std::string block;
    std::vector<std::string> replies;
  };
  const Case cases[] = {
      {frame("TI\t0003\t0007\t0000"), {erTi}},
      // An answered command does not swallow the next one's acknowledgement.
      {frame("QE\t8E") + frame("TI\t0003\t0007\t0000"), {"\x01N0EQ\t008E\tChecksum error\t77\x04"s, erTi}},
      {frame("BK\tN") + frame("TI\t3\t7\t0"), {frame("KB\tN\t" + std::string(getCurrentConfigVersion()) + "\t"), erTi}},
      {frame("BK\tZ"), {"\x01N0ER\t00\tBK\tE3\x04"s}},  // an unknown keyword: acknowledged once
      {frame("BK\t2"), {}},
      {frame("QN\tM"), {}},
      {frame("QN\tR"), {frame("ER\t05\tQN\t")}},
      {frame("CH\t1"), {frame("ER\t05\tCH\t")}},
      {frame("SB\tDX"), {frame("ER\t00\tSB\t")}},
      {frame("BK\tE\tOFF") + frame("BK\tf\t1"), {frame("KB\tE\tOFF\t")}},  // f with echo off: nothing
      {frame("BK\tE\tON") + frame("BK\tf\t1"), {frame("KB\tE\tON\t"), frame("ER\t00\tBK\t")}},
      {frame("BK\tF\t12"), {frame("KB\tF\t0012\t")}},
  };
  for (const auto& c : cases) EXPECT_EQ(Send(c.block), c.replies) << c.block;
}

TEST_F(TranslatorTest, ABadFrameEndsTheBlock) {
  std::string bad = frame("TI\t4\t7\t0");
  bad[bad.size() - 2] ^= 1;
  EXPECT_EQ(Send(frame("TI\t3\t7\t") + bad + frame("TI\t5\t7\t0")).size(), 1u);
  EXPECT_EQ(device->requests, (std::vector<Device::Request>{{ProtocolTranslator::CONNECT, 3, 7, 0xFFFF}}));
}

}  // namespace
}  // namespace rc
