#include "RouterControl/protocols/device/routerDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "RouterControl/router-control/test/routingFixture.h"

namespace rc {
namespace {

using PT = ProtocolTranslator;

// Hands the device the records a test queued and counts the errors it reports.
struct ScriptedTranslator : PT {
  void ParseMessage(BoundaryInt::BoundaryMessage*) override {}
  int GetParameters(GenericDataType* data) override { return Next(data); }
  int GetExtendParameters(GenericDataType* data) override { return Next(data); }
  void SendParameterError() override { ++parameterErrors; }
  void SendSecurityError(SECURITY_ERROR, GenericDataType*) override {}
  void ConfigurationUpdate() override {}
  void SetLastErrorStatus(COMMAND_ERROR_PARAMETERS*) override {}
  void SetEscpId(unsigned short) override {}
  void Restart() override { ++restarts; }
  int CpLanType() override { return 2; }
  void AutoUpdate(PROTOCOL_COMMAND) override {}
  int Next(GenericDataType* data) {
    if (records.empty()) return -1;
    *data = records.front();
    records.pop_front();
    return 0;
  }
  std::deque<GenericDataType> records;
  int parameterErrors = 0, restarts = 0;
};

struct RecordingResponse : Response {
  int AddResponse(PT::PROTOCOL_COMMAND command, const PT::GenericDataType*) override {
    replies.push_back(command);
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
  bool open = false;
  int closes = 0;
};

class RouterDeviceTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    StartTwoRouter();
    device = std::make_unique<RouterDevice>(&translator, &response, 3, 3);
  }
  void TearDown() override {
    device.reset();
    RouterObserver::Forget();
    RoutingTest::TearDown();
  }
  // Runs one command of a message whose acknowledge byte is `acknowledge`; the code it ends with.
  PT::PROTOCOL_COMMAND Run(PT::PROTOCOL_COMMAND command, std::uint8_t acknowledge = 1) {
    std::uint8_t bytes[8] = {0x01, 0, 2, acknowledge, 0, 0};
    device->DoCommand(&command, reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes));
    return command;
  }

  ScriptedTranslator translator;
  RecordingResponse response;
  std::unique_ptr<RouterDevice> device;
};

TEST_F(RouterDeviceTest, TheEndOfAMessageEarnsOneAcknowledgementWhereOneIsAsked) {
  EXPECT_EQ(translator.restarts, 1) << "configuring restarts the translator";
  EXPECT_EQ(Run(PT::END_OF_MESSAGE, 1), PT::END_OF_MESSAGE);
  EXPECT_EQ(response.replies, std::vector<PT::PROTOCOL_COMMAND>{PT::ACKNOWLEDGE});
  response.replies.clear();
  Run(PT::END_OF_MESSAGE, 0);
  EXPECT_TRUE(response.replies.empty());
}

TEST_F(RouterDeviceTest, ACodeWithoutAnOperationEndsTheMessageWithAParameterError) {
  for (auto code : {static_cast<PT::PROTOCOL_COMMAND>(15), PT::COMMAND_ERROR}) {
    EXPECT_EQ(Run(code), PT::COMMAND_ERROR);
  }
  EXPECT_EQ(translator.parameterErrors, 2);
  EXPECT_EQ(Run(static_cast<PT::PROTOCOL_COMMAND>(200)), 200) << "beyond the table: nothing";
}

TEST_F(RouterDeviceTest, EventsNeedAnIdAndAreDefinedOnce) {
  PT::GenericDataType event{};
  event.event.event = 0;
  translator.records.push_back(event);
  EXPECT_EQ(Run(PT::DEFINE_EVENT), PT::COMMAND_ERROR);
  event.event.event = 9;
  event.event.argument = 100;
  translator.records.push_back(event);
  EXPECT_EQ(Run(PT::DEFINE_EVENT), PT::DEFINE_EVENT);
  EXPECT_EQ(device->EventId(), 9);
  translator.records.push_back(event);
  EXPECT_EQ(Run(PT::DEFINE_EVENT), PT::COMMAND_ERROR);
  EXPECT_EQ(device->EventId(), 0) << "a failed command drops the message's event";
  translator.records.push_back(event);
  EXPECT_EQ(Run(PT::CLEAR_EVENT), PT::CLEAR_EVENT);
}

TEST_F(RouterDeviceTest, AWrongPasswordChangesNothingAndStillSucceeds) {
  EXPECT_EQ(device->PasswordLevel(), 90);
  struct Case {
    const char* password;
    std::uint8_t level;
    std::uint16_t after;
  };
  // Passwords shorter than six characters are padded with NULs; a level without a password
  // (50) is granted to no one, not even with an empty password.
  const Case cases[] = {{"WRONG\0", 89, 90}, {"\0\0\0\0\0\0", 50, 90}, {"SUPER\0", 89, 89},
                        {"OPER\0\0", 89, 89}, {"OPER\0\0", 41, 41}};
  for (const Case& c : cases) {
    PT::GenericDataType record{};
    record.password.level = c.level;
    std::memcpy(record.password.password, c.password, 6);
    translator.records.push_back(record);
    EXPECT_EQ(Run(PT::SET_PASSWORD_LEVEL), PT::SET_PASSWORD_LEVEL) << c.password;
    EXPECT_EQ(device->PasswordLevel(), c.after) << c.password;
  }
}

TEST_F(RouterDeviceTest, AConfigurationMarksEveryDestinationChangedAndDropsSubscriptions) {
  EXPECT_EQ(device->BitmapWords(), 1u) << "16 outputs";
  EXPECT_EQ(device->Bitmap(RouterDevice::CHANGED)[0], 0xFFFFFFFFu);
  EXPECT_EQ(device->Bitmap(RouterDevice::SUBSCRIBED_INDEX)[0], 0u);
  PT::GenericDataType gang{};
  EXPECT_EQ(Run(PT::GANG_PARAMETERS_REQUEST), PT::GANG_PARAMETERS_REQUEST);
  (void)gang;
  PT::GenericDataType breakaway{};
  breakaway.breakaway.destination = 3;
  translator.records.push_back(breakaway);
  EXPECT_EQ(Run(PT::SWITCH_BREAKAWAY_REQUEST), PT::SWITCH_BREAKAWAY_REQUEST);
  EXPECT_EQ(response.replies.back(), PT::SWITCH_BREAKAWAY_REQUEST);
}

}  // namespace
}  // namespace rc
