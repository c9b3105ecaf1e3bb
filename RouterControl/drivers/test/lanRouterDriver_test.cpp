// The LAN router driver on the two-router set (L5 a LAN level of letter 'e') with a LAN control
// task that records what it is handed: takes, security, the routers' status reports, polls
// and the re-sending of path takes.

#include "RouterControl/drivers/lanRouterDriver.h"

#include <gtest/gtest.h>

#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/test/remoteDriverFixture.h"

namespace rc::test {
namespace {

using LanDriverTest = RemoteDriverTest;
using S = Status;
using Int = LanRouterDriverInt;

Int::StatusList StatusOf(std::uint16_t level, std::uint16_t output, std::uint16_t input, std::uint16_t flags) {
  Int::StatusList list;
  list.count = 1;
  list.element[0] = {0, level, input, output, flags};
  return list;
}

TEST_F(LanDriverTest, TheLevelIsBoundToItsControlAndWatched) {
  EXPECT_EQ(lan->LevelControl(5), &lanControl);
  EXPECT_EQ(lan->LevelControl(4), nullptr);
  ASSERT_EQ(lanControl.watched.size(), 1u);
  EXPECT_EQ(lanControl.watched[0].level, 5);
  EXPECT_EQ(lanControl.watched[0].output, 0xFFFF);
}

TEST_F(LanDriverTest, SecurityModesBecomeTheirTypes) {
  const struct {
    RouterDriver::DriverSwitchModes mode;
    int sent;
    std::uint32_t type;
  } cases[] = {{RouterDriver::LOCK, 1, 0},
               {RouterDriver::UNLOCK, 1, 1},
               {RouterDriver::PROTECT, 1, 2},
               {RouterDriver::UNPROTECT, 1, 3},
               {RouterDriver::MODE_2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    lanControl.security.clear();
    RCDataList* list = RouterControlBase::GetSecurityList();
    list->listCount = 1;
    RCData& e = list->rcData[0];
    e.SetLevel(5), e.SetOutput(6), e.SetPhysicalLevel(5), e.SetPhysicalOutput(6);
    lan->DoSecurity(*list, c.mode);
    ASSERT_EQ(static_cast<int>(lanControl.security.size()), c.sent);
    if (c.sent > 0) {
      EXPECT_EQ(lanControl.security[0].type, c.type);
      EXPECT_EQ(lanControl.security[0].physicalOutput, 6);
    }
    list->Done(RCDataList::LIST_EXCEPTION);
  }
}

struct StatusCase {
  const char* name;
  std::int16_t input;
  std::uint16_t status, cpid;
  std::uint16_t reportedInput, flags;
  bool confirmAll;
  std::int16_t inputAfter;
  std::uint16_t statusAfter;  // without the change mark
  std::uint16_t cpidAfter;
  int reports;
};

const StatusCase kStatus[] = {
    {"new input on a confirmed take", 3, S::TAKE, 3, 7, 0, false, 7, S::TAKE, 0xFC00, 1},
    {"unconfirmed, no take", 0, 0, 3, 7, 0x80, false, 0, 0, 3, 0},
    {"a pending take confirmed", 3, S::TAKE | S::PENDING | S::UNCONFIRM, 3, 3, 0, false, 3, S::TAKE, 3, 1},
    {"confirmed take reported unconfirmed", 3, S::TAKE, 3, 3, 0x80, false, 3, S::TAKE | S::UNCONFIRM, 3, 1},
    {"confirm-all clears the mark", 3, S::TAKE | S::UNCONFIRM, 3, 3, 0x80, true, 3, S::TAKE, 3, 1},
    {"the router protects", 3, S::TAKE, 3, 3, 0x04, false, 3, S::TAKE | S::PROT, 0xFC00, 1},
    {"the router locks", 3, S::TAKE, 3, 3, 0x02, false, 3, S::TAKE | S::LOCK, 0xFC00, 1},
    {"the router holds no lock", 3, S::TAKE | S::LOCK, 3, 3, 0, false, 3, S::TAKE, 3, 1},
};

TEST_F(LanDriverTest, StatusReportsChangeTheTableAsTheRouterSays) {
  std::uint16_t output = 0;
  for (const StatusCase& c : kStatus) {
    SCOPED_TRACE(c.name);
    Set(5, output, c.input, c.status, c.cpid);
    c.confirmAll ? lan->SetConfirmAll() : lan->ResetConfirmAll();
    reports.reports.clear();
    lan->UpdateStatus(StatusOf(5, output, c.reportedInput, c.flags));
    const S::PhysicalStatusStruct& e = Entry(5, output);
    EXPECT_EQ(int{e.input}, c.inputAfter);
    EXPECT_EQ(e.status & ~S::CHANGED, c.statusAfter);
    EXPECT_EQ(int{e.cpid}, c.cpidAfter);
    ASSERT_EQ(static_cast<int>(reports.reports.size()), c.reports);
    if (c.reports > 0) {
      EXPECT_EQ(reports.reports[0].cpid, c.cpidAfter) << "the report names the table's panel";
    }
    ++output;
  }
  lan->ResetConfirmAll();
}

TEST_F(LanDriverTest, StatusOutsideTheBoardChangesNothingAndIsCounted) {
  Int::StatusList list = StatusOf(999, 9000, 1, 0);
  list.count = 2;
  list.element[1] = {0, 5, 1, 9000, 0};
  lan->UpdateStatus(list);
  EXPECT_EQ(lan->StatusRefused(), 2u);
  EXPECT_TRUE(reports.reports.empty());
  EXPECT_NE(ShellText("lanRouterShow").find("status refused     2"), std::string::npos);
}

TEST_F(LanDriverTest, AnUnansweredRouterMarksItsConfirmedTakesUnconfirmed) {
  Set(5, 1, 3, S::TAKE);
  Set(5, 2, 4, S::TAKE, 6);
  Set(5, 3, 5, S::TAKE | S::UNCONFIRM);
  lan->ResetConfirmStatus(5);
  for (std::uint16_t output : {1, 2}) EXPECT_NE(Entry(5, output).status & S::UNCONFIRM, 0) << output;
  ASSERT_EQ(reports.reports.size(), 2u);
  // The confirmation lost is news of the panel's take, under that panel.
  EXPECT_EQ(reports.reports[0].cpid, 3);
  EXPECT_EQ(reports.reports[1].cpid, 6);
  EXPECT_TRUE(reports.reports[0].first);
  EXPECT_FALSE(reports.reports[1].first);
  EXPECT_EQ(reports.closes, 1);
}

TEST_F(LanDriverTest, ConfirmAllCommandAnswersInWords) {
  EXPECT_NE(ShellText("lanRouterConfirmAll 1").find("Confirm All is on for Lan Routers"), std::string::npos);
  EXPECT_TRUE(lan->ConfirmAll());
  EXPECT_NE(ShellText("lanRouterConfirmAll 0").find("Confirm All is off for Lan Routers"), std::string::npos);
  EXPECT_FALSE(lan->ConfirmAll());
}

TEST_F(LanDriverTest, APendingListWaitsOnePeriodMoreEachFrameUntilTheBusDriverReleasesIt) {
  RCDataList* list = List({{5, 1, 3}});
  const int index = list->GetIndex();
  switcher->DoSwitch(*list);
  ASSERT_EQ(lanControl.takes.size(), 1u);
  EXPECT_EQ(lanControl.takes[0].physicalInput, 3);
  for (int frame = 1; frame <= 10; ++frame) {
    Frame();
    EXPECT_EQ(list->lanWaitCount, frame);
  }
  EXPECT_TRUE(device.lists.empty());
  for (int frame = 0; frame < 8; ++frame) Frame();
  EXPECT_EQ(device.lists, std::vector<int>{index});
}

TEST_F(LanDriverTest, ARouterReportAnswersTheWaitingList) {
  RCDataList* list = List({{5, 1, 3}});
  const int index = list->GetIndex();
  switcher->DoSwitch(*list);
  Frame();
  lan->UpdateStatus(StatusOf(5, 1, 3, 0));
  Drain(4);
  EXPECT_EQ(device.lists, std::vector<int>{index});
  EXPECT_EQ(Entry(5, 1).status & (S::TAKE | S::PENDING | S::UNCONFIRM), S::TAKE);
}

// A burst of takes of OUT2 of L5: the router's reports of the earlier takes, which name the
// inputs OUT2 passed through, come after the last take is in the table. They leave the table's
// last take, its panel and its wait for its own answer, and are reported to nobody; the last
// take's answer confirms it, and a change of the router's own after the burst is read as before.
TEST_F(LanDriverTest, TheAnswersToABurstsEarlierTakesLeaveTheLastTakeInTheTable) {
  const std::uint16_t inputs[] = {9, 5, 9, 7};
  std::vector<int> indexes;
  for (const std::uint16_t input : inputs) {
    RCDataList* list = List({{5, 2, input}});
    indexes.push_back(list->GetIndex());
    switcher->DoSwitch(*list);
  }
  ASSERT_EQ(int{Entry(5, 2).input}, 7);
  reports.reports.clear();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    lan->UpdateStatus(StatusOf(5, 2, inputs[i], 0));
    const S::PhysicalStatusStruct& e = Entry(5, 2);
    EXPECT_EQ(int{e.input}, 7) << "an earlier take's answer moved the table";
    EXPECT_EQ(int{e.cpid}, 3) << "the take's panel stays";
    EXPECT_EQ(e.status & S::PENDING, S::PENDING) << "the last take still waits for its answer";
    EXPECT_TRUE(reports.reports.empty()) << "an earlier take's answer was reported";
  }
  EXPECT_NE(ShellText("lanRouterShow").find("earlier takes' answers passed over 3"), std::string::npos);
  lan->UpdateStatus(StatusOf(5, 2, 7, 0));
  Drain(5);
  EXPECT_EQ(device.lists.size(), indexes.size()) << "every list of the burst completed";
  EXPECT_EQ(Entry(5, 2).status & (S::TAKE | S::PENDING | S::UNCONFIRM), S::TAKE);
  EXPECT_EQ(int{Entry(5, 2).cpid}, 3);
  lan->UpdateStatus(StatusOf(5, 2, 5, 0));
  EXPECT_EQ(int{Entry(5, 2).input}, 5) << "the router's own change after the burst";
  EXPECT_EQ(int{Entry(5, 2).cpid}, 0xFC00);
  EXPECT_EQ(reports.reports.size(), 2u) << "the last take's confirmation and the router's change";
}

// L5 with 64 outputs is the source level of tie-line group 2.
class LanPathTest : public RemoteDriverTest {
  std::string SetText() override {
    return Replaced(Replaced(TwoRouterText(), "physical=5 inputs=16 outputs=16", "physical=5 inputs=16 outputs=64"),
                    "logical-output=18 from=6 to=2", "logical-output=18 from=5 to=2");
  }
};

TEST_F(LanPathTest, PathTakesAreResentAtMost32ACallAndResume) {
  for (std::uint16_t output = 0; output < 64; ++output) Set(5, output, 1, S::TAKE | S::PATH);
  EXPECT_TRUE(lan->RefreshPaths());
  ASSERT_EQ(lanControl.takes.size(), 32u);
  EXPECT_EQ(lanControl.takes[31].physicalOutput, 31);
  EXPECT_TRUE(lan->RefreshPaths());
  ASSERT_EQ(lanControl.takes.size(), 64u);
  EXPECT_EQ(lanControl.takes[32].physicalOutput, 32);
  EXPECT_EQ(lan->RefreshTakesSent(), 64u);
}

TEST_F(LanPathTest, AfterATakeThePathRefreshComesFiveRouterPollsLater) {
  Set(5, 7, 1, S::TAKE | S::PATH);
  RCDataList* list = List({{5, 2, 3}});
  lan->DoSwitch(*list);
  list->Done(RCDataList::LIST_EXCEPTION);
  const std::size_t takes = lanControl.takes.size();
  for (int call = 0; call < 5 * 21; ++call) lan->DoRefresh();
  // Five polls taken in turn by the set's LAN levels L5, L8, L9 and L10: L5's control has two.
  EXPECT_EQ(lanControl.polls, 2);
  EXPECT_EQ(lanControl.takes.size(), takes) << "no path refresh yet";
  lan->DoRefresh();
  ASSERT_GT(lanControl.takes.size(), takes);
  for (std::size_t i = takes; i < lanControl.takes.size(); ++i) EXPECT_EQ(lanControl.takes[i].physicalOutput, 7);
}

}  // namespace
}  // namespace rc::test
