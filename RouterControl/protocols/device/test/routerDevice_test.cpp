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
  void SetLastErrorStatus(COMMAND_ERROR_PARAMETERS* status) override { codes.push_back(status->code); }
  void SetEscpId(unsigned short) override {}
  void Restart() override { ++restarts; }
  int CpLanType() override { return 2; }
  bool AutoUpdate(PROTOCOL_COMMAND) override { return false; }
  int Next(GenericDataType* data) {
    if (records.empty()) return -1;
    *data = records.front();
    records.pop_front();
    return 0;
  }
  std::deque<GenericDataType> records;
  std::vector<std::uint32_t> codes;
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

// The storyboard's part: actors filed at the end of a message are kept, then dropped.
std::vector<Actor*> filed;
std::uint32_t File(Actor* actor) {
  filed.push_back(actor);
  return 0;
}
int TakeBack(Actor*) {
  return 0;
}

class RouterDeviceTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    StartTwoRouter();
    filed.clear();
    ActorAccumulator::SetScheduler(&File, &TakeBack);
    device = std::make_unique<RouterDevice>(&translator, &response, 3, 3);
  }
  void TearDown() override {
    device.reset();
    for (Actor* actor : filed) delete actor;
    filed.clear();
    ActorAccumulator::SetScheduler(nullptr, nullptr);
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

PT::GenericDataType Take(std::uint16_t matrix, std::uint16_t level, std::uint16_t source, std::uint16_t destination) {
  PT::GenericDataType record{};
  record.router = {0, matrix, level, source, destination};
  return record;
}

TEST_F(RouterDeviceTest, ParametersThePanelsSetsDoNotMapAreRefusedWithCodeFour) {
  struct Case {
    PT::PROTOCOL_COMMAND command;
    PT::GenericDataType record;
    bool refused;
    bool code4;
  };
  const Case cases[] = {
      {PT::CONNECT, Take(2, 0, 7, 3), true, true},         // matrix 2
      {PT::CONNECT, Take(0, 0, 7, 16), true, true},        // destination beyond the set
      {PT::CONNECT, Take(0, 9, 7, 3), true, true},         // level beyond the set
      {PT::CONNECT, Take(0, 0, 16, 3), true, true},        // source beyond the set
      {PT::LOCK, Take(0, 0, 0xFFFF, 0xFFFF), true, false},  // a lock needs its destination
      {PT::LOCK, Take(0, 0, 0xFFFF, 3), false, false},
      {PT::CONNECT, Take(0xFF, 0, 7, 3), false, false},
  };
  for (const Case& c : cases) {
    translator.codes.clear();
    translator.records.push_back(c.record);
    const PT::PROTOCOL_COMMAND ended = Run(c.command);
    EXPECT_EQ(ended == PT::COMMAND_ERROR, c.refused) << c.record.router.matrix << " " << c.record.router.destination;
    EXPECT_EQ(!translator.codes.empty() && translator.codes.back() == 4, c.code4);
    Run(PT::COMMAND_ERROR);  // drops what the message collected
  }
}

TEST_F(RouterDeviceTest, ATakeOnEveryLevelSwitchesOnlyTheSwitchFlaggedLevels) {
  translator.records.push_back(Take(0, 0xFF, 7, 3));
  EXPECT_EQ(Run(PT::CONNECT), PT::CONNECT);
  // L0 and L1 carry the switch flag (no breakaway flag: 16, then the take's 0); the others are
  // left out without a word.
  EXPECT_EQ(translator.codes, (std::vector<std::uint32_t>{16, 0, 16, 0}));
  Run(PT::END_OF_MESSAGE);
  EXPECT_EQ(filed.size(), 1u) << "one switch list for the message";
  EXPECT_EQ(response.replies, std::vector<PT::PROTOCOL_COMMAND>{PT::ACKNOWLEDGE});
}

TEST_F(RouterDeviceTest, ThePanelsOwnExclusionsRefuseASingleLevelTakeOnly) {
  translator.records.push_back(Take(0, 0xFFFF, 0xFFFF, 3));
  EXPECT_EQ(Run(PT::SET_EXCLUSION), PT::COMMAND_ERROR) << "every source cannot be excluded";
  for (int twice = 0; twice < 2; ++twice) {
    translator.records.push_back(Take(0, 0, 7, 3));
    EXPECT_EQ(Run(PT::SET_EXCLUSION), PT::SET_EXCLUSION);
  }
  EXPECT_EQ(device->Exclusions(0), 1u);
  translator.codes.clear();
  translator.records.push_back(Take(0, 0, 7, 3));
  EXPECT_EQ(Run(PT::CONNECT), PT::COMMAND_ERROR);
  EXPECT_EQ(translator.codes, std::vector<std::uint32_t>{8});
  translator.records.push_back(Take(0, 0xFF, 7, 3));
  EXPECT_EQ(Run(PT::CONNECT), PT::CONNECT);
  translator.records.push_back(Take(0, 0, 8, 3));
  Run(PT::SET_EXCLUSION);
  translator.records.push_back(Take(0, 0, 7, 0xFFFF));
  EXPECT_EQ(Run(PT::CLEAR_EXCLUSION), PT::CLEAR_EXCLUSION);
  EXPECT_EQ(device->Exclusions(0), 1u) << "the pair of source 8 stays";
  Run(PT::COMMAND_ERROR);
}

TEST_F(RouterDeviceTest, ATakeOnALockedOutputIsReportedAndStillGoesOn) {
  Status::PhysicalStatusStruct* entry = StatusFactory::GetStatus()->GetStatus(0, 3);
  ASSERT_NE(entry, nullptr);
  struct Case {
    std::uint16_t status, holder;
    std::uint32_t first;
  };
  // Locked by another panel: 7; protected by another: 13; protected by this panel: no violation
  // (16 for the missing breakaway flag).
  for (const Case& c : {Case{0x02, 4, 7}, Case{0x04, 4, 13}, Case{0x04, 3, 16}}) {
    entry->status = c.status;
    entry->cpid = c.holder;
    translator.codes.clear();
    translator.records.push_back(Take(0, 0, 7, 3));
    EXPECT_EQ(Run(PT::CONNECT), PT::CONNECT);
    ASSERT_FALSE(translator.codes.empty());
    EXPECT_EQ(translator.codes.front(), c.first);
    EXPECT_EQ(translator.codes.back(), 0u) << "the take's own report";
    Run(PT::COMMAND_ERROR);
  }
  // A reset releases what this panel holds.
  entry->status = 0x02;
  entry->cpid = 3;
  filed.clear();
  EXPECT_EQ(Run(PT::RESET_DEVICE), PT::RESET_DEVICE);
  Run(PT::END_OF_MESSAGE);
  EXPECT_EQ(filed.size(), 1u) << "the unlock";
  entry->status = 0;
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
