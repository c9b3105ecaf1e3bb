// The legacy background on board 1 in virtual time: hallos, the status sweep with its first
// fast pass and its slow refresh, and the status-changed broadcasts, read back with the
// legacy message decoders from what the send queue would put on the wire.
#include "RouterControl/drivers/legacy/legacyBkgd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/legacy/legacyTask.h"
#include "RouterControl/drivers/legacy/test/pairFrame.h"
#include "RouterControl/drivers/test/busFixture.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/status.h"
#include "formats/lanAddress.h"
#include "formats/legacyMessages.h"
#include "formats/test/legacyMessageFixtures.h"

namespace rc {
namespace {

using namespace formats::legacy;
using Message = LegacyServer::LegacyServerMessage;

std::vector<Actor*> bkgdFiled;
std::uint32_t BkgdFile(Actor* actor) {
  bkgdFiled.push_back(actor);
  return 0;
}
std::vector<Message> bkgdWire;

// The entries of a status message.
std::vector<StatusEntry> Entries(const Message& m) {
  std::vector<StatusEntry> entries;
  const auto header = BodyHeader::decode({m.body, m.length});
  for (int i = 0; header && i < header->count; ++i)
    entries.push_back(StatusEntry::decode(m.body + kHeaderSize + i * kStatusEntrySize));
  return entries;
}

class BkgdTest : public test::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    bkgdFiled.clear();
    bkgdWire.clear();
    LegacyTask::SetScheduler(&BkgdFile);
    LegacyServer::SetSendHook([](const Message& m) {
      bkgdWire.push_back(m);
      return 0;
    });
    server = LegacyServer::Instance();
    Flush();
    background = new LegacyBkgd(false);  // a task is never destroyed: its thread lives on
    ASSERT_EQ(background->DependInit(), 0);
    LegacyBkgd::CommandsAdd();
  }
  void TearDown() override {
    for (Actor* actor : bkgdFiled) {
      actor->QualifyAction();
      actor->Action();
      delete actor;
    }
    bkgdFiled.clear();
    Drain();
    LegacyBkgd::Forget();
    LegacyTask::Forget();
    Flush();
    statusChangedBypass = 0;
    doPathStatus = 1;
    LegacyServer::SetSendHook(nullptr);
    LegacyTask::SetScheduler(nullptr);
    test::ExpectAllListsHome();
    BusTest::TearDown();
  }
  void Flush() {
    while (server->QueueCount() > 0) server->SingleEventWork();
  }
  // One period of the task: what it sent.
  std::vector<Message> Period() {
    bkgdWire.clear();
    background->PeriodicWork();
    Flush();
    return bkgdWire;
  }
  static int Count(const std::vector<Message>& sent, std::uint16_t code1, std::uint16_t destination) {
    int n = 0;
    for (const Message& m : sent) n += m.code1 == code1 && m.destination == destination;
    return n;
  }

  LegacyServer* server = nullptr;
  LegacyBkgd* background = nullptr;
};

TEST_F(BkgdTest, EveryPeriodAHalloAndFirstAnAllStatusRequest) {
  struct Case {
    const char* what;
    bool active;
    std::uint16_t state;
  };
  const Case cases[] = {{"active", true, Hallo::kActive}, {"standby", false, Hallo::kStandby}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.active)
      bsp::kx7000AbdicateControl();
    ASSERT_EQ(bsp::kx7000IsActiveBoard(), c.active);
    const auto sent = Period();
    ASSERT_GE(sent.size(), 1u);
    const Message& hallo = sent[0];
    EXPECT_EQ(hallo.code1, kCodeHallo);
    EXPECT_EQ(hallo.code2, kCodeHalloSecond);
    EXPECT_EQ(hallo.destination, formats::kGroupBoardStatus);
    ASSERT_EQ(hallo.length, kHalloSize);
    const auto decoded = Hallo::decode({hallo.body, hallo.length});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->activeState, c.state);
    EXPECT_EQ(decoded->timeSource, 6);
    // The all-status request goes out in the first period after start, and again once the
    // board lost control: it asks for the partner's whole table.
    EXPECT_EQ(Count(sent, kCodeStatus, formats::kGroupRequests), 1);
    if (!c.active) {
      EXPECT_EQ(sent.size(), 2u) << "a standby board sends its hallo and its request, nothing more";
      EXPECT_EQ(Count(sent, kCodeAllStatus, formats::kGroupRouterStatus), 0) << "no initial-status-end";
    }
  }
  EXPECT_EQ(background->Count().hallos, 2u);
}

TEST_F(BkgdTest, AFinishedTakeIsBroadcastAsItsStatusChange) {
  LegacyTask* task = new LegacyTask;
  task->Configure();
  Period();  // the first sweep is done
  bkgdWire.clear();
  task->HandleDatagram(formats::fixtures::pcTakeRequest(), 0x0100007F);  // input 7 to output 3 of L0
  for (Actor* actor : bkgdFiled) {
    actor->QualifyAction();
    actor->Action();
    delete actor;
  }
  bkgdFiled.clear();
  Drain();
  Flush();
  std::vector<StatusEntry> changed;
  for (const Message& m : bkgdWire)
    if (m.code1 == kCodeStatusChanged && m.destination == formats::kGroupRouterStatus)
      for (const StatusEntry& e : Entries(m)) changed.push_back(e);
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed[0].level, 0);
  EXPECT_EQ(changed[0].output, 3);
  EXPECT_EQ(changed[0].input, 7);
  EXPECT_EQ(changed[0].status & 0x0001, 1);
  EXPECT_EQ(changed[0].panel, 5);
}

// A list of changed outputs as the status table hands them to its observers.
std::unique_ptr<RCDataList> ChangedList(int valid, int notForMe, std::uint16_t status = 0x0001,
                                        std::uint16_t input = 5) {
  auto made = std::make_unique<RCDataList>();
  RCDataList& list = *made;
  list.listCount = valid + notForMe;
  for (int i = 0; i < list.listCount; ++i) {
    RCData& r = list.rcData[i];
    r.SetLevel(0), r.SetOutput(static_cast<std::uint16_t>(i % 16)), r.SetInput(input), r.SetStatus(status);
    r.SetResponseCpid(3);
    r.SetResponse(i < notForMe ? E_NOT_FOR_ME : E_OK);
  }
  return made;
}

// The table as a list just completed leaves it: each switched record's output holds its input,
// status and panel.
void Held(RCDataList& list) {
  Status* table = StatusFactory::GetStatus();
  for (int i = 0; i < list.listCount; ++i)
    if (list.rcData[i].GetResponse() == E_OK)
      table->SetLogicalOutputStatus(list.rcData[i]);
}

TEST_F(BkgdTest, StatusChangesGoOutFiftyAtATimeWithoutWhatIsNotForThisBoard) {
  struct Case {
    const char* what;
    int valid, notForMe;
    std::uint16_t status, input;
    bool bypass, standby;
    std::vector<std::size_t> messages;  // entries per message
    std::uint16_t firstStatus, firstInput;
  };
  const Case cases[] = {
      {"50 of 60", 50, 10, 0x0001, 5, false, false, {50}, 0x0001, 5},
      {"52 of 62", 52, 10, 0x0001, 5, false, false, {50, 2}, 0x0001, 5},
      {"bits 12 to 15 cleared", 1, 0, 0xF001, 5, false, false, {1}, 0x0001, 5},
      {"an invalid status has no input", 1, 0, 0x0000, 5, false, false, {1}, 0x0000, 0xFFFF},
      {"a tie-line input also sends its source", 1, 0, 0x0001, 16, false, false, {2}, 0x0001, 16},
      {"bypassed", 5, 0, 0x0001, 5, true, false, {}, 0, 0},
      {"standby", 5, 0, 0x0001, 5, false, true, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    statusChangedBypass = c.bypass ? 1 : 0;
    if (c.standby)
      bsp::kx7000AbdicateControl();
    bkgdWire.clear();
    auto list = ChangedList(c.valid, c.notForMe, c.status, c.input);
    Held(*list);
    background->SendStatusChanged(*list);
    Flush();
    std::vector<std::size_t> sizes;
    for (const Message& m : bkgdWire) {
      EXPECT_EQ(m.code1, kCodeStatusChanged);
      EXPECT_EQ(m.code2, kCodeStatus);
      EXPECT_EQ(m.destination, formats::kGroupRouterStatus);
      EXPECT_EQ(m.length, statusBodyLength(Entries(m).size()));
      sizes.push_back(Entries(m).size());
    }
    EXPECT_EQ(sizes, c.messages);
    if (!bkgdWire.empty()) {
      const StatusEntry first = Entries(bkgdWire[0])[0];
      EXPECT_EQ(first.status, c.firstStatus);
      EXPECT_EQ(first.input, c.firstInput);
      EXPECT_EQ(first.panel, 3);
    }
  }
}

// A list completes frames after it was sent on (a router that confirms late or never holds it),
// and the output may have been switched again meanwhile: what goes to the partner and the status
// servers is the output's entry in the table now (input, status, panel), never the list's own
// older copy. A switch the output's lock refused goes with what the output holds (input and
// status word), its refusal and the holder it names; a record of another board's level goes as
// the list has it; the list itself is left as it is for its requester.
TEST_F(BkgdTest, ACompletedListSaysWhatTheTableHoldsNowNotItsOwnOlderCopy) {
  Period();  // the first sweep is done
  Status* table = StatusFactory::GetStatus();
  struct Case {
    const char* what;
    std::uint16_t level;
    std::uint16_t response;
    bool switchedSince;  // a later take of the output was sent on before the list completed
    StatusEntry sent;
  };
  const Case cases[] = {
      {"the output switched again since", 0, E_OK, true, {0, Status::TAKE | Status::UNCONFIRM, 0, 3, 7, 4}},
      {"the output as the list left it", 0, E_OK, false, {0, Status::TAKE, 0, 3, 5, 3}},
      {"a level of another board", 2, E_OK, true, {0, Status::TAKE, 2, 3, 5, 3}},
      {"a refused switch", 0, E_LOCKED, true, {E_LOCKED, Status::TAKE | Status::UNCONFIRM, 0, 3, 7, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = ChangedList(1, 0, Status::TAKE | Status::PENDING | Status::CHANGED);
    RCData& record = list->rcData[0];
    record.SetLevel(c.level), record.SetOutput(3);
    Held(*list);
    record.SetResponse(c.response);
    if (c.switchedSince) {
      Status::PhysicalStatusStruct* entry = table->GetStatus(0, 3);
      ASSERT_NE(entry, nullptr);
      entry->input = 7, entry->logicalInput = 7, entry->cpid = 4;
      entry->status = Status::TAKE | Status::PENDING | Status::UNCONFIRM;
    }
    bkgdWire.clear();
    background->SendStatusChanged(*list);
    Flush();
    ASSERT_EQ(bkgdWire.size(), 1u);
    EXPECT_EQ(Entries(bkgdWire[0]), (std::vector<StatusEntry>{c.sent}));
    EXPECT_EQ(record.GetInput(), 5) << "the list's own record changed";
    EXPECT_EQ(record.GetResponseCpid(), 3) << "the list's own record changed";
  }
}

// The status of outputs whose takes were just sent on to the routers goes out at once, past the
// send queue, while the status messages waiting there (made before the take, a list answered
// earlier) say from then on what the table holds, for those outputs only: the partner, which
// applies them in the order they come, is never taken back behind the take. A standby sends
// nothing.
TEST_F(BkgdTest, ASentTakesStatusLeavesAtOnceAndWaitingStatusOfItsOutputsCatchesUp) {
  Period();  // the first sweep is done
  struct Case {
    const char* what;
    bool standby;
    std::uint16_t waitingOutput;
    std::uint16_t waitingInputAfter;  // what the waiting message carries when it leaves
  };
  const Case cases[] = {
      {"a waiting message of the output", false, 3, 7},
      {"a waiting message of another output", false, 4, 5},
      {"standby", true, 3, 5},
  };
  Status* table = StatusFactory::GetStatus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.standby)
      bsp::kx7000AbdicateControl();
    // OUT3 of L0 carried IN5 (its answer's message still waits), and now a take of IN7 is sent.
    Status::PhysicalStatusStruct* entry = table->GetStatus(0, 3);
    ASSERT_NE(entry, nullptr);
    auto waiting = ChangedList(1, 0);
    waiting->rcData[0].SetOutput(c.waitingOutput);
    Held(*waiting);
    if (!c.standby) {
      background->SendStatusChanged(*waiting);
      ASSERT_EQ(server->QueueCount(), 1);
    }
    entry->input = 7, entry->logicalInput = 7, entry->status = Status::TAKE, entry->cpid = 4;
    std::vector<Message> atOnce;
    const LegacyTaskInt::Address sent{0, 3, 7, Status::TAKE, 4};  // the entry as the take wrote it
    background->SendSentStatus(&sent, 1, [&](const Message& m) { atOnce.push_back(m); });
    if (c.standby) {
      EXPECT_TRUE(atOnce.empty()) << "a standby told its partner";
      continue;
    }
    ASSERT_EQ(atOnce.size(), 1u);
    EXPECT_EQ(atOnce[0].code1, kCodeStatusChanged);
    EXPECT_EQ(atOnce[0].destination, formats::kGroupRouterStatus);
    const std::vector<StatusEntry> told = Entries(atOnce[0]);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (StatusEntry{0, Status::TAKE, 0, 3, 7, 4}));
    bkgdWire.clear();
    Flush();
    ASSERT_EQ(bkgdWire.size(), 1u);
    const std::vector<StatusEntry> left = Entries(bkgdWire[0]);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].output, c.waitingOutput);
    EXPECT_EQ(left[0].input, c.waitingInputAfter);
  }
}

// A take onto a tie line's input (IN16 is __G00_0, tie line 0 of group 0, on L0) is told with
// the source at the tie line's far end, when it is sent on (the entry as the keep read it) and
// when its list is answered (the entry in the table then): a second entry of the same output,
// the status and panel of the output's entry, and the input the tie line carries (the tie
// line's own input while it carries none). A plain input is told alone.
TEST_F(BkgdTest, ATakeOntoATieLineIsToldWithTheSourceAtItsFarEnd) {
  Period();  // the first sweep is done
  struct Case {
    const char* what;
    std::uint16_t input, carried;
    std::vector<StatusEntry> told;
  };
  constexpr std::uint16_t kTake = Status::TAKE | Status::PATH;
  const Case cases[] = {
      {"a tie line carrying IN5", 16, 5, {{0, kTake, 0, 3, 16, 4}, {0, kTake, 0, 3, 5, 4}}},
      {"a tie line carrying nothing", 16, PathManager::kNone, {{0, kTake, 0, 3, 16, 4}, {0, kTake, 0, 3, 16, 4}}},
      {"a plain input", 7, 5, {{0, kTake, 0, 3, 7, 4}}},
  };
  PathManager* manager = PathManager::Instance();
  ASSERT_NE(manager->Record(0, 0), nullptr);
  const std::uint16_t before = manager->Record(0, 0)->currentInput;
  Status* table = StatusFactory::GetStatus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager->SetCurrentLogical({0, 0, c.carried});
    auto list = ChangedList(1, 0, kTake, c.input);
    list->rcData[0].SetOutput(3);
    Held(*list);
    // The entry as the take wrote it, as the keep read it and as the answer finds it.
    Status::PhysicalStatusStruct* entry = table->GetStatus(0, 3);
    ASSERT_NE(entry, nullptr);
    entry->input = 13, entry->logicalInput = c.input, entry->status = kTake, entry->cpid = 4;
    const LegacyTaskInt::Address sent{0, 3, c.input, kTake, 4};
    std::vector<Message> atOnce;
    background->SendSentStatus(&sent, 1, [&](const Message& m) { atOnce.push_back(m); });
    ASSERT_EQ(atOnce.size(), 1u);
    EXPECT_EQ(Entries(atOnce[0]), c.told) << "sent on";
    bkgdWire.clear();
    background->SendStatusChanged(*list);
    Flush();
    ASSERT_EQ(bkgdWire.size(), 1u);
    EXPECT_EQ(Entries(bkgdWire[0]), c.told) << "answered";
  }
  manager->SetCurrentLogical({0, 0, before});
}

// A status message the send queue has taken and is sending (its task held up on a busy machine)
// was made before the take: the take's status, sent at once, leaves after it, never before, so
// the partner, which applies them in the order they come, ends on the take.
TEST_F(BkgdTest, ASentTakesStatusLeavesAfterTheStatusMessageTheQueueIsSending) {
  Period();  // the first sweep is done
  Status* table = StatusFactory::GetStatus();
  Status::PhysicalStatusStruct* entry = table->GetStatus(0, 3);
  ASSERT_NE(entry, nullptr);
  // OUT3 of L0 carried IN5: its message is taken by the send queue's task and held in the send.
  auto waiting = ChangedList(1, 0);
  waiting->rcData[0].SetOutput(3);
  Held(*waiting);
  background->SendStatusChanged(*waiting);
  ASSERT_EQ(server->QueueCount(), 1);
  std::mutex mutex;
  std::condition_variable changed;
  bool sending = false, release = false, deliverReturned = false;
  std::vector<std::uint16_t> left;  // the input of OUT3 in each message, in the order they left
  const auto Record = [&](const Message& m) {
    for (const StatusEntry& e : Entries(m))
      if (e.output == 3)
        left.push_back(e.input);
  };
  LegacyServer::SetSendHook([&](const Message& m) {
    std::unique_lock lock(mutex);
    sending = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
    Record(m);  // it has left once the send returns
    return 0;
  });
  std::thread queueTask([&] { server->SingleEventWork(); });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return sending; }));
  }
  // Now the take of IN7 is sent on to the routers, and its status at once.
  entry->input = 7, entry->logicalInput = 7, entry->status = Status::TAKE, entry->cpid = 4;
  std::thread switchTask([&] {
    const LegacyTaskInt::Address sent{0, 3, 7, Status::TAKE, 4};  // the entry as the take wrote it
    background->SendSentStatus(&sent, 1, [&](const Message& m) {
      std::lock_guard lock(mutex);
      Record(m);
      deliverReturned = true;
      changed.notify_all();
    });
  });
  {
    // Bounded only as a last guard: the take's status may not leave while the other is sent.
    std::unique_lock lock(mutex);
    (void)changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return deliverReturned; });
    release = true;
    changed.notify_all();
  }
  queueTask.join();
  switchTask.join();
  LegacyServer::SetSendHook([](const Message& m) {
    bkgdWire.push_back(m);
    return 0;
  });
  EXPECT_EQ(left, (std::vector<std::uint16_t>{5, 7})) << "the partner ends on what OUT3 carried before the take";
}

TEST_F(BkgdTest, ARemoteRoutersReportIsOneMessageOfOneEntry) {
  RCData record;
  record.SetLevel(5), record.SetOutput(2), record.SetInput(9), record.SetStatus(0x0001), record.SetResponseCpid(4);
  record.SetResponse(E_OK);
  background->SendRemoteStatusChanged(record);
  record.SetResponse(E_NOT_FOR_ME);
  background->SendRemoteStatusChanged(record);
  Flush();
  ASSERT_EQ(bkgdWire.size(), 1u);
  EXPECT_EQ(bkgdWire[0].length, 20);
  EXPECT_EQ(Entries(bkgdWire[0]), (std::vector<StatusEntry>{{0, 0x0001, 5, 2, 9, 4}}));
}

// Three levels of `outputs` outputs; this board owns levels 0 and 2, board 2 level 1.
std::string SweepSet(bool levels = true, int outputs = 100) {
  std::ostringstream text;
  text << "set name=SWEEP date=\"Thu Dec 17 00:00:00 2026\"\n"
          "board number=1 name=ROUTER1 mac=02:00:00:00:00:01 type=W ip=127.0.0.1\n"
          "board number=2 name=ROUTER2 mac=02:00:00:00:00:02 type=W ip=127.0.0.2\n";
  if (!levels)
    return text.str();
  for (const char* level : {"switcher=A name=VIDEO board=1 physical=0", "switcher=B name=VIDEO board=2 physical=1",
                            "switcher=C name=VIDEO board=1 physical=2"})
    text << "level " << level << " inputs=16 outputs=" << outputs << " driver=B\n";
  for (int i = 0; i < 16; ++i) text << "input name=IN" << i << " L0=" << i << " L1=" << i << " L2=" << i << "\n";
  for (int o = 0; o < outputs; ++o) text << "output name=O" << o << " L0=" << o << " L1=" << o << " L2=" << o << "\n";
  return text.str();
}

class SweepTest : public BkgdTest {
 protected:
  std::string SetText() override { return SweepSet(true, outputs_); }
  void SetUp() override {
    BkgdTest::SetUp();
    Status* status = StatusFactory::GetStatus();
    for (std::uint16_t level : {0, 2}) {
      for (std::uint16_t output = 0; output < outputs_; ++output) {
        RCData r;
        r.SetLevel(level), r.SetOutput(output), r.SetInput(output % 16), r.SetStatus(0x0001);
        status->SetLogicalOutputStatus(r);
      }
    }
  }
  // The refresh messages of `sent`, as (level, output) of each entry.
  static std::vector<std::vector<std::pair<int, int>>> Refreshes(const std::vector<Message>& sent) {
    std::vector<std::vector<std::pair<int, int>>> all;
    for (const Message& m : sent) {
      if (m.code1 != kCodeStatusRefresh || m.destination != formats::kGroupRouterStatus)
        continue;
      std::vector<std::pair<int, int>> at;
      for (const StatusEntry& e : Entries(m)) at.emplace_back(e.level, e.output);
      all.push_back(at);
    }
    return all;
  }
  int outputs_ = 100;
};

TEST_F(SweepTest, TheFirstSweepSendsEveryOwnedOutputThenOneMessageEveryTenSeconds) {
  auto sent = Period();
  auto refreshes = Refreshes(sent);
  ASSERT_EQ(refreshes.size(), 4u);
  for (const auto& r : refreshes) EXPECT_EQ(r.size(), 51u);
  EXPECT_EQ(refreshes[0].front(), std::make_pair(0, 0));
  EXPECT_EQ(refreshes[1].back(), std::make_pair(2, 1)) << "level 1 belongs to board 2";
  // The fourth runs into the next pass: outputs 0 to 3 of level 0.
  EXPECT_EQ(refreshes[3][46], std::make_pair(2, 99));
  EXPECT_EQ(refreshes[3][47], std::make_pair(0, 0));
  EXPECT_EQ(refreshes[3].back(), std::make_pair(0, 3));
  ASSERT_EQ(Count(sent, kCodeAllStatus, formats::kGroupRouterStatus), 1) << "the initial-status-end message";
  EXPECT_EQ(sent.back().code1, kCodeAllStatus);
  EXPECT_EQ(sent.back().length, kInitStatusEndSize);
  EXPECT_EQ(sent.back().body[2], kKindInitStatusEnd);
  EXPECT_FALSE(background->FirstTime());

  // Afterwards one message of 51 in every fifth period, carrying on where the sweep stopped.
  std::vector<int> perPeriod;
  std::pair<int, int> next{};
  for (int period = 0; period < 10; ++period) {
    refreshes = Refreshes(Period());
    perPeriod.push_back(static_cast<int>(refreshes.size()));
    if (!refreshes.empty() && next == std::pair<int, int>{})
      next = refreshes[0].front();
  }
  EXPECT_EQ(perPeriod, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(next, std::make_pair(0, 4));

  // setFirstTime starts again from output 0 of level 0.
  EXPECT_NE(test::ShellText("setFirstTime").find("value = 0"), std::string::npos);
  refreshes = Refreshes(Period());
  ASSERT_EQ(refreshes.size(), 4u);
  EXPECT_EQ(refreshes[0].front(), std::make_pair(0, 0));
}

TEST_F(SweepTest, BecomingStandbyDuringTheFirstSweepEndsItWithoutItsEndMessage) {
  bsp::kx7000AbdicateControl();
  const auto sent = Period();
  EXPECT_TRUE(Refreshes(sent).empty());
  EXPECT_EQ(Count(sent, kCodeAllStatus, formats::kGroupRouterStatus), 0);
  EXPECT_FALSE(background->FirstTime());
}

// The board as one of a pair (its folder's folder a router frame, whose second slot the test
// drives), with 200 held outputs on each of its two levels: a sweep of eight messages. The
// partner holds the frame, and this board claims it for its later table: once the frame is its
// own, its next period sends the whole sweep and its end at once, past the send queue, not six
// messages now and the rest paced behind the queue.
class ClaimSweepTest : public SweepTest {
 protected:
  void SetUp() override {
    frame_ = test::MakePairFrame();
    outputs_ = 200;
    SweepTest::SetUp();
  }
  void TearDown() override {
    partner_.reset();
    SweepTest::TearDown();
  }
  std::filesystem::path frame_;
  std::unique_ptr<bsp::FrameArbiter> partner_;
};

TEST_F(ClaimSweepTest, AClaimedFramesWholeSweepLeavesAtOncePastTheQueue) {
  Period();  // the first sweep of the board's start
  partner_ = test::PartnerTakesTheFrame(frame_);
  Fields(1);
  ASSERT_FALSE(bsp::kx7000IsActiveBoard());
  Period();  // the standby's period
  bsp::kx7000SoftActivateFor(bsp::ControlCause::kLaterTable);
  bsp::KxHardware::Instance().PollFrame();
  partner_->WriteControl(bsp::FrameArbiter::kCtlEnable);  // the partner gives the frame up
  Fields(2);
  ASSERT_TRUE(bsp::kx7000IsActiveBoard());
  ASSERT_EQ(bsp::kx7000ControlCause(), bsp::ControlCause::kLaterTable);
  bkgdWire.clear();
  background->PeriodicWork();
  // What left before the send queue's task sent anything.
  const auto atOnce = Refreshes(bkgdWire);
  std::set<std::pair<int, int>> swept;
  for (const auto& r : atOnce) swept.insert(r.begin(), r.end());
  EXPECT_EQ(atOnce.size(), 8u);
  EXPECT_EQ(swept.size(), 400u) << "every held output of the table";
  ASSERT_FALSE(bkgdWire.empty());
  EXPECT_EQ(bkgdWire.back().code1, kCodeAllStatus) << "the sweep's end, at once";
  EXPECT_FALSE(background->FirstTime());
  Flush();
}

// A sparse table on the sweep's set (levels 0 and 2 this board's, level 1 board 2's): the
// outputs without a take, lock or protect are passed over (a protect without a take is swept:
// the partner's table holds it too), a message still stops at 51 entries or where it began
// (here in the middle of level 0), and the next carries on from there.
class SparseSweepTest : public SweepTest {
 protected:
  void SetUp() override { BkgdTest::SetUp(); }  // the table starts empty
  static void Set(std::uint16_t level, std::uint16_t output, std::uint16_t status) {
    RCData r;
    r.SetLevel(level), r.SetOutput(output), r.SetInput(3), r.SetStatus(status);
    StatusFactory::GetStatus()->SetLogicalOutputStatus(r);
  }
  static std::vector<std::pair<int, int>> Run(int first, int last) {
    std::vector<std::pair<int, int>> at;
    for (int output = first; output <= last; ++output) at.emplace_back(0, output);
    return at;
  }
  static std::vector<std::pair<int, int>> Join(std::vector<std::pair<int, int>> a,
                                               const std::vector<std::pair<int, int>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(SparseSweepTest, OutputsWithoutATakeLockOrProtectArePassedOverAndAMessageStopsWhereItBegan) {
  for (std::uint16_t output = 0; output < 50; ++output) Set(0, output, Status::TAKE);
  Set(0, 70, Status::PROT);  // a protect without a take: sent
  Set(0, 80, 0);             // nothing: not sent
  Set(1, 10, Status::TAKE);  // board 2's level: not swept here
  Set(2, 42, Status::TAKE);
  Set(2, 98, Status::TAKE);
  auto refreshes = Refreshes(Period());
  using Positions = std::vector<std::pair<int, int>>;
  ASSERT_EQ(refreshes.size(), 2u);
  EXPECT_EQ(refreshes[0], Join(Run(0, 49), Positions{{0, 70}}));
  EXPECT_EQ(refreshes[1], Join(Positions{{2, 42}, {2, 98}}, Run(0, 48))) << "the first sweep ends as it wraps";
  EXPECT_FALSE(background->FirstTime());
  EXPECT_EQ(background->SweepLevel(), 0u);
  EXPECT_EQ(background->SweepOutput(), 49u);

  // Level 0 keeps only output 7 and the protect of 70: the next slow refresh starts at output
  // 49 of level 0, finds 70, the two of level 2 and output 7, and stops back at output 49.
  for (std::uint16_t output = 0; output < 50; ++output) Set(0, output, output == 7 ? Status::TAKE : 0);
  for (int round = 0; round < 2; ++round) {
    std::vector<int> perPeriod;
    Positions sent;
    for (int period = 0; period < 5; ++period) {
      refreshes = Refreshes(Period());
      perPeriod.push_back(static_cast<int>(refreshes.size()));
      for (const auto& r : refreshes) sent = Join(sent, r);
    }
    EXPECT_EQ(perPeriod, (std::vector<int>{0, 0, 0, 1, 0})) << "round " << round;
    EXPECT_EQ(sent, (Positions{{0, 70}, {2, 42}, {2, 98}, {0, 7}})) << "round " << round;
    EXPECT_EQ(background->SweepLevel(), 0u);
    EXPECT_EQ(background->SweepOutput(), 49u);
  }
}

class NoLevelTest : public BkgdTest {
 protected:
  std::string SetText() override { return SweepSet(false); }
};

TEST_F(NoLevelTest, ABoardWithoutLevelsEndsItsFirstSweepAtOnce) {
  const auto sent = Period();
  EXPECT_EQ(Count(sent, kCodeStatusRefresh, formats::kGroupRouterStatus), 0);
  EXPECT_EQ(Count(sent, kCodeAllStatus, formats::kGroupRouterStatus), 1) << "its initial-status-end message";
  EXPECT_FALSE(background->FirstTime());
  const std::string shown = test::ShellText("legacyBkgdShow");
  EXPECT_NE(shown.find("Number of system levels 0\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Board no for lev 10 = 65535\n"), std::string::npos) << shown;
}

}  // namespace
}  // namespace rc
