#include "RouterControl/protocols/panels/cellCp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/images/panels/boardPassword.h"
#include "RouterControl/config/webConfig.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/protocols/panels/webCp.h"
#include "RouterControl/routing/actors/deferredTake.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

// The storyboard's part: the actors filed, kept until the test ends.
std::vector<Actor*> filed;
std::uint32_t File(Actor* actor) {
  filed.push_back(actor);
  return 0;
}

// One switch of a filed list: level, input, output.
struct Switch {
  std::uint16_t level, input, output;
  bool operator==(const Switch&) const = default;
};
std::vector<Switch> FiledSwitches(const Actor* actor, std::uint16_t* cpid = nullptr) {
  const RCDataList& list = *static_cast<const LogicalSwitchActor*>(actor)->GetListPtr();
  if (cpid != nullptr)
    *cpid = list.cpid;
  std::vector<Switch> out;
  for (int i = 0; i < list.listCount; ++i) {
    out.push_back({list.rcData[i].GetLevel(), list.rcData[i].GetInput(), list.rcData[i].GetOutput()});
  }
  return out;
}

class PanelsTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    DeferredTake::SetScheduler(&File);
  }
  void TearDown() override {
    for (Actor* actor : filed) delete actor;
    filed.clear();
    DeferredTake::SetScheduler(nullptr);
    CellCp::Forget();
    WebCp::Reset();
    WebConfig::Reset();
    cellTakeTicks = 600;
    RoutingTest::TearDown();
  }
  void SetStatus(std::uint16_t output, std::uint16_t input) {
    RCData entry;
    entry.SetLevel(0);
    entry.SetOutput(output);
    entry.SetInput(input);
    StatusFactory::GetLogicalStatus()->SetLogicalOutputStatus(entry);
  }
  // Runs a cell take in a task of its own; `done` is set with its result.
  void TakeInTask(std::uint16_t input, std::uint16_t output) {
    rtos::taskSpawn("tCellTake", 100, 0, 0, [this, input, output] {
      result_ = CellCp::Instance().Take(input, output);
      done_ = true;
    });
    rtos::VirtualClock::settle();
  }
  static std::string Password(int panel) {
    return std::string(BoardPassword::kWebPanelFactoryLetters) + "0" + std::to_string(panel);
  }

  std::atomic<bool> done_{false};
  std::atomic<int> result_{-2};
};

TEST_F(PanelsTest, ACellTakeWaitsForTheNextNotificationOnly) {
  StartTwoRouter();
  CellCp& cell = CellCp::Instance();
  cellTakeTicks = 1'000'000;
  TakeInTask(7, 3);
  ASSERT_EQ(filed.size(), 1u);
  std::uint16_t cpid = 0;
  EXPECT_EQ(FiledSwitches(filed[0], &cpid), (std::vector<Switch>{{0, 7, 3}})) << "the web level, L0";
  EXPECT_EQ(cpid, CellCp::kPanelId);
  EXPECT_FALSE(done_);
  cell.Action();  // the take's own notification
  rtos::VirtualClock::settle();
  EXPECT_TRUE(done_);
  EXPECT_EQ(result_, 0);
  // Two changes while nobody waits: the next take returns at once.
  cell.Action();
  cell.Action();
  EXPECT_EQ(cell.Take(1, 2), 0);
  SetStatus(3, 7);
  EXPECT_EQ(cell.Status(3), 7);
}

TEST_F(PanelsTest, ACellTakeWithoutNotificationEndsItsWaitAtTheBound) {
  StartTwoRouter();
  cellTakeTicks = 30;
  TakeInTask(7, 3);
  EXPECT_FALSE(done_);
  rtos::VirtualClock::advance(31);
  rtos::VirtualClock::settle();
  EXPECT_TRUE(done_);
  EXPECT_EQ(result_, 0) << "the take stays scheduled";
  EXPECT_EQ(filed.size(), 1u);
}

// A cell take's list is watched before the take is filed, so that a take carried out and back
// before the panel's task runs again still ends its wait; a refused take leaves no watch.
RCDataList* fileWatchedList = nullptr;
int fileWatchedAgain = 0;
std::uint32_t FileWatchingAgain(Actor* actor, std::uint32_t answer) {
  fileWatchedList = static_cast<LogicalSwitchActor*>(actor)->GetListPtr();
  fileWatchedAgain = CellCp::Instance().WatchList(*fileWatchedList);
  if (fileWatchedAgain == 0)
    (void)CellCp::Instance().RemoveFromWatch(*fileWatchedList);
  return answer == 0 ? File(actor) : answer;
}

TEST_F(PanelsTest, ACellTakesListIsWatchedBeforeTheTakeIsFiledAndARefusedOneLeavesNoWatch) {
  StartTwoRouter();
  cellTakeTicks = 30;
  DeferredTake::SetScheduler([](Actor* actor) { return FileWatchingAgain(actor, 0); });
  TakeInTask(7, 3);
  EXPECT_EQ(fileWatchedAgain, -1) << "the list was watched already when the take was filed";
  rtos::VirtualClock::advance(31);
  rtos::VirtualClock::settle();
  ASSERT_TRUE(done_);
  EXPECT_EQ(CellCp::Instance().RemoveFromWatch(*fileWatchedList), 0);

  DeferredTake::SetScheduler([](Actor* actor) { return FileWatchingAgain(actor, Schedule::ACTOR_REJECTED); });
  EXPECT_EQ(CellCp::Instance().Take(7, 4), -1);
  EXPECT_EQ(CellCp::Instance().WatchList(*fileWatchedList), 0) << "a refused take's list is not left watched";
  EXPECT_EQ(CellCp::Instance().RemoveFromWatch(*fileWatchedList), 0);
}

TEST_F(PanelsTest, CellAndWebCallsOutsideTheWebConfigurationAreRefused) {
  StartTwoRouter();
  CellCp& cell = CellCp::Instance();
  EXPECT_EQ(cell.Take(22, 0), -1);  // 22 inputs: 0 to 21
  EXPECT_EQ(cell.LastError(), "Input outside the web configuration");
  EXPECT_EQ(cell.Take(0, 20), -1);
  EXPECT_EQ(cell.Status(0xFFFF), -1);
  EXPECT_TRUE(filed.empty());

  WebCp& web = WebCp::Instance();
  const char* a = "198.51.100.7";
  EXPECT_EQ(web.SetTake(a, 0, 1, 1), -1) << "no slot for the address";
  ASSERT_EQ(web.Login("CP01", Password(1).c_str(), a), 0);
  struct Case {
    int take, input, output;
  };
  for (const Case& c : {Case{8, 1, 1}, Case{-1, 1, 1}, Case{0, 22, 1}, Case{0, 1, 20}, Case{0, -1, 1}}) {
    EXPECT_EQ(web.SetTake(a, c.take, c.input, c.output), -1) << c.take << " " << c.input << " " << c.output;
  }
  EXPECT_EQ(web.SetTakeCount(a, 9), -1);
  EXPECT_EQ(web.SetDisplayOutput(a, 8, 0), -1);
  EXPECT_EQ(web.SetDisplayOutput(a, 0, 20), -1);
}

// Before the system engages the storyboard refuses every actor: the caller is told so, on a
// console line of its own, and nothing stays filed.
std::uint32_t Refuse(Actor*) {
  return Schedule::ACTOR_REJECTED;
}
TEST_F(PanelsTest, TakesBeforeTheBoardEngagesAreRefusedSayingSo) {
  StartTwoRouter();
  ASSERT_EQ(Storyboard::Current(), nullptr) << "no storyboard has engaged here";
  DeferredTake::SetScheduler(&Refuse);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(CellCp::Instance().Take(1, 2), -1);
  const std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(CellCp::Instance().LastError(), "the board has not engaged yet");
  EXPECT_NE(console.find("CellCp: the board has not engaged yet\n"), std::string::npos) << console;
  EXPECT_EQ(console.back(), '\n') << console;

  WebCp& web = WebCp::Instance();
  const char* a = "198.51.100.7";
  ASSERT_EQ(web.Login("CP01", Password(1).c_str(), a), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(web.Switch(a), -1);
  const std::string webConsole = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(webConsole.find("WebCp: the board has not engaged yet\n"), std::string::npos) << webConsole;
  EXPECT_TRUE(filed.empty());
}

// A board that is not the active board of its frame switches nothing: the cell and web
// panels' takes are refused saying why, and nothing is filed.
TEST_F(PanelsTest, TakesOnTheStandbyAreRefusedSayingSo) {
  StartTwoRouter();
  WebCp& web = WebCp::Instance();
  const char* a = "198.51.100.7";
  ASSERT_EQ(web.Login("CP01", Password(1).c_str(), a), 0);
  bsp::kx7000Reboot();  // gives the frame up, as a board's stop does
  ASSERT_FALSE(bsp::kx7000IsActiveBoard());
  const char* why = "This board is the standby of its frame: it switches nothing";
  EXPECT_EQ(CellCp::Instance().Take(1, 2), -1);
  EXPECT_EQ(CellCp::Instance().LastError(), why);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(web.Switch(a), -1);
  const std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(console.find(std::string("WebCp: ") + why), std::string::npos) << console;
  EXPECT_TRUE(filed.empty());
}

TEST_F(PanelsTest, WebTakesSwitchTheWebLevelUnderTheSlotsPanel) {
  StartTwoRouter();
  WebCp& web = WebCp::Instance();
  const char* a = "198.51.100.7";
  ASSERT_EQ(web.Login("CP02", Password(2).c_str(), a), 0);
  EXPECT_EQ(web.Switch(a), 0) << "a take count of 0 schedules an empty list";
  ASSERT_EQ(filed.size(), 1u);
  EXPECT_TRUE(FiledSwitches(filed[0]).empty());
  ASSERT_EQ(web.SetTake(a, 0, 5, 2), 0);
  ASSERT_EQ(web.SetTake(a, 1, 6, 4), 0);
  ASSERT_EQ(web.SetTakeCount(a, 2), 0);
  EXPECT_EQ(web.Switch(a), 0);
  ASSERT_EQ(filed.size(), 2u);
  std::uint16_t cpid = 0;
  EXPECT_EQ(FiledSwitches(filed[1], &cpid), (std::vector<Switch>{{0, 5, 2}, {0, 6, 4}}));
  EXPECT_EQ(cpid, 102);

  // Displays follow the status only once the slot was fetched.
  EXPECT_EQ(web.ChangeOutput(a), -1);
  ASSERT_TRUE(web.GetWebCpSt(a));
  SetStatus(2, 5);
  EXPECT_EQ(web.ChangeOutput(a), 0);
  EXPECT_EQ(web.ChangeOutput(a), -1) << "nothing changed since";
  const auto slot = web.GetThisCp(a);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->displays[2].input, 5);
  EXPECT_STREQ(slot->displays[2].inputName, "IN5     ");
  ASSERT_EQ(web.SetDisplayOutput(a, 2, 9), 0);
  EXPECT_EQ(web.GetThisCp(a)->displays[2].output, 9);
  web.Logoff(a);
  EXPECT_EQ(web.Switch(a), -1);
}

TEST_F(PanelsTest, ASetWithoutAWebLevelRefusesLoginsAndCellCalls) {
  std::string text = test::TwoRouterText();
  // Every level moves to the peer board: this board has no web level.
  for (std::size_t at; (at = text.find(" board=1 physical=")) != std::string::npos;) {
    text.replace(at, 18, " board=2 physical=");
  }
  RestoreSet(text);
  ASSERT_EQ(StatusFactory::GetStatus()->Initialize(), 0);
  EXPECT_EQ(WebCp::Instance().Login("CP01", Password(1).c_str(), "198.51.100.7"), -1);
  EXPECT_STREQ(WebCp::Instance().LastLoginError(), "No web level in the configuration");
  EXPECT_EQ(CellCp::Instance().Take(1, 1), -1);
  EXPECT_EQ(CellCp::Instance().Status(1), -1);
  EXPECT_EQ(CellCp::Instance().LastError(), "No web level in the configuration");
  EXPECT_TRUE(filed.empty());
}

}  // namespace
}  // namespace rc
