// The legacy link task on board 1 of the two-router set in virtual time: received datagrams
// are checked and dispatched, requests become actors and are answered once they have run,
// this board's switches and locks leave for the other boards, and the send queue spreads its
// messages over its periods. Every test ends with all lists home.

#include "RouterControl/drivers/legacy/legacyTask.h"
#include "RouterControl/drivers/legacy/partnerTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cstring>
#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/testing/boardZone.h"
#include "RouterControl/drivers/legacy/test/pairFrame.h"
#include "RouterControl/drivers/test/busFixture.h"
#include "RouterControl/host/clock/boardClock.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/actors/securityActor.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/resolvers/tieLineResolver.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/outboundHold.h"

#include "formats/lanAddress.h"
#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"
#include "formats/test/legacyMessageFixtures.h"

namespace rc {
namespace {

using namespace formats::legacy;
namespace fx = formats::fixtures;
namespace lg = formats::legacy;
using Message = LegacyServer::LegacyServerMessage;

std::vector<Actor*> taskFiled;
std::uint32_t TaskFile(Actor* actor) {
  taskFiled.push_back(actor);
  return 0;
}
std::vector<Message> taskWire;
int restarts = 0;

class LegacyTaskTest : public test::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    taskFiled.clear();
    taskWire.clear();
    restarts = 0;
    LegacyTask::SetScheduler(&TaskFile);
    LegacyTask::SetRestartHook([] { ++restarts; });
    LegacyServer::SetSendHook([](const Message& m) {
      taskWire.push_back(m);
      return 0;
    });
    server = LegacyServer::Instance();
    while (server->QueueCount() > 0) server->SingleEventWork();
    task = new LegacyTask;  // a task is never destroyed: its thread lives on
    task->Configure();
    LegacyTask::CommandsAdd();
  }
  void TearDown() override {
    RunFiled();
    Drain();
    LegacyTask::Forget();
    while (server->QueueCount() > 0) server->SingleEventWork();
    LegacyServer::SetSendHook(nullptr);
    LegacyTask::SetScheduler(nullptr);
    LegacyTask::SetRestartHook(nullptr);
    test::ExpectAllListsHome();
    BusTest::TearDown();
  }
  // The storyboard's part: every filed actor runs and is destroyed; then the frames that
  // bring the lists home and their answers out.
  void RunFiled() {
    for (Actor* actor : taskFiled) {
      actor->QualifyAction();
      actor->Action();
      delete actor;
    }
    taskFiled.clear();
    Drain();
  }
  void Receive(const std::vector<std::uint8_t>& datagram) { task->HandleDatagram(datagram, 0x0100007F); }
  static std::vector<std::uint8_t> WithDestination(std::vector<std::uint8_t> d, std::uint16_t destination) {
    d[8] = static_cast<std::uint8_t>(destination >> 8), d[9] = static_cast<std::uint8_t>(destination);
    return d;
  }
  static std::vector<std::uint8_t> WithSource(std::vector<std::uint8_t> d, std::uint16_t source) {
    d[6] = static_cast<std::uint8_t>(source >> 8), d[7] = static_cast<std::uint8_t>(source);
    return d;
  }
  // A PC's logical switch request of the given (level, input, output) entries for panel 5.
  static std::vector<std::uint8_t> PcTakes(const std::vector<std::array<std::uint16_t, 3>>& takes) {
    std::vector<std::uint8_t> d(10 + switchBodyLength(takes.size()));
    formats::LanEnvelope{static_cast<std::uint16_t>(d.size() - 10), 13, 25, 0x8051, 0x8020}.encode(
        std::span(d).first<10>());
    BodyHeader{0, kKindSwitch, kSubLogical, 0, static_cast<std::uint16_t>(takes.size())}.encode(&d[10]);
    for (std::size_t i = 0; i < takes.size(); ++i)
      lg::SwitchEntry{0, 1, takes[i][0], takes[i][1], takes[i][2], 5, 0}.encode(&d[18 + 14 * i]);
    return d;
  }
  static std::vector<lg::SwitchEntry> SwitchEntries(const Message& m) {
    std::vector<lg::SwitchEntry> entries;
    for (int i = 0; i < formats::readBigEndian16(m.body + 6); ++i)
      entries.push_back(lg::SwitchEntry::decode(m.body + kHeaderSize + i * kSwitchEntrySize));
    return entries;
  }

  // Has the task's observer watch every list of the pool; how many it could (those nobody
  // watched). UnwatchEveryList ends those watches.
  std::uint32_t WatchEveryList() {
    SwitchListStore* store = RouterControlBase::GetSwitchListStore();
    std::uint32_t watched = 0;
    for (std::uint32_t i = 0; i < SwitchListQueue::kSlots; ++i)
      watched += task->Observer().WatchList(*store->GetOriginalList(i)) == 0 ? 1 : 0;
    return watched;
  }
  void UnwatchEveryList() {
    SwitchListStore* store = RouterControlBase::GetSwitchListStore();
    for (std::uint32_t i = 0; i < SwitchListQueue::kSlots; ++i)
      (void)task->Observer().RemoveFromWatch(*store->GetOriginalList(i));
  }

  LegacyServer* server = nullptr;
  LegacyTask* task = nullptr;
};

TEST_F(LegacyTaskTest, APcTakeIsSwitchedAndAnsweredToTheReplyGroup) {
  Receive(fx::pcTakeRequest());
  ASSERT_EQ(taskFiled.size(), 1u);
  RCDataList* list = static_cast<LogicalSwitchActor*>(taskFiled[0])->GetListPtr();
  ASSERT_EQ(list->listCount, 1);
  EXPECT_EQ(list->rcData[0].GetInput(), 7);
  EXPECT_EQ(list->rcData[0].GetOutput(), 3);
  EXPECT_EQ(list->rcData[0].GetStatus(), 0x0001) << "mode code 1 is a plain take";
  EXPECT_EQ(task->SwitchListsOutstanding(), 1);
  RunFiled();
  EXPECT_EQ(Matrix().Input(0, 3), 7);
  ASSERT_EQ(taskWire.size(), 1u);
  EXPECT_EQ(taskWire[0].code1, 25);
  EXPECT_EQ(taskWire[0].code2, 13);
  EXPECT_EQ(taskWire[0].destination, formats::kGroupRouterReplies);
  EXPECT_EQ(formats::groupAddressToIp(taskWire[0].destination), 0xE1000051u) << "225.0.0.81";
  EXPECT_EQ(taskWire[0].body[0], kResponseFlag);
  // The take and the level that follows level 0.
  const auto entries = SwitchEntries(taskWire[0]);
  EXPECT_EQ(taskWire[0].length, switchBodyLength(entries.size()));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (lg::SwitchEntry{0, 1, 0, 7, 3, 5, 0}));
  EXPECT_EQ(entries[1].level, 1);
  EXPECT_EQ(task->SwitchListsOutstanding(), 0);
  EXPECT_EQ(task->Count().switchRequestsReceived, 1u);
  EXPECT_EQ(task->Count().switchRequestsScheduled, 1u);
  EXPECT_EQ(task->Count().switchResponsesSent, 1u);
}

TEST_F(LegacyTaskTest, OtherBoardsEntriesAreLeftOutOfTheListAndTheResponse) {
  Receive(PcTakes({{3, 1, 1}, {2, 1, 2}, {3, 2, 4}}));  // level 2 belongs to board 2
  ASSERT_EQ(taskFiled.size(), 1u);
  EXPECT_EQ(static_cast<LogicalSwitchActor*>(taskFiled[0])->GetListPtr()->listCount, 2);
  RunFiled();
  ASSERT_EQ(taskWire.size(), 1u);
  EXPECT_EQ(taskWire[0].length, switchBodyLength(2));
  const auto entries = SwitchEntries(taskWire[0]);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].output, 4);
}

TEST_F(LegacyTaskTest, RequestsFromThisBoardItselfAreIgnoredButItsLocksAreNot) {
  Receive(WithSource(fx::pcTakeRequest(), 1));
  EXPECT_TRUE(taskFiled.empty());
  EXPECT_EQ(task->Count().switchRequestsReceived, 0u);
  Receive(WithSource(fx::pcLockRequest(), 1));
  EXPECT_EQ(task->Count().securityRequestsReceived, 1u);
  ASSERT_EQ(taskFiled.size(), 1u);
  RunFiled();
  ASSERT_EQ(taskWire.size(), 1u);
  EXPECT_EQ(taskWire[0].code1, kCodeLock);
  EXPECT_EQ(taskWire[0].destination, 1);
  EXPECT_EQ(LockEntry::decode(taskWire[0].body + kHeaderSize).action, 1);
  EXPECT_EQ(task->SecurityListsOutstanding(), 0);
}

TEST_F(LegacyTaskTest, ALockRequestWithAnUnknownActionDoesNothing) {
  auto request = fx::pcLockRequest();
  request[21] = 7;
  Receive(request);
  EXPECT_TRUE(taskFiled.empty());
  EXPECT_EQ(task->SecurityListsOutstanding(), 0);
  EXPECT_TRUE(taskWire.empty());
}

// A lock request acts for its entries' panel, whether or not the set's panel table lists it, as
// a take from that panel does: the lock and the unlock that follows are both answered E_OK to
// that panel. A password word past one byte counts by its low byte, as a take's does. A cut body
// is dropped unanswered and locks nothing.
TEST_F(LegacyTaskTest, LocksAndUnlocksActForTheirPanelAsTakesDo) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> datagram;
    bool answered;
    std::uint16_t panel;
  };
  auto with = [](std::vector<std::uint8_t> d, std::size_t at, std::uint16_t word) {
    d[at] = static_cast<std::uint8_t>(word >> 8), d[at + 1] = static_cast<std::uint8_t>(word);
    return d;
  };
  const auto request = fx::pcLockRequest();
  const std::uint16_t ownPanel = static_cast<std::uint16_t>(request[26] << 8 | request[27]);  // its panel word
  const Case cases[] = {
      {"a count of two over one entry", with(request, 16, 2), false, 0},
      {"panel 200, not in the set", with(request, 26, 200), true, 200},
      {"password word 0x015A", with(request, 28, 0x015A), true, ownPanel},
      {"the request as it stands", request, true, ownPanel},
  };
  const auto locked = [] { return (StatusFactory::GetStatus()->GetStatus(0, 3)->status & Status::LOCK) != 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    taskWire.clear();
    Receive(c.datagram);
    RunFiled();
    EXPECT_EQ(locked(), c.answered);
    ASSERT_EQ(taskWire.size(), c.answered ? 1u : 0u);
    if (!c.answered)
      continue;
    const LockEntry answer = LockEntry::decode(taskWire[0].body + kHeaderSize);
    EXPECT_EQ(answer.response, E_OK);
    EXPECT_EQ(answer.panel, c.panel) << "answered to the panel that asked";
    taskWire.clear();
    Receive(with(c.datagram, 20, 2));  // the same entry's unlock
    RunFiled();
    EXPECT_FALSE(locked()) << "unlocked by the panel that locked it";
    ASSERT_EQ(taskWire.size(), 1u);
    EXPECT_EQ(LockEntry::decode(taskWire[0].body + kHeaderSize).response, E_OK);
  }
  EXPECT_EQ(task->SecurityListsOutstanding(), 0);
}

TEST_F(LegacyTaskTest, DispatchByDestinationKindAndSubKind) {
  struct Case {
    std::vector<std::uint8_t> datagram;
    ShownCount LegacyTask::Counters::*counter;
  };
  auto kindOf = [](std::vector<std::uint8_t> d, std::uint8_t kind, std::uint8_t sub) {
    d[12] = kind, d[13] = sub;
    return d;
  };
  auto response = fx::pcTakeRequest();  // a switch response addressed to this board
  response[10] = kResponseFlag;
  const Case cases[] = {
      {kindOf(fx::physicalStatusRequest(), '2', 2), &LegacyTask::Counters::unknownDropped},
      {fx::optoMainB(), &LegacyTask::Counters::activeSBroadcasts},
      {fx::initStatusEndOfBoard2(), &LegacyTask::Counters::initStatusEnds},
      {fx::statusUpdateOfBoard2(), &LegacyTask::Counters::statusBroadcasts},
      {WithDestination(response, 1), &LegacyTask::Counters::switchResponsesReceived},
      {kindOf(fx::statusUpdateOfBoard2(), 'x', 1), &LegacyTask::Counters::unknownDropped},
      {kindOf(WithDestination(fx::pcTakeRequest(), 0x8006), '1', 1), &LegacyTask::Counters::unknownDropped},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::uint32_t before = task->Count().*cases[i].counter;
    Receive(cases[i].datagram);
    EXPECT_EQ(task->Count().*cases[i].counter, before + 1) << "case " << i;
  }
  const std::uint32_t debugCount = lanDebugCount;
  const LegacyTask::Counters before = task->Count();
  Receive(WithDestination(fx::pcTakeRequest(), formats::kGroupRouterReplies));
  EXPECT_EQ(lanDebugCount, debugCount + 1) << "the reply group's traffic ends here";
  EXPECT_EQ(std::memcmp(&before, &task->Count(), sizeof before), 0);
  EXPECT_TRUE(taskFiled.empty());
  EXPECT_TRUE(taskWire.empty());
}

TEST_F(LegacyTaskTest, BadDatagramsAreDroppedAndCountedWithNothingApplied) {
  auto withCount = [](std::vector<std::uint8_t> d, std::uint16_t n) {
    d[16] = static_cast<std::uint8_t>(n >> 8), d[17] = static_cast<std::uint8_t>(n);
    return d;
  };
  auto withLength = [](std::vector<std::uint8_t> d, std::uint16_t n) {
    d[0] = static_cast<std::uint8_t>(n >> 8), d[1] = static_cast<std::uint8_t>(n);
    return d;
  };
  std::vector<std::uint8_t> pc260 = fx::pcTakeRequest();
  pc260.resize(270, 0xFF);
  pc260 = withLength(pc260, 260);
  const auto take = fx::pcTakeRequest();
  struct Case {
    std::vector<std::uint8_t> datagram;
    ShownCount LegacyTask::Counters::*counter;
  };
  const Case cases[] = {
      {std::vector<std::uint8_t>(take.begin(), take.begin() + 12), &LegacyTask::Counters::shortDropped},
      // Cut short: the envelope may announce more than arrived, but not the entry it counts.
      {std::vector<std::uint8_t>(take.begin(), take.begin() + 20), &LegacyTask::Counters::countDropped},
      {withLength(take, 0), &LegacyTask::Counters::lengthDropped},
      {withLength(take, 5), &LegacyTask::Counters::lengthDropped},
      {withCount(take, 2), &LegacyTask::Counters::countDropped},
      {withCount(pc260, 19), &LegacyTask::Counters::countDropped},
      {withCount(fx::pcLockRequest(), 22), &LegacyTask::Counters::countDropped},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::uint32_t before = task->Count().*cases[i].counter;
    Receive(cases[i].datagram);
    EXPECT_EQ(task->Count().*cases[i].counter, before + 1) << "case " << i;
  }
  EXPECT_TRUE(taskFiled.empty());
  EXPECT_EQ(task->Count().switchRequestsReceived, 0u);
  EXPECT_EQ(task->Count().securityRequestsReceived, 0u);
  const std::string shown = test::Printed([this] { task->Show(); });
  EXPECT_NE(shown.find("Count Errors Dropped"), std::string::npos);

  Receive(withCount(pc260, 1));  // the PC's padded 260 bytes with one counted entry
  EXPECT_EQ(taskFiled.size(), 1u);
  // The socket library's lock request: 260 announced, its one entry sent.
  Receive(withLength(fx::pcLockRequest(), 260));
  EXPECT_EQ(task->Count().securityRequestsReceived, 1u);
}

TEST_F(LegacyTaskTest, SwitchesForOtherBoardsLeaveThroughTheQueueEighteenAMessage) {
  LegacyTaskInt::TakeListMessage takes{};
  takes.count = 40;
  takes.cpid = 3;
  for (int i = 0; i < 40; ++i) takes.entries[i] = {2, 1, static_cast<std::uint16_t>(i % 16), 3, 0, 0};
  const std::uint32_t entered = server->Entered();
  task->SendLegacySwitches(takes);
  ASSERT_EQ(server->Entered() - entered, 3u);
  while (server->QueueCount() > 0) server->SingleEventWork();
  ASSERT_EQ(taskWire.size(), 3u);
  EXPECT_EQ(taskWire[0].length, 260);
  EXPECT_EQ(taskWire[1].length, 260);
  EXPECT_EQ(taskWire[2].length, 64);
  EXPECT_EQ(taskWire[0].code1, 0x1003);
  EXPECT_EQ(taskWire[0].code2, 25);
  EXPECT_EQ(taskWire[0].destination, formats::kGroupRequests);
  EXPECT_EQ(task->Count().legacySwitchesSent, 40u);

  taskWire.clear();
  task->SendPeerSwitches(takes);
  EXPECT_EQ(taskWire.size(), 3u) << "peer switches leave at once";
  EXPECT_EQ(task->Count().peerSwitchesSent, 40u);
}

// A change's takes for other boards wait for its hold to end, then leave as they would have at
// once: the same messages, byte for byte, for a lone take, a few, a list that ends part-way
// through a message and one that fills messages; the list handed over may be reused while the
// hold lasts.
TEST_F(LegacyTaskTest, HeldSwitchesForOtherBoardsLeaveAsTheyWouldHaveAtOnce) {
  struct Case {
    const char* name;
    bool peer;
    std::uint16_t count;
  };
  const Case cases[] = {{"legacy, one take", false, 1},
                        {"legacy, four takes", false, 4},
                        {"legacy, part of a message", false, 5},
                        {"legacy, messages full and a part", false, 40},
                        {"peer, one take", true, 1},
                        {"peer, four takes", true, 4},
                        {"peer, part of a message", true, 5},
                        {"peer, messages full and a part", true, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LegacyTaskInt::TakeListMessage takes{};
    takes.count = c.count;
    takes.cpid = 7;
    for (std::uint16_t i = 0; i < c.count; ++i)
      takes.entries[i] = {2,
                          static_cast<std::uint16_t>(1 + i % 9),
                          static_cast<std::uint16_t>(i % 16),
                          static_cast<std::uint16_t>(3 + i),
                          0,
                          static_cast<std::uint16_t>(i % 3)};
    const auto send = [&] {
      c.peer ? task->SendPeerSwitches(takes) : task->SendLegacySwitches(takes);
      while (server->QueueCount() > 0) server->SingleEventWork();
    };
    taskWire.clear();
    send();
    const std::vector<Message> atOnce = taskWire;
    ASSERT_FALSE(atOnce.empty());

    taskWire.clear();
    {
      OutboundHold hold;
      send();
      EXPECT_TRUE(taskWire.empty()) << "nothing leaves while the change is held";
      takes = {};  // the caller's list is free again as soon as the send returns
    }
    while (server->QueueCount() > 0) server->SingleEventWork();
    ASSERT_EQ(taskWire.size(), atOnce.size());
    for (std::size_t k = 0; k < atOnce.size(); ++k) {
      EXPECT_EQ(taskWire[k].length, atOnce[k].length);
      EXPECT_EQ(taskWire[k].code1, atOnce[k].code1);
      EXPECT_EQ(taskWire[k].code2, atOnce[k].code2);
      EXPECT_EQ(taskWire[k].destination, atOnce[k].destination);
      EXPECT_EQ(std::memcmp(taskWire[k].body, atOnce[k].body, atOnce[k].length), 0) << "message " << k;
    }
  }
}

TEST_F(LegacyTaskTest, LockFlagsBecomeActionCodes) {
  LegacyTaskInt::TakeListMessage locks{};
  const std::uint16_t flags[] = {0x02, 0x20, 0x04, 0x10, 0x40, 0x08};
  locks.count = 6;
  for (int i = 0; i < 6; ++i) locks.entries[i] = {2, 0, static_cast<std::uint16_t>(i), 3, flags[i], 40};
  task->SendLegacyLocks(locks);
  while (server->QueueCount() > 0) server->SingleEventWork();
  ASSERT_EQ(taskWire.size(), 1u);
  EXPECT_EQ(taskWire[0].length, lockBodyLength(6));
  EXPECT_EQ(taskWire[0].code2, kCodeLock);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(LockEntry::decode(taskWire[0].body + kHeaderSize + i * kLockEntrySize).action, i < 5 ? i + 1 : 0) << i;
}

TEST_F(LegacyTaskTest, TheQueueRefusesBeyond256AndSendsFiveAPeriod) {
  const std::uint32_t full = server->TimesQueueFull();
  int refused = 0;
  for (int i = 0; i < 300; ++i) {
    auto* m = new Message{};
    m->length = 8;
    if (server->AddMessage(m) != 0) {
      delete m;
      ++refused;
    }
  }
  EXPECT_EQ(refused, 44);
  EXPECT_EQ(server->TimesQueueFull() - full, 44u);
  while (server->QueueCount() > 0) server->SingleEventWork();

  for (int i = 0; i < 7; ++i) EXPECT_EQ(server->AddMessage(new Message{}), 0);
  const std::uint32_t carried = server->CarriedForward();
  // One activation: what the sporadic server's loop does with its limit of five.
  auto activation = [this] {
    const int pending = server->NumberOfEventsPending();
    for (int served = 0; served < pending; ++served) {
      if (served == LegacyServer::taskParams.budget) {
        server->EventsCarriedForward(pending - served);
        break;
      }
      server->SingleEventWork();
    }
  };
  taskWire.clear();
  activation();
  EXPECT_EQ(taskWire.size(), 5u);
  EXPECT_EQ(server->CarriedForward() - carried, 2u);
  activation();
  EXPECT_EQ(taskWire.size(), 7u);
}

TEST_F(LegacyTaskTest, ASilentBoardRestartsTheTranslatorsAfterTenSeconds) {
  Receive(fx::initStatusEndOfBoard2());
  EXPECT_EQ(restarts, 0) << "board 5 has not reported";
  static_cast<rtos::VirtualClock&>(rtos::clock()).advanceBy(std::chrono::seconds(11));
  EXPECT_EQ(restarts, 0) << "the watchdog only sets a flag";
  Receive(fx::hallo(true));
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(task->RestartCount(), 1u);
  const std::string shown = test::Printed([this] { task->CardWatchShow(); });
  EXPECT_NE(shown.find("Status Timeout = True"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Board 2 = ALL_STATUS"), std::string::npos) << shown;
}

// Group 0 brings L2 of board 2 to L0 of this board over tie lines 0 and 1 (inputs 16 and 17 of
// L0, fed by outputs 16 and 17 of L2). This board's output 5 of L0 is on tie line 0; which
// source that tie line carries only board 2's status tells. Until every board's initial status
// is in, a take of that source cannot know it and takes a tie line of its own; afterwards it
// shares tie line 0, and another source goes over tie line 1.
TEST_F(LegacyTaskTest, ATieLineIsSharedOnceTheOtherBoardsStatusShowsItsSource) {
  LegacyTaskInt::Register(task);
  PathManager::Forget();
  PathManager* paths = PathManager::Instance();
  TieLineResolver resolver;
  Status::PhysicalStatusStruct* held = StatusFactory::GetStatus()->GetStatus(0, 5);
  ASSERT_NE(held, nullptr);
  held->status = Status::TAKE | Status::PATH, held->logicalInput = 16, held->input = 13;
  // The tie-line input on L0 that a take of `input` to output 3 of L0 is given.
  auto tieLineOf = [&](std::uint16_t input) {
    RCDataList* list = RouterControlBase::GetDefaultList();
    list->Reset();
    list->listCount = 1;
    RCData& e = list->rcData[0];
    e = RCData{};
    e.SetLevel(0), e.SetInput(input), e.SetOutput(3), e.SetPassword(5);
    PathResolver::TranslateLogicalSwitchList(*list);
    EXPECT_EQ(resolver.GetMoreSwitches(*list), 0);
    const std::uint16_t chosen = list->rcData[0].GetInput();
    for (std::uint16_t g : {0, 1}) {
      for (std::uint16_t t : {0, 1}) paths->DeleteOutput({g, t, 3});
    }
    EXPECT_EQ(RouterControlBase::GetSwitchListStore()->Return(&list), 0);
    return chosen;
  };
  EXPECT_EQ(tieLineOf(10), 16) << "nothing known yet: tie line 0 looks free, though output 5 uses it";

  // Board 2's status: output 16 of L2 (tie line 0's source output) carries input 9.
  auto update = fx::statusUpdateOfBoard2();
  update[25] = 16;  // output 16 (input 9 as it stands)
  Receive(update);
  EXPECT_EQ(paths->Record(0, 0)->outputCount, 0) << "a status alone does not rebuild the tables";
  for (std::uint16_t board = 0; board < 10; ++board) Receive(WithSource(fx::initStatusEndOfBoard2(), board));
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(paths->OutputInSet(0, 0, 5));
  EXPECT_EQ(paths->Record(0, 0)->currentInput, 9);

  EXPECT_EQ(tieLineOf(9), 16) << "input 9 shares the tie line that carries it";
  EXPECT_EQ(tieLineOf(10), 17) << "another source goes over the free tie line 1";
  held->status = 0;
  LegacyTaskInt::Register(nullptr);
  PathManager::Forget();
}

// A standby board follows the active board's status, its own levels included, once it has
// the active board's whole table, and answers nobody: neither a lock request nor a physical status request gets a reply.
TEST_F(LegacyTaskTest, AStandbyBoardFollowsTheStatusAndAnswersNothing) {
  auto ownLevel = fx::statusUpdateOfBoard2();
  ownLevel[23] = 0, ownLevel[27] = 7;  // level 0, this board's: output 4 carries input 7
  auto carried = [] {
    RCData record;
    record.SetLevel(0), record.SetOutput(4);
    EXPECT_EQ(StatusFactory::GetStatus()->GetLogicalOutputStatus(record, false), 0);
    return record.GetInput();
  };
  const std::uint16_t before = carried();
  ASSERT_NE(before, 7);
  Receive(ownLevel);
  EXPECT_EQ(carried(), before) << "the active board keeps its own status";

  bsp::kx7000AbdicateControl();
  ASSERT_FALSE(bsp::kx7000IsActiveBoard());
  // A board that lost control keeps its own table until the partner's has come whole: the
  // record is kept aside until the end of a sweep begun for this board's own request.
  const std::uint32_t request = PartnerTable::Instance().NewRequest();
  Receive(ownLevel);
  EXPECT_EQ(carried(), before) << "kept aside while the partner's table comes";
  // The partner is a board of this board's number (a pair of one address); board 2 is the
  // other router's.
  const auto partnerBoard = static_cast<std::uint16_t>(getMyBoardNo());
  auto end = WithSource(fx::initStatusEndOfBoard2(), partnerBoard);
  Receive(end);
  EXPECT_EQ(carried(), before) << "a sweep that began for another request may not be whole";
  formats::writeBigEndian32(end.data() + 18, request);
  formats::writeBigEndian32(end.data() + 22, 2);  // the partner's table holds a later take
  Receive(WithSource(end, 2));
  EXPECT_EQ(carried(), before) << "another board's sweep for the request says nothing of the partner's";
  EXPECT_TRUE(PartnerTable::Instance().Receiving());
  Receive(end);
  EXPECT_EQ(carried(), 7) << "the standby board takes the active board's status";
  Receive(ownLevel);
  EXPECT_EQ(carried(), 7) << "and follows it from then on";
  RCData remote;
  remote.SetLevel(0), remote.SetOutput(4);
  EXPECT_EQ(task->GetLegacyStatus(remote, false), 0);
  EXPECT_EQ(remote.GetInput(), 7);

  taskWire.clear();
  Receive(fx::pcLockRequest());
  RunFiled();
  Receive(fx::pcTakeRequest());
  RunFiled();
  Receive(fx::physicalStatusRequest());
  EXPECT_TRUE(taskWire.empty()) << "no security response, no switch response, no physical status";
  EXPECT_EQ(task->SecurityListsOutstanding(), 0);
}

// A board that lost the frame, its table stamped as answered in a generation, receives its
// partner's whole table stamped as followed in that generation. The stamps alone say this board
// holds the later take; it asks the frame back only when its table holds one the partner's
// lacks, and never once it has left the switching (its stop for a reboot): a partner that
// followed every take holds the same table, and the frame stays where it is. The partner's later
// status changes only a table the board took from it.
TEST_F(LegacyTaskTest, ABoardAsksTheFrameBackOnlyForATakeItsPartnerLacksAndNotWhileItStops) {
  struct Row {
    const char* name;
    bool stopping;
    // 0: the partner's sweep is this table; 1: it lacks output 6; 2: another input there; 3: the
    // same take there, without the mark of a router that never confirmed it (only this board's
    // drivers mark it)
    int partnerDiffers;
    bool asks;
    bool freeOutputLocked = false;  // output 9, without a take, locked here (no sweep carries it)
  };
  const Row rows[] = {
      {"the partner followed the table whole", false, 0, false},
      {"the partner lacks a take answered here", false, 1, true},
      {"the partner's output carries another input", false, 2, true},
      {"the partner's take lacks only the unconfirmed mark", false, 3, false},
      {"a free output locked here", false, 0, true, true},
      {"a board stopping for its reboot, the partner followed the table whole", true, 0, false},
      {"a board stopping for its reboot, the partner lacks a take answered here", true, 1, false},
  };
  PersistentStatus* persistent = PersistentStatus::Instance();
  Status* status = StatusFactory::GetStatus();
  const auto read = [status](std::uint16_t output) {
    RCData record;
    record.SetLevel(0), record.SetOutput(output);
    EXPECT_EQ(status->GetLogicalOutputStatus(record, false), 0);
    return record;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (!bsp::kx7000IsActiveBoard()) {
      bsp::kx7000RedundancyEnable();
      bsp::kx7000SoftActivate();
    }
    ASSERT_TRUE(bsp::kx7000IsActiveBoard());
    PartnerTable::Instance().Observe(true);
    // This board's L0: input 7 on output 4 and input 3 on output 6, taken by panel 5 in the
    // generation the board now holds; every other output free.
    for (std::uint16_t output = 0; output < 16; ++output) {
      Status::PhysicalStatusStruct* entry = status->GetStatus(0, output);
      ASSERT_NE(entry, nullptr);
      *entry = {};
      if (output == 4 || output == 6) {
        entry->status = output == 6 && row.partnerDiffers == 3 ? Status::TAKE | Status::UNCONFIRM : Status::TAKE;
        entry->cpid = 5;
        entry->input = entry->logicalInput = output == 4 ? 7 : 3;
      }
      if (output == 9 && row.freeOutputLocked) {
        entry->status = Status::LOCK;
        entry->cpid = 5;
      }
    }
    const std::uint32_t stamp = 2 * bsp::kx7000FrameGeneration() + 1;
    persistent->SetStamp(stamp);
    // The partner's sweep: what it holds of this board's L0, as its background reads it.
    std::vector<lg::StatusEntry> sweep;
    for (std::uint16_t output = 0; output < 16; ++output) {
      const RCData own = read(output);
      if ((own.GetStatus() & Status::TAKE) == 0 || (output == 6 && row.partnerDiffers == 1))
        continue;
      const std::uint16_t input = output == 6 && row.partnerDiffers == 2 ? 9 : own.GetInput();
      sweep.push_back({0, static_cast<std::uint16_t>(own.GetStatus() & 0x0FFF & ~Status::UNCONFIRM), 0, output, input,
                       own.GetResponseCpid()});
    }

    // The board gives the frame up (as a reboot's stop does, then leaves the switching).
    bsp::kx7000Reboot();
    if (row.stopping)
      bsp::kx7000RedundancyDisable();
    ASSERT_FALSE(bsp::kx7000IsActiveBoard());
    PartnerTable::Instance().Observe(false);
    ASSERT_TRUE(PartnerTable::Instance().Receiving());
    const std::uint32_t request = PartnerTable::Instance().NewRequest();
    const auto updateOf = [](const std::vector<lg::StatusEntry>& entries) {
      std::vector<std::uint8_t> update(10 + lg::statusBodyLength(entries.size()));
      formats::LanEnvelope{static_cast<std::uint16_t>(update.size() - 10), lg::kCodeStatusRefresh, lg::kCodeStatus, 2,
                           0x8050}
          .encode(std::span(update).first<10>());
      BodyHeader{kResponseFlag, kKindStatus, kSubLogical, 0, static_cast<std::uint16_t>(entries.size())}.encode(
          &update[10]);
      for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].encode(&update[10 + kHeaderSize + i * kStatusEntrySize]);
      return update;
    };
    Receive(updateOf(sweep));
    auto end = WithSource(fx::initStatusEndOfBoard2(), static_cast<std::uint16_t>(getMyBoardNo()));
    formats::writeBigEndian32(end.data() + 18, request);
    formats::writeBigEndian32(end.data() + 22, stamp & ~1u);  // followed in the same generation
    Receive(end);

    EXPECT_FALSE(PartnerTable::Instance().Receiving());
    EXPECT_EQ(bsp::kx7000IsActiveBoard(), row.asks) << "the frame asked back for this board's table";
    // Asked for or kept, the board's own table stands; taken, the partner's is its table.
    const bool kept = row.asks || (row.stopping && row.partnerDiffers != 0);
    EXPECT_EQ(read(6).GetInput(), kept ? 3 : row.partnerDiffers == 2 ? 9 : 3);
    EXPECT_EQ((read(6).GetStatus() & Status::TAKE) != 0, kept || row.partnerDiffers != 1);
    EXPECT_EQ(read(4).GetInput(), 7);
    EXPECT_EQ(persistent->Stamp(), kept ? stamp : stamp & ~1u);

    // The partner's next refresh, output 6 carrying input 2: a board that took the partner's
    // table follows it; a board whose own table stands (the frame asked for it, or it stops
    // and keeps it for its next start) changes nothing, however long the refresh took to come.
    Receive(updateOf({{0, static_cast<std::uint16_t>(Status::TAKE), 0, 6, 2, 5}}));
    EXPECT_EQ(read(6).GetInput(), kept ? 3 : 2) << "after the partner's refresh";
  }
}

TEST_F(LegacyTaskTest, AHalloIsStoredForItsBoard) {
  Receive(fx::hallo(false));
  LegacyTask::BoardInfo info;
  task->GetBoardInfo(2, info);
  EXPECT_EQ(info.activeState, 0x0101);
  EXPECT_EQ(info.timeSource, 6);
  EXPECT_EQ(info.upTime, 0x00012345u);
  EXPECT_STREQ(info.ipText, "127.0.0.1");
}

// The board as one of a pair: the folder of its board folder is a router frame, whose second
// slot, the partner, the test drives.
class LegacyTaskOfAPairTest : public LegacyTaskTest {
 protected:
  void SetUp() override {
    frame_ = test::MakePairFrame();
    LegacyTaskTest::SetUp();
    LegacyTaskInt::Register(task);  // the table's own changes reach the link
  }
  void TearDown() override {
    LegacyTaskInt::Register(nullptr);
    partner_.reset();
    LegacyTaskTest::TearDown();
  }
  // The partner starts, asks for the frame and holds it; this board, the standby, takes the
  // partner's (empty) table whole and follows it.
  void PartnerTakesTheFrame() {
    ASSERT_TRUE(bsp::kx7000IsActiveBoard());
    PartnerTable& table = PartnerTable::Instance();
    table.Observe(true);
    partner_ = test::PartnerTakesTheFrame(frame_);
    Fields(1);
    ASSERT_EQ(partner_->StateOf(1), bsp::FrameArbiter::kActive);
    ASSERT_FALSE(bsp::kx7000IsActiveBoard());
    table.Observe(false);
    auto end = WithSource(fx::initStatusEndOfBoard2(), static_cast<std::uint16_t>(getMyBoardNo()));
    formats::writeBigEndian32(end.data() + 18, table.NewRequest());
    // Stamped as this board's own table (in an earlier generation than the partner's): not the
    // later one, so the board takes the partner's.
    formats::writeBigEndian32(end.data() + 22, PersistentStatus::Instance()->Stamp() | 1u);
    Receive(end);
    ASSERT_TRUE(table.Follows());
  }

  std::filesystem::path frame_;
  std::unique_ptr<bsp::FrameArbiter> partner_;
};

// Handed the frame at its partner's loss, the board reads the partner's last status records,
// sent before the loss and still unread (here: read only after the board became active). They
// are the frame's: each replaces the board's own record of its output, and event 21 says so,
// until the board's first change of its own (a take here). After that, and on a board that
// asked for the frame while its partner lived, the records of its own levels are skipped as an
// active board's are. A board that followed the partner's table stamps it, handed the frame,
// as followed in the partner's generation.
TEST_F(LegacyTaskOfAPairTest, HandedTheFrameAtItsPartnersLossItTakesThePartnersLastRecordsUntilItsOwnChange) {
  struct Row {
    const char* name;
    bool partnerLost;  // else this board asked for the frame, its partner alive
    bool ownTakeFirst;
    bool taken;
  };
  const Row rows[] = {
      {"read before the board's own change", true, false, true},
      {"read after the board's own take", true, true, false},
      {"the frame asked for by this board", false, false, false},
  };
  auto partnersRecord = fx::statusUpdateOfBoard2();
  partnersRecord[23] = 0, partnersRecord[27] = 7;  // level 0, this board's: output 4 carries input 7
  partnersRecord = WithSource(partnersRecord, static_cast<std::uint16_t>(getMyBoardNo()));
  const auto carried = [] {
    RCData record;
    record.SetLevel(0), record.SetOutput(4);
    EXPECT_EQ(StatusFactory::GetStatus()->GetLogicalOutputStatus(record, false), 0);
    return record.GetInput();
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PartnerTakesTheFrame();
    if (HasFatalFailure())
      return;
    ASSERT_NE(carried(), 7);
    const std::uint32_t partnersGeneration = bsp::kx7000FrameGeneration();
    if (row.partnerLost) {
      partner_.reset();  // the active partner dies
    } else {
      bsp::kx7000SoftActivate();
      bsp::KxHardware::Instance().PollFrame();
      partner_->WriteControl(bsp::FrameArbiter::kCtlEnable);  // the partner lets go
    }
    Fields(2);
    ASSERT_TRUE(bsp::kx7000IsActiveBoard());
    ASSERT_EQ(bsp::kx7000ControlCause() == bsp::ControlCause::kPartnerLost, row.partnerLost);
    if (row.ownTakeFirst) {
      Receive(PcTakes({{0, 2, 5}}));  // output 5 of L0
      RunFiled();
    }
    sink_.events.clear();
    Receive(partnersRecord);
    EXPECT_EQ(carried() == 7, row.taken) << "the partner's last record of output 4";
    EXPECT_EQ(EventNumbers() == std::vector<int>{21}, row.taken);
    if (row.partnerLost && !row.ownTakeFirst) {
      EXPECT_EQ(PersistentStatus::Instance()->Stamp(), 2 * partnersGeneration) << "followed in its generation";
    }
    // The next record of the output, the board's own status heard back, say: skipped, as the
    // board has changed its table since.
    Receive(PcTakes({{0, 3, 6}}));
    RunFiled();
    auto older = partnersRecord;
    older[27] = 9;
    Receive(older);
    EXPECT_NE(carried(), 9);
    partner_.reset();
    Fields(2);
  }
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

TEST_F(LegacyTaskTest, ARequestWhoseListCannotBeWatchedFreesItsRecord) {
  // Every list of the pool is watched already, so the task's own watch of its list fails.
  ASSERT_EQ(WatchEveryList(), SwitchListQueue::kSlots);
  Receive(fx::pcTakeRequest());
  EXPECT_EQ(task->Count().watchListUnavailable, 1u);
  EXPECT_EQ(task->SwitchListsOutstanding(), 0) << "600 such requests would otherwise stop every request";
  RunFiled();
  EXPECT_EQ(Matrix().Input(0, 3), 7) << "the switch still runs";
  EXPECT_TRUE(taskWire.empty()) << "but no response follows";
  UnwatchEveryList();
}

// A request the storyboard refuses leaves no record and no list watched: every list of the pool
// can be watched again afterwards.
TEST_F(LegacyTaskTest, ARefusedRequestLeavesNoRecordAndNoListWatched) {
  LegacyTask::SetScheduler([](Actor*) -> std::uint32_t { return Schedule::ACTOR_REJECTED; });
  Receive(fx::pcTakeRequest());
  Receive(fx::pcLockRequest());
  EXPECT_EQ(task->Count().actorsRejected, 2u);
  EXPECT_EQ(task->SwitchListsOutstanding(), 0);
  EXPECT_EQ(task->SecurityListsOutstanding(), 0);
  EXPECT_EQ(WatchEveryList(), SwitchListQueue::kSlots) << "a refused request's list is still watched";
  UnwatchEveryList();
}

// What the storyboard does with a filed actor before the filing returns: a task that a busy
// machine holds back between filing a request and its next step finds the list carried out.
std::function<void()> carryOutFiled;
std::uint32_t FileAndCarryOut(Actor* actor) {
  TaskFile(actor);
  carryOutFiled();
  return 0;
}

// A take or a lock whose list is carried out and back through the feedback pass before the
// task that filed it runs again is still answered, and its record freed.
TEST_F(LegacyTaskTest, ARequestCarriedOutBeforeItsFilingReturnsIsAnswered) {
  carryOutFiled = [this] { RunFiled(); };
  LegacyTask::SetScheduler(&FileAndCarryOut);
  const struct {
    const char* name;
    std::vector<std::uint8_t> datagram;
  } cases[] = {{"a take", fx::pcTakeRequest()}, {"a lock", fx::pcLockRequest()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    taskWire.clear();
    Receive(c.datagram);
    ASSERT_EQ(taskWire.size(), 1u) << "answered";
    EXPECT_EQ(taskWire[0].body[0], kResponseFlag);
    EXPECT_EQ(task->SwitchListsOutstanding(), 0);
    EXPECT_EQ(task->SecurityListsOutstanding(), 0);
  }
  EXPECT_EQ(task->Count().switchResponsesSent, 1u);
  EXPECT_EQ(task->Count().securityResponsesSent, 1u);
  carryOutFiled = nullptr;
}

TEST_F(LegacyTaskTest, TheSwitchLogKeepsTheLast1999OldestFirst) {
  LegacySwitchLogger& log = task->SwitchLogger();
  task->EnableSwitchLog();
  auto request = fx::boardSwitchRequest(1);
  for (int i = 0; i < 2500; ++i) {
    request[24] = static_cast<std::uint8_t>(i >> 8), request[25] = static_cast<std::uint8_t>(i);  // input
    Receive(WithSource(request, 2));
  }
  const auto records = log.Snapshot();
  ASSERT_EQ(records.size(), 1999u);
  EXPECT_EQ(records.front().input, 2500 - 1999);
  EXPECT_EQ(records.back().input, 2499);
  EXPECT_EQ(records.back().device, 3);
  EXPECT_EQ(records.back().response, 0) << "logged on the active board";
  EXPECT_STREQ(LegacySwitchLogger::ConvertResponseCode(0xFFFE), "Standby");
  EXPECT_STREQ(LegacySwitchLogger::ConvertResponseCode(10), "UNDEF");

  test::ShellText("legacyClearLog");
  EXPECT_TRUE(log.Snapshot().empty());
  Receive(WithSource(request, 2));
  EXPECT_EQ(log.Snapshot().size(), 1u) << "clearing leaves logging on";
}

// Without a valid timecode a record is stamped with the board's clock in the board's zone
// (five hours west here), whatever zone the host runs in (nine hours east).
TEST_F(LegacyTaskTest, TheSwitchLogStampsTheBoardsLocalTimeNotTheHosts) {
  std::vector<SwitchLogEntry> records;
  {
    const test::BoardZone zone("EST::300");
    ASSERT_TRUE(zone.Ok());
    const rtos::BoardClock::Time before = rtos::BoardClock::now();
    std::tm utc{};
    utc.tm_year = 126, utc.tm_mon = 11, utc.tm_mday = 19, utc.tm_hour = 2, utc.tm_min = 30, utc.tm_sec = 15;
    rtos::BoardClock::set(std::chrono::system_clock::from_time_t(timegm(&utc)));
    ASSERT_EQ(bsp::syncIsTimecodeValid(), 0);
    task->EnableSwitchLog();
    Receive(WithSource(fx::boardSwitchRequest(1), 2));
    records = task->SwitchLogger().Snapshot();
    rtos::BoardClock::set(before);
  }
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].time >> 8, 0x213015u) << "21:30:15 of the 18th in the board's zone";
  EXPECT_EQ(records[0].date, (126u << 16) | (11u << 8) | 18u);
}

TEST_F(LegacyTaskTest, TheDeviceFilterFindsMasterControlDevicesByName) {
  LegacySwitchLogger& log = task->SwitchLogger();
  std::vector<SwitchLogEntry> records;
  for (std::uint16_t device : {64000, 64003, 3, 0x7777}) records.push_back({1, 2, 0, 0, 0x10000000, device, 0});
  auto lines = [&](LegacySwitchLogger::DisplayMode mode, const char* name) {
    return test::LinesWith(log.Render({mode, 0, 0, name}, records), ":").size() - 1;  // less the header
  };
  EXPECT_EQ(lines(LegacySwitchLogger::DISPLAY_BY_DEVICE, "MCS"), 2u);
  EXPECT_EQ(lines(LegacySwitchLogger::DISPLAY_BY_DEVICE, "MCS 03  "), 1u);
  EXPECT_EQ(lines(LegacySwitchLogger::DISPLAY_ALL, ""), 4u);
  EXPECT_NE(log.Render({LegacySwitchLogger::DISPLAY_ALL, 0, 0, ""}, records).find(" 7777    "), std::string::npos)
      << "a device without a name prints as hex";
  EXPECT_EQ(lines(LegacySwitchLogger::DISPLAY_BY_TIME, ""), 0u);
  EXPECT_EQ(log.Render({LegacySwitchLogger::DISPLAY_BY_TIME, 0x10000000, 0x09000000, ""}, records).find("OK"),
            std::string::npos)
      << "a start after the stop prints nothing";
  std::string invalid = test::ShellText("legacyDisplayByDeviceName \"TOOLONGNAME\"");
  EXPECT_NE(invalid.find("Invalid Name"), std::string::npos);
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

TEST_F(LegacyTaskTest, ADisplayByTimeAsksAgainOutOfRangeAndStopsAtAnEmptyAnswer) {
  std::vector<std::string> answers = {"24", "23", "59", "59", "", "x"};
  std::size_t next = 0;
  auto readLine = [&](std::string& line) {
    if (next == answers.size())
      return false;
    line = answers[next++];
    return true;
  };
  std::FILE* out = std::tmpfile();
  EXPECT_EQ(LegacySwitchLogger::GetTime(readLine, out), 0x23595900u);
  EXPECT_EQ(LegacySwitchLogger::GetTime(readLine, out), std::nullopt);
  EXPECT_EQ(task->SwitchLogger().DisplayByTime(readLine, out), -1);
  std::fclose(out);
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

// Main A and main B on outputs 1 and 2 of physical level 6, the pass-through on output 5 of
// physical level 0; main A carries input 4, main B input 8.
class OptoTest : public LegacyTaskTest {
 protected:
  void SetUp() override {
    LegacyTaskTest::SetUp();
    test::ShellText("setvio 6,1,2");
    passtpl = 0, passtpo = 5;
    test::ShellText("configOpto");
    for (auto [output, input] : {std::pair{1, 4}, std::pair{2, 8}}) {
      RCData r;
      r.SetLevel(6), r.SetOutput(static_cast<std::uint16_t>(output)), r.SetInput(static_cast<std::uint16_t>(input));
      r.SetStatus(0x0001);
      StatusFactory::GetStatus()->SetLogicalOutputStatus(r);
    }
  }
  void TearDown() override {
    videopl = 7, mainapo = 0, mainbpo = 1, passtpl = 101, passtpo = 0;
    LegacyTaskTest::TearDown();
  }
  static std::vector<std::uint8_t> Opto(std::uint8_t panel, std::uint8_t selector) {
    auto d = fx::optoMainB();
    d[14] = panel, d[16] = selector;
    return d;
  }
};

TEST_F(OptoTest, ThePassThroughFollowsTheBusOnAir) {
  struct Case {
    const char* what;
    std::uint8_t panel, selector;
    int input;  // on the pass-through; -1: nothing switched
    std::uint16_t cpid;
    std::uint32_t bad;
  };
  const Case cases[] = {
      {"main B", 3, 2, 8, 3, 0},
      {"both bits: main A wins", 3, 3, 4, 3, 0},
      {"no bus: counted, nothing switched", 3, 0, -1, 0, 1},
      {"panel 200 of the set's panels is panel 0", 200, 2, 8, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix().Clear();
    Receive(Opto(c.panel, c.selector));
    EXPECT_EQ(task->BadOptoMessages(), c.bad);
    if (c.input < 0) {
      EXPECT_TRUE(taskFiled.empty());
      continue;
    }
    ASSERT_EQ(taskFiled.size(), 1u);
    const RCDataList* list = static_cast<LogicalSwitchActor*>(taskFiled[0])->GetListPtr();
    EXPECT_EQ(list->cpid, c.cpid);
    ASSERT_EQ(list->listCount, 1);
    EXPECT_EQ(list->rcData[0].GetLevel(), 0);
    EXPECT_EQ(list->rcData[0].GetOutput(), 5);
    RunFiled();
    EXPECT_EQ(Matrix().Input(0, 5), c.input);
  }
}

TEST_F(OptoTest, TheTablesComeFromTheSettingsAndOnlyTheirFirstPairIsUsed) {
  EXPECT_EQ(task->LogicalOpto(0)[0].level, 6);
  EXPECT_EQ(task->LogicalOpto(1)[0].output, 2);
  EXPECT_EQ(task->LogicalOpto(2)[0].output, 5);
  for (int t = 0; t < 3; ++t)
    for (int i = 1; i < LegacyTask::kOptoPairs; ++i) EXPECT_EQ(task->LogicalOpto(t)[i].level, 0xFFFF);
  test::ShellText("setvio 0,5,6");
  EXPECT_EQ(mainapo, 1) << "level 0 changes nothing";
  // The start values name physical level 101, which this set lacks: nothing follows.
  videopl = 7, mainapo = 0, mainbpo = 1, passtpl = 101, passtpo = 0;
  test::ShellText("configOpto");
  EXPECT_EQ(task->LogicalOpto(2)[0].level, 0xFFFF);
  Receive(Opto(3, 2));
  EXPECT_TRUE(taskFiled.empty());
  const std::string shown = test::Printed([&] { task->OptoShow(); });
  EXPECT_NE(shown.find("a0 =     7,0      7,1    101,0\n"), std::string::npos) << shown;
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

// The shell serves before the routing engine has built the legacy task: a command of the task's
// asked then says so and returns, and the session goes on (the task's absence asserted would
// suspend it).
TEST(LegacyShell, CommandsAskedBeforeTheTaskIsBuiltSaySoAndReturn) {
  LegacyTask::Forget();
  LegacyTask::CommandsAdd();
  for (const char* line : {"legacyShow", "cardWatchShow", "legacyEnableLog", "legacyDisplayLog", "optoShow",
                           "sendOptoMsg 0,1"}) {
    const std::string shown = test::ShellText(line);
    EXPECT_NE(shown.find(": the legacy task is not running"), std::string::npos) << line << ": " << shown;
  }
}

}  // namespace
}  // namespace rc
