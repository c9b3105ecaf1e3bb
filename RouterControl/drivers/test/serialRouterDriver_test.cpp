// The serial router driver on the two-router set (L4 on serial port 0) with a recording serial
// router control: takes, replies, security, refresh and the wait for silent routers.

#include "RouterControl/drivers/serialRouterDriver.h"

#include <gtest/gtest.h>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/legacy/partnerTable.h"
#include "RouterControl/drivers/test/remoteDriverFixture.h"

namespace rc::test {
namespace {

using SerialDriverTest = RemoteDriverTest;
using S = Status;

TEST_F(SerialDriverTest, StartUpRequestAskedTheRouterForItsState) {
  // The driver was made while the control of port 0 existed: one request left at once.
  boundary.sent.clear();
  serial->InitSerialDrivers();
  ASSERT_EQ(boundary.sent.size(), 1u);
  EXPECT_EQ(boundary.At(0), (RecordingBoundary::Take{4, 0xFFFF, 0xFFFF, 0x21}));
}

TEST_F(SerialDriverTest, ATakeIsSentAndWrittenPendingThenBusyForFiveQuestions) {
  RCDataList* list = List({{4, 2, 9}});
  serial->DoSwitch(*list);
  ASSERT_EQ(boundary.sent.size(), 1u);
  EXPECT_EQ(boundary.At(0), (RecordingBoundary::Take{4, 9, 2, 0x00}));
  const S::PhysicalStatusStruct& e = Entry(4, 2);
  EXPECT_EQ(int{e.input}, 9);
  EXPECT_EQ(e.status & (S::TAKE | S::PENDING | S::UNCONFIRM), S::TAKE | S::PENDING | S::UNCONFIRM);
  EXPECT_EQ(int{e.cpid}, 3);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(serial->IsTooBusyToRefresh()) << i;
  EXPECT_FALSE(serial->IsTooBusyToRefresh());
  list->Done(RCDataList::LIST_EXCEPTION);
}

struct ReplyCase {
  const char* name;
  std::int16_t input;  // the output's state before the reply
  std::uint16_t status;
  std::uint16_t cpid;
  std::uint16_t replyInput, replyFlags;
  std::int16_t inputAfter;
  std::uint16_t statusAfter;  // without the change mark, which a report clears
  std::uint16_t cpidAfter;
  int reports;
  std::uint16_t reportCpid;  // the panel the report names: the entry's, whatever the reply
};

const ReplyCase kReplies[] = {
    {"new input confirmed", 3, S::TAKE, 3, 7, 0, 7, S::TAKE, 0xFC00, 1, 0xFC00},
    {"same input confirms a pending take", 3, S::TAKE | S::PENDING | S::UNCONFIRM, 3, 3, 0, 3, S::TAKE, 3, 0, 0},
    {"0x80 moves no input and sets no take", 0, 0, 3, 5, 0x80, 0, S::UNCONFIRM, 3, 1, 3},
    {"new input on a locked output", 3, S::TAKE | S::LOCK, 3, 7, 0, 3, S::TAKE | S::LOCK, 3, 0, 0},
    {"protect on a locked output", 3, S::TAKE | S::LOCK, 3, 3, 0x04, 3, S::TAKE | S::LOCK, 3, 0, 0},
    {"protect on a free output", 3, S::TAKE, 3, 3, 0x04, 3, S::TAKE | S::PROT, 0xFC00, 1, 0xFC00},
    {"unprotect of the router's protect", 3, S::TAKE | S::PROT, 0xFC00, 3, 0x20, 3, S::TAKE, 0xFC00, 1, 0xFC00},
    {"unprotect of a panel's protect", 3, S::TAKE | S::PROT, 3, 3, 0x20, 3, S::TAKE | S::PROT, 3, 0, 0},
    {"protect with a new input", 3, S::TAKE, 3, 7, 0x04, 7, S::TAKE | S::PROT, 0xFC00, 1, 0xFC00},
};

TEST_F(SerialDriverTest, RepliesChangeTheStatusAsTheRouterReports) {
  std::uint16_t output = 0;
  for (const ReplyCase& c : kReplies) {
    SCOPED_TRACE(c.name);
    Set(4, output, c.input, c.status, c.cpid);
    reports.reports.clear();
    Answer(output, c.replyInput, c.replyFlags);
    const S::PhysicalStatusStruct& e = Entry(4, output);
    EXPECT_EQ(int{e.input}, c.inputAfter);
    EXPECT_EQ(e.status & ~S::CHANGED, c.statusAfter);
    EXPECT_EQ(int{e.cpid}, c.cpidAfter);
    ASSERT_EQ(static_cast<int>(reports.reports.size()), c.reports);
    if (c.reports > 0) {
      EXPECT_EQ(reports.reports[0].cpid, c.reportCpid);
      EXPECT_EQ(reports.reports[0].output, output);
      EXPECT_TRUE(reports.reports[0].first);
    }
    ++output;
  }
}

TEST_F(SerialDriverTest, ConfirmAllClearsTheUnconfirmedMark) {
  ShellText("serialConfirmAll 1");
  Set(4, 1, 3, S::TAKE | S::UNCONFIRM);
  Answer(1, 3, 0x80);
  EXPECT_EQ(Entry(4, 1).status & S::UNCONFIRM, 0);
  EXPECT_EQ(reports.reports.size(), 1u);
  ShellText("serialConfirmAll 0");
}

TEST_F(SerialDriverTest, SecurityModesBecomeSecureOrUnsecureMessages) {
  const struct {
    RouterDriver::DriverSwitchModes mode;
    int messages;
    std::uint8_t serialMode;
  } cases[] = {{RouterDriver::LOCK, 1, 0x10},      {RouterDriver::PROTECT, 1, 0x10}, {RouterDriver::UNLOCK, 1, 0x20},
               {RouterDriver::UNPROTECT, 1, 0x20}, {RouterDriver::MODE_2, 0, 0},     {RouterDriver::MODE_0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    boundary.sent.clear();
    RCDataList* list = RouterControlBase::GetSecurityList();
    list->listCount = 1;
    RCData& e = list->rcData[0];
    e.SetLevel(4), e.SetOutput(5), e.SetPhysicalLevel(4), e.SetPhysicalOutput(5);
    serial->DoSecurity(*list, c.mode);
    ASSERT_EQ(static_cast<int>(boundary.sent.size()), c.messages);
    if (c.messages > 0) {
      EXPECT_EQ(boundary.At(0), (RecordingBoundary::Take{4, 0, 5, c.serialMode}));
    }
    list->Done(RCDataList::LIST_EXCEPTION);
  }
}

TEST_F(SerialDriverTest, RefreshWorksOneCallInSixWithAtMostFourTakes) {
  for (std::uint16_t output = 0; output < 10; ++output) Set(4, output, static_cast<std::int16_t>(output + 1), S::TAKE);
  for (int call = 0; call < 5; ++call) ShellText("serialDoRefresh");
  EXPECT_EQ(serial->RefreshTakesSent(), 0u);
  ShellText("serialDoRefresh");
  EXPECT_EQ(serial->RefreshTakesSent(), 4u);
  ASSERT_EQ(boundary.sent.size(), 1u) << "one record leaves now, the others with the replies";
  EXPECT_EQ(boundary.At(0), (RecordingBoundary::Take{4, 1, 0, 0xEE}));
  EXPECT_EQ(control.QueueCount(), 3);
  for (int call = 0; call < 6; ++call) serial->DoRefresh();
  EXPECT_EQ(serial->RefreshTakesSent(), 8u);
  for (int reply = 0; reply < 7; ++reply) Answer(15, 0, 0);
  ASSERT_EQ(boundary.sent.size(), 8u);
  EXPECT_EQ(boundary.At(7).output, 7) << "the second refresh resumed after output 3";
}

TEST_F(SerialDriverTest, AReplyOutsideTheBoardChangesNothingAndIsCounted) {
  const S::PhysicalStatusStruct before = Entry(4, 1);
  serial->UpdateStatus({999, 1, 9000, 0});
  serial->UpdateStatus({4, 1, 9000, 0});
  EXPECT_EQ(serial->RepliesRefused(), 2u);
  EXPECT_EQ(int{Entry(4, 1).status}, int{before.status});
  EXPECT_TRUE(reports.reports.empty());
  EXPECT_NE(ShellText("serialRouterShow 0").find("replies refused    2"), std::string::npos);
  // A take naming an output beyond the table is neither sent nor recorded.
  RCDataList* list = List({{4, 9000, 1}});
  serial->DoSwitch(*list);
  EXPECT_TRUE(boundary.sent.empty());
  EXPECT_EQ(list->rcData[0].GetResponse(), E_INVALID);
  list->Done(RCDataList::LIST_EXCEPTION);
}

TEST_F(SerialDriverTest, AFullQueueAnswersTheRestOfTheListFull) {
  RCData filler;
  filler.SetPhysicalLevel(4);
  for (int i = 0; i < SerialRouterControl::kQueueSize; ++i)
    ASSERT_EQ(control.AddTake(filler, SerialRouterControl::TAKE), 0);
  RCDataList* list = List({{4, 1, 2}, {0, 1, 2}, {4, 2, 3}});
  switcher->DoSwitch(*list);
  EXPECT_EQ(list->rcData[0].GetResponse(), E_FULL);
  EXPECT_EQ(list->rcData[1].GetResponse(), E_OK) << "another driver's entry is switched";
  EXPECT_EQ(list->rcData[2].GetResponse(), E_FULL);
  EXPECT_EQ(int{Entry(4, 1).status}, 0) << "a refused take is not recorded";
  EXPECT_EQ(EventNumbers(), std::vector<int>{126});
  Drain(20);
  ASSERT_EQ(device.responses.size(), 1u);
  EXPECT_EQ(device.responses[0], E_FULL);
}

TEST_F(SerialDriverTest, ATakeWaitsForItsReplyAndIsAnsweredOnce) {
  RCDataList* list = List({{4, 1, 3}});
  const int index = list->GetIndex();
  switcher->DoSwitch(*list);
  ASSERT_EQ(boundary.sent.size(), 1u);
  for (int frame = 0; frame < 5; ++frame) Frame();
  EXPECT_TRUE(device.lists.empty()) << "the router has not answered";
  EXPECT_EQ(list->serialWaitCount, 5);
  Answer(1, 3, 0);
  Drain(5);
  EXPECT_EQ(device.lists, std::vector<int>{index});
  EXPECT_EQ(device.responses[0], E_OK);
  EXPECT_EQ(int{Entry(4, 1).input}, 3);
  EXPECT_EQ(Entry(4, 1).status & (S::TAKE | S::PENDING | S::UNCONFIRM), S::TAKE);
}

// A burst of takes of one output (four lists, the router answering one record at a time): the
// answers to the earlier records name the inputs the output passed through. None of them moves
// the table off the last take, which the board answered and its partner holds, nor is reported
// as the router's own change; the last answer confirms the last take, and a change the router
// makes after it is the router's own again.
TEST_F(SerialDriverTest, TheAnswersToABurstsEarlierTakesLeaveTheLastTakeInTheTable) {
  const std::uint16_t inputs[] = {9, 5, 9, 7};
  std::vector<int> indexes;
  for (const std::uint16_t input : inputs) {
    RCDataList* list = List({{4, 2, input}});
    indexes.push_back(list->GetIndex());
    switcher->DoSwitch(*list);
  }
  ASSERT_EQ(int{Entry(4, 2).input}, 7);
  reports.reports.clear();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Answer(2, inputs[i], 0);
    const S::PhysicalStatusStruct& e = Entry(4, 2);
    EXPECT_EQ(int{e.input}, 7) << "an earlier record's answer moved the table";
    EXPECT_EQ(int{e.cpid}, 3) << "the take's panel stays";
    EXPECT_EQ(e.status & S::PENDING, S::PENDING) << "the last take still waits for its answer";
    EXPECT_TRUE(reports.reports.empty()) << "an earlier record's answer was reported";
  }
  EXPECT_NE(ShellText("serialRouterShow 0").find("earlier records' answers passed over 3"), std::string::npos);
  Answer(2, 7, 0);
  Drain(5);
  EXPECT_EQ(device.lists.size(), indexes.size()) << "every list of the burst completed";
  EXPECT_EQ(int{Entry(4, 2).input}, 7);
  EXPECT_EQ(Entry(4, 2).status & (S::TAKE | S::PENDING | S::UNCONFIRM), S::TAKE);
  EXPECT_EQ(int{Entry(4, 2).cpid}, 3);
  EXPECT_TRUE(reports.reports.empty());
  Answer(2, 5, 0);
  EXPECT_EQ(int{Entry(4, 2).input}, 5) << "the router's own change after the burst";
  EXPECT_EQ(int{Entry(4, 2).cpid}, 0xFC00);
  ASSERT_EQ(reports.reports.size(), 1u);
}

// A standby that follows its partner's table holds the frame's table as the active board tells
// it: what its own router answers (its start-up report, read whenever its card came up) changes
// nothing there and is reported to nobody.
TEST_F(SerialDriverTest, AStandbyFollowingItsPartnerTakesNoAnswerIntoItsTable) {
  bsp::kx7000AbdicateControl();
  ASSERT_FALSE(bsp::kx7000IsActiveBoard());
  PartnerTable& partner = PartnerTable::Instance();
  partner.Begin();
  const std::uint32_t request = partner.NewRequest();
  RCData take;
  take.SetLevel(4), take.SetOutput(2), take.SetInput(7), take.SetStatus(S::TAKE), take.SetResponseCpid(3);
  partner.Keep(take);
  ASSERT_EQ(partner.End({request, 0}, *StatusFactory::GetLogicalStatus()), PartnerTable::Outcome::kTaken);
  ASSERT_TRUE(partner.Follows());
  ASSERT_EQ(int{Entry(4, 2).input}, 7);
  reports.reports.clear();
  Answer(2, 0, 0);
  EXPECT_EQ(int{Entry(4, 2).input}, 7) << "the router's answer moved the followed table";
  EXPECT_EQ(int{Entry(4, 2).cpid}, 3);
  EXPECT_TRUE(reports.reports.empty());
  EXPECT_NE(ShellText("serialRouterShow 0").find("answers passed over following the partner 1"), std::string::npos);
  PartnerTable::Forget();
}

TEST_F(SerialDriverTest, ASilentRouterHoldsTheListsBehindItsOwnForFifteenPeriods) {
  RCDataList* silent = List({{4, 1, 3}});
  const int first = silent->GetIndex();
  switcher->DoSwitch(*silent);
  RCDataList* bus = List({{0, 2, 5}});
  const int second = bus->GetIndex();
  switcher->DoSwitch(*bus);
  for (int frame = 0; frame < 14; ++frame) Frame();
  EXPECT_TRUE(device.lists.empty());
  for (int frame = 0; frame < 5; ++frame) Frame();
  EXPECT_EQ(device.lists, (std::vector<int>{first, second}));
  EXPECT_NE(Entry(4, 1).status & S::UNCONFIRM, 0) << "no reply confirmed it";
  EXPECT_EQ(Entry(4, 1).status & S::PENDING, 0);
}

// L4 speaks SW-P-08 ('P'), a protocol no port of the set carries (port 99).
class ProbelLevelTest : public RemoteDriverTest {
  std::string SetText() override { return Replaced(TwoRouterText(), "outputs=16 driver=X", "outputs=16 driver=P"); }
};

TEST_F(ProbelLevelTest, WithoutAPortTakesAreRecordedButNotSent) {
  EXPECT_EQ(serial->LevelPort(4), SerialRouterDriver::kNoPort);
  RCDataList* list = List({{4, 2, 9}});
  serial->DoSwitch(*list);
  EXPECT_TRUE(boundary.sent.empty());
  EXPECT_EQ(int{Entry(4, 2).input}, 9);
  EXPECT_NE(Entry(4, 2).status & S::PENDING, 0);
  EXPECT_NE(ShellText("serialRouterShow 1").find("invalid port: 99 for level: 4"), std::string::npos);
  list->Done(RCDataList::LIST_EXCEPTION);
}

TEST_F(ProbelLevelTest, AProtectReplyNeverMovesTheInput) {
  Set(4, 1, 3, S::TAKE);
  Answer(1, 7, 0x04);
  EXPECT_EQ(int{Entry(4, 1).input}, 3);
  EXPECT_NE(Entry(4, 1).status & S::PROT, 0);
  Answer(1, 7, 0x20);
  EXPECT_EQ(int{Entry(4, 1).input}, 3);
  Answer(1, 7, 0);
  EXPECT_EQ(int{Entry(4, 1).input}, 7) << "a plain reply does";
}

// L4 speaks the protocol of letter 'N' on port 0: takes, but never security.
class NoSecurityLevelTest : public RemoteDriverTest {
  std::string SetText() override {
    return Replaced(Replaced(TwoRouterText(), "outputs=16 driver=X", "outputs=16 driver=N"), "protocol=U",
                    "protocol=\\");
  }
};

TEST_F(NoSecurityLevelTest, SecurityIsNeverSent) {
  ASSERT_EQ(serial->LevelPort(4), 0);
  RCDataList* list = List({{4, 2, 9}});
  serial->DoSecurity(*list, RouterDriver::LOCK);
  EXPECT_TRUE(boundary.sent.empty());
  serial->DoSwitch(*list);
  EXPECT_EQ(boundary.sent.size(), 1u);
  list->Done(RCDataList::LIST_EXCEPTION);
}

}  // namespace
}  // namespace rc::test
