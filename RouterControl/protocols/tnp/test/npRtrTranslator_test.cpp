#include "RouterControl/protocols/tnp/npRtrTranslator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/protocols/tnp/test/panelBlocks.h"

namespace rc {
namespace {

using namespace std::string_literals;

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
  ProtocolTranslator::Outcome DoCommand(const ProtocolTranslator::Request& request,
                                        BoundaryInt::BoundaryMessage*) override {
    const ProtocolTranslator::GenericDataType& data = request.arguments;
    requests.push_back(
        {static_cast<int>(request.command), data.router.destination, data.router.source, data.router.level});
    if (answer)
      answer(request.command, *response);
    return {};
  }
  void FinishMessage(const BoundaryInt::BoundaryMessage*, Acknowledge) override {
    if (!response->IfMessageOpen())
      response->AddResponse(ProtocolTranslator::ACKNOWLEDGE, nullptr);
  }
  // What the device answers a request with, as the router device's queries would.
  std::function<void(ProtocolTranslator::PROTOCOL_COMMAND, Response&)> answer;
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
    std::vector<std::uint8_t> bytes = test::ReceivedBlock(block, 2);
    translator->ParseMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes.data()));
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
      {test::Framed("TI\t0003\t0007\t0000"), {erTi}},
      // An answered command does not swallow the next one's acknowledgement.
      {test::Framed("QE\t8E") + test::Framed("TI\t0003\t0007\t0000"), {"\x01N0EQ\t008E\tChecksum error\t77\x04"s, erTi}},
      {test::Framed("BK\tN") + test::Framed("TI\t3\t7\t0"),
       {test::Framed("KB\tN\t" + std::string(getCurrentConfigVersion()) + "\t"), erTi}},
      {test::Framed("BK\tZ"), {"\x01N0ER\t00\tBK\tE3\x04"s}},  // an unknown keyword: acknowledged once
      {test::Framed("BK\t2"), {}},
      {test::Framed("QN\tM"), {}},
      {test::Framed("QN\tR"), {test::Framed("ER\t05\tQN\t")}},
      {test::Framed("CH\t1"), {test::Framed("ER\t05\tCH\t")}},
      {test::Framed("SB\tDX"), {test::Framed("ER\t00\tSB\t")}},
      {test::Framed("BK\tE\tOFF") + test::Framed("BK\tf\t1"), {test::Framed("KB\tE\tOFF\t")}},  // f with echo off: nothing
      {test::Framed("BK\tE\tON") + test::Framed("BK\tf\t1"), {test::Framed("KB\tE\tON\t"), test::Framed("ER\t00\tBK\t")}},
      {test::Framed("BK\tF\t12"), {test::Framed("KB\tF\t0012\t")}},
      // A word the protocol does not have, or none: no reply, and the next command goes on.
      {test::Framed("qd") + test::Framed("TI\t0003\t0007\t0000"), {erTi}},
      {test::Framed("Q"), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Send(c.block), c.replies) << c.block;
}

// The continuation digit and the item count of each NQ, DQ or ER reply.
std::vector<std::string> Shapes(const std::vector<std::string>& replies) {
  std::vector<std::string> shapes;
  for (const std::string& r : replies) {
    const std::size_t tab = r.find('\t', 6);  // after the keyword echo
    shapes.push_back(r.substr(2, 3) + (r.compare(3, 2, "NQ") == 0 ? r.substr(tab + 1, 2) : ""));
  }
  return shapes;
}

TEST_F(TranslatorTest, NameListsAreSplitByTheirKeywordsItemCount) {
  const int names = 12;
  device->answer = [&](ProtocolTranslator::PROTOCOL_COMMAND command, Response& r) {
    if (command != ProtocolTranslator::SOURCE_NAME_ALL_REQUEST)
      return;
    auto data = std::make_unique<ProtocolTranslator::GenericDataType>();
    ProtocolTranslator::NameList& list = data->nameList;
    list.total = list.count = names;
    for (int i = 0; i < names; ++i) {
      list.elements[i].index = static_cast<std::uint16_t>(i);
      list.elements[i].levelMask = 5;
      std::snprintf(list.elements[i].name, sizeof list.elements[i].name, i == 3 ? "" : "IN%d", i);
    }
    r.AddResponse(command, data.get());
  };
  const auto replies = Send(test::Framed("QN\tS"));
  EXPECT_EQ(Shapes(replies), (std::vector<std::string>{"1NQ05", "1NQ05", "0NQ02"})) << "no extra acknowledgement";
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(replies[0].rfind("\x01N1NQ\tS\t05\tIN0\tN\t00000005\tIN1\tN\t00000005\tIN2\t", 0), 0u) << replies[0];
  EXPECT_NE(replies[0].find("\tNoSrc\tN\t00000005"), std::string::npos) << "an unnamed source";
  EXPECT_EQ(Shapes(Send(test::Framed("QN\tIS"))), (std::vector<std::string>{"1NQ04", "1NQ04", "0NQ04"}));
}

TEST_F(TranslatorTest, AnAllDestinationQueryReportsTheChangedOnesAndEndsWithOneAcknowledgement) {
  // Ten destinations, only destination 3 changed (three entries: two messages).
  device->answer = [&](ProtocolTranslator::PROTOCOL_COMMAND command, Response& r) {
    if (command != ProtocolTranslator::STATUS_BY_NAME_REQUEST)
      return;
    for (std::uint16_t d = 0; d < 10; ++d) {
      auto data = std::make_unique<ProtocolTranslator::GenericDataType>();
      ProtocolTranslator::DestinationStatus& s = data->destinationStatus;
      s.destination = d;
      s.destinations = 10;
      s.changed = d == 3;
      s.changedCount = d <= 3 ? 1 : 0;
      std::snprintf(s.name, sizeof s.name, "OUT%d", d);
      s.entries = d == 3 ? 3 : 0;
      for (int e = 0; e < s.entries; ++e) {
        s.entry[e] = {static_cast<std::uint16_t>(e == 2 ? 0x80 : 0), static_cast<std::uint16_t>(e), 1u << e, "IN", ""};
      }
      r.AddResponse(command, data.get());
    }
  };
  translator->SetChanged(false);
  const auto replies = Send(test::Framed("QD"));
  EXPECT_EQ(Shapes(replies), (std::vector<std::string>{"1DQ", "0DQ", "0ER"}));
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0].rfind("\x01N1DQ\tOUT3\t02\tN\tN\tIN\t00000001\t", 0), 0u) << replies[0];
  EXPECT_EQ(replies[2], test::Framed("ER\t00\tQD\t"));
}

TEST_F(TranslatorTest, ABadFrameEndsTheBlock) {
  std::string bad = test::Framed("TI\t4\t7\t0");
  bad[bad.size() - 2] ^= 1;
  EXPECT_EQ(Send(test::Framed("TI\t3\t7\t") + bad + test::Framed("TI\t5\t7\t0")).size(), 1u);
  EXPECT_EQ(device->requests, (std::vector<Device::Request>{{ProtocolTranslator::CONNECT, 3, 7, 0xFFFF}}));
}

}  // namespace
}  // namespace rc
