#include "RouterControl/drivers/serial/dpmDriver.h"

#include <gtest/gtest.h>

#include "RouterControl/drivers/serial/serialShell.h"
#include "RouterControl/drivers/serial/test/serialCardFixture.h"

namespace rc::test {
namespace {

constexpr std::uint32_t kDpmCard = 0xA4000;

class DpmDriverTest : public SerialCardTest {
 protected:
  void SetUp() override {
    SerialCardTest::SetUp();
    BareCards({0});
  }
  static std::uint16_t Count(std::uint32_t offset) {
    std::uint16_t v;
    std::memcpy(&v, CardWindow(0) + offset, 2);
    return v;
  }
  static void SetCount(std::uint32_t offset, std::uint16_t v) { std::memcpy(CardWindow(0) + offset, &v, 2); }
};

TEST_F(DpmDriverTest, WritesAreBoundByTheAreaCapacity) {
  struct Case {
    int channel;
    std::size_t length;
    int result;
  };
  const Case cases[] = {{CONTROL_CHANNEL, 2047, -3}, {CONTROL_CHANNEL, 2046, 0}, {INFO_CHANNEL, 2047, -3},
                        {SERIAL_CHANNEL, 4095, -3},  {SERIAL_CHANNEL, 4094, 0}};
  const Bytes data(4095, 0x5A);
  for (const Case& c : cases) {
    ASSERT_EQ(dpmFlush(kDpmCard, c.channel), 0);
    EXPECT_EQ(dpmWrite(kDpmCard, c.channel, data.data(), c.length, 0), c.result)
        << "channel " << c.channel << ", " << c.length << " bytes";
    if (c.result == 0) {
      EXPECT_EQ(Count(dpmLayout(c.channel).out), c.length);
    }
  }
  EXPECT_TRUE(bsp::SerialCardHardware::Instance().HostInterruptPending(0)) << "a write raises the host interrupt";
}

TEST_F(DpmDriverTest, AFullAreaRefusesAtOnceWithoutTimeOut) {
  const Bytes data(10, 1);
  ASSERT_EQ(dpmWrite(kDpmCard, CONTROL_CHANNEL, data.data(), data.size(), 0), 0);
  EXPECT_EQ(dpmWrite(kDpmCard, CONTROL_CHANNEL, data.data(), data.size(), 0), -2);
  EXPECT_EQ(dpmWriteMalloc(kDpmCard, CONTROL_CHANNEL, 4, 0, DPM_NEW_MESSAGE), nullptr);
  EXPECT_EQ(dpmError(CONTROL_CHANNEL).noPermission, 1u);
  EXPECT_EQ(dpmWrite(0xB0000, CONTROL_CHANNEL, data.data(), data.size(), 0), -1) << "no such window";
}

TEST_F(DpmDriverTest, AProtectedChannelRefusesUntilLifted) {
  SetCount(dpmLayout(INFO_CHANNEL).in, 3);
  ASSERT_EQ(dpmProtectChannel(kDpmCard, INFO_CHANNEL, 1), 0);
  std::uint16_t count = 0;
  const Bytes data(4, 1);
  EXPECT_EQ(dpmReadMalloc(kDpmCard, INFO_CHANNEL, &count, 0), nullptr);
  EXPECT_EQ(dpmWrite(kDpmCard, INFO_CHANNEL, data.data(), data.size(), 0), -4);
  EXPECT_EQ(dpmFlush(kDpmCard, INFO_CHANNEL), -4);
  EXPECT_EQ(dpmSend(kDpmCard, INFO_CHANNEL), 0);
  ASSERT_EQ(dpmProtectChannel(kDpmCard, INFO_CHANNEL, 0), 0);
  EXPECT_NE(dpmReadMalloc(kDpmCard, INFO_CHANNEL, &count, 0), nullptr);
  EXPECT_EQ(count, 3);
}

TEST_F(DpmDriverTest, RegisteringAgainKeepsTheTable) {
  ASSERT_NE(dpmWriteMalloc(kDpmCard, INFO_CHANNEL, 8, 0, DPM_NEW_MESSAGE), nullptr);
  dpmDriverInit(kDpmCard);  // a second registration must not reset the message being built
  EXPECT_NE(dpmWriteMalloc(kDpmCard, INFO_CHANNEL, 8, 0, 0), nullptr);
  EXPECT_EQ(dpmSend(kDpmCard, INFO_CHANNEL), 16);
  dpmDriverInit(0xB0000);  // no card maps it: never registered
  EXPECT_EQ(dpmFlush(0xB0000, CONTROL_CHANNEL), -1);
}

TEST_F(DpmDriverTest, ACountLargerThanItsAreaIsRefused) {
  for (auto [channel, count] : {std::pair{INFO_CHANNEL, 2047}, {CONTROL_CHANNEL, 0xFFFF}, {SERIAL_CHANNEL, 4095}}) {
    SetCount(dpmLayout(channel).in, static_cast<std::uint16_t>(count));
    std::uint16_t got = 0;
    EXPECT_EQ(dpmReadMalloc(kDpmCard, channel, &got, 0), nullptr) << "channel " << channel;
    EXPECT_EQ(Count(dpmLayout(channel).in), 0) << "the area is handed back";
    EXPECT_EQ(dpmError(channel).badCount, 1u);
  }
  SetCount(dpmLayout(INFO_CHANNEL).in, 6);
  Bytes buffer(4);
  std::uint16_t got = 0;
  EXPECT_EQ(dpmRead(kDpmCard, INFO_CHANNEL, buffer.data(), &got, buffer.size(), 0), 0);
  EXPECT_EQ(got, 4) << "a read takes at most its maximum";
  EXPECT_EQ(dpmRead(kDpmCard, INFO_CHANNEL, buffer.data(), &got, buffer.size(), 0), -2) << "and hands the area back";
}

TEST_F(DpmDriverTest, ShowPreviewsTheData) {
  struct Case {
    Bytes data;
    const char* text;
  };
  const Case cases[] = {{{0x41, 0x42, 0x01}, "AB\\01"},
                        {Bytes(40, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
                        {{0x7B, 0x20}, "\\7B "}};
  for (const Case& c : cases) {
    char text[40];
    dpmPreview(c.data.data(), c.data.size(), text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  const Bytes ab = {0x41, 0x42, 0x01};
  std::memcpy(CardWindow(0) + 2, ab.data(), ab.size());
  SetCount(0, 3);
  rc::serialMsgCommandsAdd();
  const std::string shown = Shell("dpmShow 0,1");
  EXPECT_NE(shown.find(" Serial Channel  In  0xA4000     4094        3 AB\\01"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Control Channel"), std::string::npos);
  EXPECT_NE(shown.find(" Data:\n  4241"), std::string::npos) << shown;
  EXPECT_EQ(dpmShow(2, 0), -1) << "no such card";
}

TEST_F(DpmDriverTest, InformationMessagesAndResponseRecords) {
  const int counter = serialMsgSend(4, "M", 0);
  EXPECT_EQ(counter, 2) << "the first message has id 1";
  EXPECT_EQ(Count(dpmLayout(INFO_CHANNEL).out), 11) << "\"M\" reserves 11 bytes";

  auto message = [](std::uint32_t id, std::uint32_t type, const std::string& text) {
    Bytes m(8 + text.size() + 1, 0);
    std::memcpy(m.data(), &id, 4);
    std::memcpy(m.data() + 4, &type, 4);
    std::memcpy(m.data() + 8, text.data(), text.size());
    return m;
  };
  const Bytes response = message(3, 0, "1: 5: 7");
  EXPECT_EQ(serialMsgReceive(response.data(), response.size()), 7);
  EXPECT_EQ(serialMsgResponseRecord(1).id, 5u);
  MsgResponseWaitTime = 0;
  EXPECT_EQ(serialMsgResponseGet(6, 1), 7) << "the record answers the message just sent";
  EXPECT_EQ(serialMsgResponseGet(9, 1), -1);
  MsgResponseWaitTime = 1000;

  struct Case {
    Bytes message;
    int value;
  };
  const Case handled[] = {{message(1, 1, "42"), 42},         {message(1, 6, "x"), -1},
                          {message(1, 1, "none"), -1},       {message(1, 0, "9: 1: 1"), 1},
                          {Bytes{1, 0, 0, 0, 1, 0}, -1},     {message(1, 0, "garbage"), -1}};
  for (const Case& c : handled) EXPECT_EQ(serialMsgReceive(c.message.data(), c.message.size()), c.value);
  EXPECT_EQ(serialMsgResponseRecord(1).id, 5u) << "card 9 names no record";

  ASSERT_EQ(dpmFlush(kDpmCard, INFO_CHANNEL), 0);
  const Bytes reply0 = message(4, 0, "0: 1: 1");
  serialMsgReply(reply0.data(), reply0.size(), 1, 0);
  EXPECT_EQ(Count(dpmLayout(INFO_CHANNEL).out), 0) << "a response is not answered";
  const Bytes test = message(9, 1, "42");
  serialMsgReply(test.data(), test.size(), 42, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(CardWindow(0) + dpmLayout(INFO_CHANNEL).out + 2 + 8), "0: 9: 42");
}

}  // namespace
}  // namespace rc::test
