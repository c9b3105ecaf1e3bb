// The router device on the two-router set: takes, locks and protects through the real routing
// engine into the simulated matrix, the panel's exclusions, events, password level, status
// updates and subscriptions, and gang commands.
#include "RouterControl/protocols/device/routerDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/drivers/legacy/legacyStatus.h"
#include "RouterControl/protocols/device/controlInterface.h"
#include "RouterControl/protocols/device/test/deviceFixture.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/lists/switchListQueue.h"
#include "RouterControl/routing/lists/switchListStore.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

using PT = ProtocolTranslator;
using test::Name;
using test::Take;
using test::Words;
using Switches = std::vector<bsp::CrosspointMatrix::Switch>;

bool Has(const Switches& made, unsigned level, unsigned output, unsigned input) {
  return std::any_of(made.begin(), made.end(),
                     [&](const auto& s) { return s.level == level && s.output == output && s.input == input; });
}

class RouterDeviceTest : public test::DeviceTest {
 protected:
  Status::PhysicalStatusStruct* Entry(std::uint16_t level, std::uint16_t output) {
    return StatusFactory::GetStatus()->GetStatus(level, output);
  }
};

TEST_F(RouterDeviceTest, AMessagesTakeReachesTheMatrixOnTheSwitchFlaggedLevelsWithOneAcknowledgement) {
  EXPECT_EQ(translator.restarts, 1) << "configuring restarts the translator";
  EXPECT_EQ(Run(PT::CONNECT, Take(0, 0xFF, 7, 3)), PT::CONNECT);
  const Switches made = Finish(1);
  EXPECT_EQ(response.Commands(), std::vector<PT::PROTOCOL_COMMAND>{PT::ACKNOWLEDGE});
  EXPECT_TRUE(Has(made, 0, 3, 7));
  EXPECT_TRUE(Has(made, 1, 3, 7));
  EXPECT_TRUE(std::all_of(made.begin(), made.end(), [](const auto& s) { return s.level <= 1; }))
      << "only L0 and L1 (which also follows L0) carry the switch flag";
  EXPECT_EQ(static_cast<int>(Entry(0, 3)->cpid), 3);
  response.replies.clear();
  Run(PT::CONNECT, Take(0, 0, 8, 3));
  EXPECT_TRUE(Has(Finish(0), 0, 3, 8));
  EXPECT_TRUE(response.replies.empty()) << "no acknowledgement asked";
}

TEST_F(RouterDeviceTest, ATakeToEveryDestinationOfOneLevelSwitchesThemAll) {
  EXPECT_EQ(Run(PT::CONNECT, Take(0, 0, 7, 0xFFFF)), PT::CONNECT);
  const Switches made = Finish();
  for (unsigned d = 0; d < 16; ++d) EXPECT_TRUE(Has(made, 0, d, 7)) << d;
  EXPECT_EQ(Run(PT::CONNECT, Take(0, 8, 7, 0xFFFF)), PT::COMMAND_ERROR) << "a level beyond the panel's list";
  Run(PT::COMMAND_ERROR);
}

// Finishing a message schedules its takes and acknowledges it when it asks for that (negatively
// when the storyboard refuses the takes), unless another device has answered it: then nothing
// is acknowledged, and what was refused is switched in neither case.
TEST_F(RouterDeviceTest, FinishingAMessageSchedulesItsTakesAndAcknowledgesAsAllowed) {
  struct Case {
    const char* what;
    std::uint8_t acknowledge;
    std::uint32_t storyboard;  // its answer to the message's actors
    std::vector<PT::PROTOCOL_COMMAND> replies;
    bool switched;
  };
  const Case cases[] = {
      {"acknowledgement asked", 1, 0, {PT::ACKNOWLEDGE}, true},
      {"no acknowledgement asked", 0, 0, {}, true},
      {"the takes refused", 1, Schedule::ACTOR_REJECTED, {PT::NEGATIVE_ACKNOWLEDGE}, false},
  };
  std::uint16_t source = 4;
  for (const Case& c : cases) {
    for (const auto allowed : {ProtocolDevice::Acknowledge::kAsAsked, ProtocolDevice::Acknowledge::kNone}) {
      SCOPED_TRACE(std::string(c.what) +
                   (allowed == ProtocolDevice::Acknowledge::kAsAsked ? ", as asked" : ", answered elsewhere"));
      ++source;
      response.replies.clear();
      const int closes = response.closes;
      const std::uint64_t before = Matrix().Executed();
      ASSERT_EQ(Run(PT::CONNECT, Take(0, 0, source, 3)), PT::CONNECT);
      test::deviceAnswer = c.storyboard;
      std::uint8_t bytes[8] = {0x01, 0, 2, c.acknowledge, 0, 0};
      device->FinishMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes), allowed);
      test::deviceAnswer = 0;
      EXPECT_EQ(response.Commands(),
                allowed == ProtocolDevice::Acknowledge::kAsAsked ? c.replies : std::vector<PT::PROTOCOL_COMMAND>{});
      EXPECT_GT(response.closes, closes) << "the reply is closed";
      RunFiled();
      Drain();
      const Switches made = Matrix().LastSwitches(static_cast<std::size_t>(Matrix().Executed() - before));
      EXPECT_EQ(Has(made, 0, 3, source), c.switched);
    }
  }
}

TEST_F(RouterDeviceTest, ACodeWithoutAnOperationEndsTheMessageWithAParameterError) {
  for (auto code : {static_cast<PT::PROTOCOL_COMMAND>(15), PT::COMMAND_ERROR}) {
    EXPECT_EQ(Run(code), PT::COMMAND_ERROR);
  }
  EXPECT_EQ(parameterErrors, 2);
  EXPECT_EQ(Run(static_cast<PT::PROTOCOL_COMMAND>(200)), 200) << "beyond the table: nothing";
}

TEST_F(RouterDeviceTest, ParametersThePanelsSetsDoNotMapAreRefusedWithCodeFourAndNothingIsTaken) {
  struct Case {
    const char* what;
    PT::PROTOCOL_COMMAND command;
    PT::GenericDataType record;
    bool refused;
    bool code4;
  };
  const Case cases[] = {
      {"matrix 2", PT::CONNECT, Take(2, 0, 7, 3), true, true},
      {"destination beyond the set", PT::CONNECT, Take(0, 0, 7, 16), true, true},
      {"level beyond the set", PT::CONNECT, Take(0, 9, 7, 3), true, true},
      {"unmapped source", PT::CONNECT, Take(0, 0, 15, 3), true, true},
      {"lock of an unmapped source", PT::LOCK, Take(0, 0, 15, 3), false, false},
      {"lock of every destination", PT::LOCK, Take(0, 0, 0xFFFF, 0xFFFF), true, false},
      {"matrix 0xFF", PT::CONNECT, Take(0xFF, 0, 7, 3), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.command, c.record) == PT::COMMAND_ERROR, c.refused) << c.what;
    EXPECT_EQ(outcome.reported && outcome.last.code == 4, c.code4) << c.what;
    if (c.refused) {
      Run(PT::COMMAND_ERROR);  // the translator ends the message: what it collected is dropped
      EXPECT_TRUE(Finish().empty()) << c.what;
    } else {
      Run(PT::COMMAND_ERROR);
    }
  }
}

TEST_F(RouterDeviceTest, ThePanelsOwnExclusionsRefuseASingleLevelTakeOnlyAndKeepTheirOrder) {
  EXPECT_EQ(Run(PT::SET_EXCLUSION, Take(0, 0xFFFF, 0xFFFF, 3)), PT::COMMAND_ERROR) << "every source";
  for (std::uint16_t source : {7, 7, 8, 9}) EXPECT_EQ(Run(PT::SET_EXCLUSION, Take(0, 0, source, 3)), PT::SET_EXCLUSION);
  EXPECT_EQ(device->Exclusions(0), 3u) << "a pair set twice is kept once";
  EXPECT_EQ(Run(PT::CONNECT, Take(0, 0, 7, 3)), PT::COMMAND_ERROR);
  ASSERT_TRUE(outcome.refused);
  EXPECT_EQ(outcome.refusal.code, 8u);
  EXPECT_EQ(outcome.last.code, 8u);
  Run(PT::COMMAND_ERROR);
  EXPECT_EQ(Run(PT::CONNECT, Take(0, 0xFF, 7, 3)), PT::CONNECT) << "every level meets no list";
  EXPECT_TRUE(Has(Finish(), 0, 3, 7));
  EXPECT_EQ(Run(PT::CLEAR_EXCLUSION, Take(0, 0, 8, 3)), PT::CLEAR_EXCLUSION);
  EXPECT_EQ(Run(PT::READ_EXCLUSIONS, Take(0, 0, 0, 3)), PT::READ_EXCLUSIONS);
  ASSERT_EQ(response.replies.back().command, PT::READ_EXCLUSIONS);
  EXPECT_EQ(response.replies.back().words, (std::vector<std::uint16_t>{7, 9})) << "the gap closed in order";
  EXPECT_EQ(Run(PT::READ_EXCLUSIONS, Take(0, 0xFF, 0, 3)), PT::COMMAND_ERROR) << "no wild cards";
}

TEST_F(RouterDeviceTest, ATakeOnAnOutputLockedByAnotherPanelIsReportedAndGoesToTheEngineWhichRefusesIt) {
  struct Case {
    std::uint16_t status, holder;
    std::uint32_t first;
    bool switched;
  };
  // Locked by another panel: 7; protected by another: 13 (the engine keeps the output as it
  // is); protected by this panel: no violation (16 for the missing breakaway flag).
  for (const Case& c : {Case{0x03, 4, 7, false}, Case{0x05, 4, 13, false}, Case{0x05, 3, 16, true}}) {
    Entry(0, 3)->status = c.status;
    Entry(0, 3)->cpid = c.holder;
    EXPECT_EQ(Run(PT::CONNECT, Take(0, 0, 7, 3)), PT::CONNECT);
    ASSERT_TRUE(outcome.reported && outcome.refused);
    EXPECT_EQ(outcome.refusal.code, c.first);
    EXPECT_EQ(outcome.last.code, 0u) << "the take's own report";
    EXPECT_EQ(Has(Finish(), 0, 3, 7), c.switched) << c.first;
  }
  // A reset releases what this panel holds.
  Entry(0, 3)->status = 0x03;
  Entry(0, 3)->cpid = 3;
  EXPECT_EQ(Run(PT::RESET_DEVICE), PT::RESET_DEVICE);
  Finish();
  EXPECT_EQ(Entry(0, 3)->status & 0x02, 0);
}

// A panel whose destination index 3 is the router's output 8: the panel's last error names
// its own destination index for a bad parameter, an exclusion of its own and the take's own
// report, and the logical output for what the output's status or level says of the take.
class MappedDestinationTest : public RouterDeviceTest {
 protected:
  std::string SetText() override {
    std::string text = RouterDeviceTest::SetText();
    const std::string outs = "set-list name=OUTS format=serial values=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
    const auto at = text.find(outs);
    if (at != std::string::npos)
      text.replace(at, outs.size(), "set-list name=OUTS format=serial values=5,6,7,8,9,10,11,12,13,14,15,0,1,2,3,4");
    return text;
  }
};

TEST_F(MappedDestinationTest, TheLastErrorNamesTheDestinationIndexOrTheLogicalOutputByItsCode) {
  ASSERT_EQ(Run(PT::SET_EXCLUSION, Take(0, 0, 9, 3)), PT::SET_EXCLUSION);
  struct Case {
    const char* what;
    PT::GenericDataType take;
    std::uint16_t status, holder;
    PT::COMMAND_ERROR_PARAMETERS refusal;  // code and destination; code 0: nothing refused
    PT::COMMAND_ERROR_PARAMETERS last;
  };
  const Case cases[] = {
      {"unmapped source",
       Take(0, 0, 15, 3),
       0,
       0,
       {0, PT::COMMAND_BAD_PARAMETER, 3},
       {0, PT::COMMAND_BAD_PARAMETER, 3}},
      {"the panel's own exclusion", Take(0, 0, 9, 3), 0, 0, {0, PT::COMMAND_EXCLUDED, 3}, {0, PT::COMMAND_EXCLUDED, 3}},
      {"locked by another panel", Take(0, 0, 7, 3), 0x03, 4, {0, PT::COMMAND_LOCKED, 8}, {0, PT::COMMAND_ACCEPTED, 3}},
      {"protected by another panel",
       Take(0, 0, 7, 3),
       0x05,
       4,
       {0, PT::COMMAND_PROTECTED, 8},
       {0, PT::COMMAND_ACCEPTED, 3}},
      {"no breakaway on the level",
       Take(0, 0, 7, 3),
       0x01,
       3,
       {0, PT::COMMAND_NO_BREAKAWAY, 8},
       {0, PT::COMMAND_ACCEPTED, 3}},
  };
  for (const Case& c : cases) {
    Entry(0, 8)->status = c.status;
    Entry(0, 8)->cpid = c.holder;
    const bool failed = Run(PT::CONNECT, c.take) == PT::COMMAND_ERROR;
    ASSERT_TRUE(outcome.reported) << c.what;
    EXPECT_EQ(outcome.refused, c.refusal.code != 0) << c.what;
    EXPECT_EQ(outcome.refusal.code, c.refusal.code) << c.what;
    EXPECT_EQ(outcome.refusal.destination, c.refusal.destination) << c.what;
    EXPECT_EQ(outcome.last.code, c.last.code) << c.what;
    EXPECT_EQ(outcome.last.destination, c.last.destination) << c.what;
    if (failed)
      Run(PT::COMMAND_ERROR);
    Finish();
  }
}

TEST_F(RouterDeviceTest, EventsNeedAnIdAndAreDefinedOnce) {
  PT::GenericDataType event{};
  event.event.event = 0;
  EXPECT_EQ(Run(PT::DEFINE_EVENT, event), PT::COMMAND_ERROR);
  event.event.event = 9;
  event.event.argument = 0x23000000;
  EXPECT_EQ(Run(PT::DEFINE_EVENT, event), PT::DEFINE_EVENT);
  EXPECT_EQ(device->EventId(), 9);
  EXPECT_EQ(Run(PT::DEFINE_EVENT, event), PT::COMMAND_ERROR);
  EXPECT_EQ(device->EventId(), 0) << "a failed command drops the message's event";
  EXPECT_EQ(Run(PT::CLEAR_EVENT, event), PT::CLEAR_EVENT);
}

// A deferred event's takes with the storyboard's part played by the test: filed actors wait
// until the event's time, when they run and are deleted as the storyboard's cast does it. An
// actor handed back to the storyboard after that is caught before it is read.
std::vector<const Actor*> fired;
std::uint32_t FileDeferred(Actor* actor) {
  fired.erase(std::remove(fired.begin(), fired.end(), actor), fired.end());  // an address used again
  return test::DeviceFile(actor);
}
int TakeBackUnfired(Actor* actor) {
  if (std::find(fired.begin(), fired.end(), actor) != fired.end()) {
    ADD_FAILURE() << "the storyboard was handed back an actor it deleted when it ran";
    return 2;
  }
  EXPECT_EQ(actor->RequiredQoS(), Actor::DEFERRED);  // what the storyboard reads first
  return test::DeviceTakeBack(actor);
}
// Observers run later, as the storyboard runs them, not inside the status store's lock.
std::vector<Actor*> notifying;
std::uint32_t NotifyLater(Actor* observer) {
  if (std::find(notifying.begin(), notifying.end(), observer) == notifying.end())
    notifying.push_back(observer);
  return 0;
}

class DeferredEventTest : public RouterDeviceTest {
 protected:
  void SetUp() override {
    RouterDeviceTest::SetUp();
    fired.clear();
    ActorAccumulator::SetScheduler(&FileDeferred, &TakeBackUnfired);
    Status::SetScheduler(&NotifyLater);
  }
  void TearDown() override {
    Status::SetScheduler(&test::RunNow);
    Settle();
    RouterDeviceTest::TearDown();
  }
  // The engine finishes what it holds and the observers run: notifications come back.
  void Settle() {
    Drain();
    std::vector<Actor*> observers;
    observers.swap(notifying);
    for (Actor* observer : observers) test::RunNow(observer);
    Drain();
  }
  static PT::GenericDataType Event(std::uint8_t number) {
    PT::GenericDataType record{};
    record.event.event = number;
    record.event.argument = 0x10000000;  // 10:00:00:00
    return record;
  }
  // Event 1 with one take under it, filed at the end of its message.
  void DefineWithATake(std::uint16_t source) {
    ASSERT_EQ(Run(PT::DEFINE_EVENT, Event(1)), PT::DEFINE_EVENT);
    ASSERT_EQ(Run(PT::CONNECT, Take(0, 0, source, 3)), PT::CONNECT);
    Run(PT::END_OF_MESSAGE);
    ASSERT_EQ(test::deviceFiled.size(), 1u);
  }
  // The event's time: its actors run and are deleted; their lists are in the engine and their
  // notifications not yet back.
  void Fire() {
    std::vector<Actor*> actors;
    actors.swap(test::deviceFiled);
    for (Actor* actor : actors) {
      actor->QualifyAction();
      actor->Action();
      fired.push_back(actor);
      delete actor;
    }
  }
};

TEST_F(DeferredEventTest, AClearBetweenTheEventsTimeAndItsNotificationLeavesTheRunActorAndEndsTheEvent) {
  struct Case {
    const char* what;
    PT::PROTOCOL_COMMAND clear;  // END_OF_MESSAGE: no clear
    std::uint8_t event;
    std::uint16_t source;
  };
  const Case cases[] = {
      {"the notification alone", PT::END_OF_MESSAGE, 0, 7},
      {"clear of the event", PT::CLEAR_EVENT, 1, 8},
      {"clear of every event", PT::CLEAR_EVENT, 0, 9},
      {"reset of the device", PT::RESET_DEVICE, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DefineWithATake(c.source);
    const std::uint64_t before = Matrix().Executed();
    Fire();
    Run(c.clear, Event(c.event));
    if (c.clear != PT::END_OF_MESSAGE) {
      EXPECT_EQ(Run(PT::DEFINE_EVENT, Event(1)), PT::DEFINE_EVENT) << "the clear ended the event";
    }
    Settle();  // the take's notification comes back
    const auto made = static_cast<std::size_t>(Matrix().Executed() - before);
    const Switches switched = Matrix().LastSwitches(made);
    EXPECT_TRUE(std::any_of(switched.begin(), switched.end(), [&](const auto& m) {
      return m.output == 3 && m.input == c.source;
    })) << "the take ran at the event's time";
    if (c.clear != PT::END_OF_MESSAGE) {
      EXPECT_EQ(Run(PT::DEFINE_EVENT, Event(1)), PT::COMMAND_ERROR)
          << "the cleared list's notification does not end the event defined again";
      EXPECT_EQ(Run(PT::CLEAR_EVENT, Event(1)), PT::CLEAR_EVENT);
    }
    EXPECT_EQ(Run(PT::DEFINE_EVENT, Event(1)), PT::DEFINE_EVENT) << "event 1 is free again";
    EXPECT_EQ(Run(PT::CLEAR_EVENT, Event(1)), PT::CLEAR_EVENT);
  }
  // Before the event's time its actor is taken back from the storyboard.
  DefineWithATake(11);
  EXPECT_EQ(Run(PT::CLEAR_EVENT, Event(1)), PT::CLEAR_EVENT);
  EXPECT_TRUE(test::deviceFiled.empty());
}

TEST_F(DeferredEventTest, ATakeCutShortUnderAnEventClearsAllOfItSoTheNumberDefinedAgainStartsEmpty) {
  for (PT::PROTOCOL_COMMAND end : {PT::END_OF_MESSAGE, PT::COMMAND_ERROR}) {
    SCOPED_TRACE(end);
    ASSERT_EQ(Run(PT::DEFINE_EVENT, Event(1)), PT::DEFINE_EVENT);
    ASSERT_EQ(Run(PT::CONNECT, Take(0, 0, 7, 3)), PT::CONNECT);
    EXPECT_EQ(Run(PT::CONNECT), PT::COMMAND_ERROR) << "no arguments: the take is cut short";
    Run(end);
    EXPECT_TRUE(test::deviceFiled.empty()) << "the take collected under the cleared event goes home unfiled";
    DefineWithATake(8);
    Fire();
    Run(PT::CLEAR_EVENT, Event(1));
    Settle();
    EXPECT_EQ(Run(PT::DEFINE_EVENT, Event(1)), PT::DEFINE_EVENT);
    EXPECT_EQ(Run(PT::CLEAR_EVENT, Event(1)), PT::CLEAR_EVENT);
  }
}

// Every list of the pool is in the pool or on its way home through the engine's queues: none is
// held where no frame reaches it.
void ExpectNoListHeldOutsideTheEngine() {
  int held = 0;
  for (std::uint32_t i = 0; i < SwitchListQueue::kSlots; ++i) {
    if (test::PlacesOf(RouterControlBase::GetSwitchListStore()->GetOriginalList(i)).empty())
      ADD_FAILURE() << "list " << i << " is held outside the pool and the engine's queues (" << ++held << ")";
  }
}

// A message a failed command abandons keeps nothing it collected: its lists are home at once,
// and its takes are not carried out by the panel's next message. The failures: a take cut
// short, a take to a level beyond the panel's list, and a clear of every event that finds the
// event's take already run (it answers the failure).
TEST_F(DeferredEventTest, AMessageAFailedCommandAbandonsLeavesNoListOutAndNoTakeForTheNextMessage) {
  struct Case {
    const char* what;
    PT::PROTOCOL_COMMAND failing;
    PT::GenericDataType record;
    bool decoded;
    bool notified;  // the event's take has been notified before the message
  };
  const Case cases[] = {
      {"a take cut short", PT::CONNECT, {}, false, true},
      {"a take beyond the panel's levels", PT::CONNECT, Take(0, 8, 7, 3), true, true},
      {"a clear of every event after its take ran", PT::CLEAR_EVENT, Event(0), true, false},
  };
  std::uint16_t source = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DefineWithATake(++source);
    Fire();
    if (c.notified)
      Settle();
    const std::uint16_t abandoned = ++source;
    ASSERT_EQ(Run(PT::CONNECT, Take(0, 0, abandoned, 3)), PT::CONNECT);
    if (c.decoded)
      records.push_back(c.record);
    EXPECT_EQ(Run(c.failing), PT::COMMAND_ERROR);
    // The panel clears every event; a clear that fails abandons its own message too.
    Run(PT::CLEAR_EVENT, Event(0));
    EXPECT_TRUE(test::deviceFiled.empty()) << "nothing of the abandoned message is filed";
    Settle();
    ExpectNoListHeldOutsideTheEngine();
    const std::uint16_t next = ++source;
    ASSERT_EQ(Run(PT::CONNECT, Take(0, 0, next, 4)), PT::CONNECT);
    const Switches made = Finish();
    const auto onto = [&](unsigned output, unsigned input) {
      return std::any_of(made.begin(), made.end(),
                         [&](const auto& m) { return m.output == output && m.input == input; });
    };
    EXPECT_TRUE(onto(4, next)) << "the next message's own take";
    EXPECT_FALSE(onto(3, abandoned)) << "the abandoned take is not carried out later";
    Settle();
    ExpectNoListHeldOutsideTheEngine();
    EXPECT_EQ(Run(PT::DEFINE_EVENT, Event(1)), PT::DEFINE_EVENT) << "event 1 is free again";
    EXPECT_EQ(Run(PT::CLEAR_EVENT, Event(1)), PT::CLEAR_EVENT);
  }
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
  const Case cases[] = {
      {"WRONG\0", 89, 90}, {"\0\0\0\0\0\0", 50, 90}, {"SUPER\0", 89, 89}, {"OPER\0\0", 89, 89}, {"OPER\0\0", 41, 41}};
  for (const Case& c : cases) {
    PT::GenericDataType record{};
    record.password.level = c.level;
    std::memcpy(record.password.password, c.password, 6);
    EXPECT_EQ(Run(PT::SET_PASSWORD_LEVEL, record), PT::SET_PASSWORD_LEVEL) << c.password;
    EXPECT_EQ(device->PasswordLevel(), c.after) << c.password;
  }
}

// Outputs with password levels: OUT3 at the panel's own level 90, OUT4 above it.
class OutputPasswordTest : public RouterDeviceTest {
 protected:
  std::string SetText() override {
    std::string text = RouterDeviceTest::SetText();
    for (const auto& [output, level] : {std::pair{"OUT3", "90"}, {"OUT4", "91"}}) {
      const auto at = text.find(std::string("output name=") + output + " ");
      const auto end = text.find('\n', at);
      if (at != std::string::npos && end != std::string::npos)
        text.insert(end, std::string(" password=") + level);
    }
    return text;
  }
};

// A panel's take is judged by the panel's password level (after a changed level too): it
// switches an output of that level and is refused on an output of a higher one.
TEST_F(OutputPasswordTest, ATakeSwitchesTheOutputsUpToThePanelsPasswordLevel) {
  struct Case {
    std::uint8_t panelLevel;
    std::uint16_t source, output;
    bool switched;
  };
  const Case cases[] = {{90, 7, 3, true}, {90, 7, 4, false}, {90, 7, 2, true}, {41, 8, 3, false}, {41, 8, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("panel level " + std::to_string(c.panelLevel) + ", OUT" + std::to_string(c.output));
    if (device->PasswordLevel() != c.panelLevel) {
      PT::GenericDataType record{};
      record.password.level = c.panelLevel;
      std::memcpy(record.password.password, "OPER\0\0", 6);
      Run(PT::SET_PASSWORD_LEVEL, record);
      ASSERT_EQ(device->PasswordLevel(), c.panelLevel);
    }
    EXPECT_EQ(Run(PT::CONNECT, Take(0, 0, c.source, c.output)), PT::CONNECT);
    EXPECT_EQ(Has(Finish(), 0, c.output, c.source), c.switched);
  }
}

// --- Takes by name and index, sequences ---

TEST_F(RouterDeviceTest, TakesByNameAndIndexSkipTheChecksAndReadNoMoreSourcesThanTheRecordHolds) {
  Entry(0, 5)->status = 0x03;  // locked by another panel: the device does not look
  Entry(0, 5)->cpid = 4;
  PT::GenericDataType byName{};
  std::strcpy(byName.byName.destination, "OUT4");
  byName.byName.count = 0xFFFF;  // more than the record holds
  for (int i = 0; i < PT::kMaxTakeSources; ++i) {
    std::snprintf(byName.byName.sources[i].name, 9, "IN%d", i % 14 + 1);
    byName.byName.sources[i].levelMask = 0x1;
  }
  EXPECT_EQ(Run(PT::CONNECT_BY_NAME, byName), PT::CONNECT_BY_NAME);
  EXPECT_FALSE(outcome.reported) << "nothing reported";
  Switches made = Finish();
  EXPECT_TRUE(Has(made, 0, 4, 31 % 14 + 1)) << "the last entry the record holds is taken";
  PT::GenericDataType byIndex{};
  byIndex.byIndex.destination = 5;
  byIndex.byIndex.count = 40;
  byIndex.byIndex.sources[0] = {9, 0x3};
  byIndex.byIndex.sources[1] = {16, 0x1};  // beyond the set: skipped
  EXPECT_EQ(Run(PT::CONNECT_BY_INDEX, byIndex), PT::CONNECT_BY_INDEX);
  EXPECT_FALSE(outcome.reported) << "nothing reported";
  made = Finish();
  EXPECT_TRUE(Has(made, 1, 5, 9)) << "L1 has no lock";
  std::strcpy(byName.byName.destination, "NOSUCH");
  EXPECT_EQ(Run(PT::CONNECT_BY_NAME, byName), PT::CONNECT_BY_NAME) << "no destination: nothing, and success";
  EXPECT_TRUE(Finish().empty());
}

TEST_F(RouterDeviceTest, AByIndexTakeTheAccumulatorRefusesIsLogged) {
  test::deviceAnswer = Schedule::ACTOR_REJECTED;
  PT::GenericDataType byIndex{};
  byIndex.byIndex.destination = 2;
  byIndex.byIndex.count = PT::kMaxTakeSources;
  for (auto& s : byIndex.byIndex.sources) s = {1, 0xFF};  // 32 x 8 switches: past the 200 limit
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(PT::CONNECT_BY_INDEX, byIndex), PT::CONNECT_BY_INDEX);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("refused by the accumulator"), std::string::npos) << log;
  Run(PT::COMMAND_ERROR);
  test::deviceAnswer = 0;
}

TEST_F(RouterDeviceTest, ASequenceByNameThatMatchesNothingIsAParameterError) {
  EXPECT_EQ(Run(PT::SEQUENCE_CONNECT_BY_NAME, Name("NOSEQ")), PT::COMMAND_ERROR);
  EXPECT_EQ(Run(PT::SEQUENCE_CONNECT, Words(40)), PT::SEQUENCE_CONNECT) << "an unknown sequence takes nothing";
  EXPECT_TRUE(Finish().empty());
}

// Panel 3 with a sequence set (in the wide form its board type reads) and an override set: a
// salvo named by the start of its name switches each take on the levels of its masks, a name
// that begins no salvo is refused and switches nothing, and an override switches its source.
// Both lists are read from the set as it stands, whatever image of the board reads them first.
class PanelListTest : public RouterDeviceTest {
 protected:
  std::string SetText() override {
    std::string text = RouterDeviceTest::SetText();
    const std::string panel = "panel number=3 name=DESK3 ";
    const auto at = text.find(panel);
    const auto end = text.find('\n', at);
    if (at != std::string::npos)
      text.insert(end, " sequences=SALVOS overrides=OVS");
    return text +
           "sequence list=SALVOS form=wide name=EVENING takes=7>3@0,8>4@0+1,6>5@0\n"
           "sequence list=SALVOS form=wide name=MORNING takes=2>3@0\n"
           "override list=OVS long=yes name=STUDIO source=6 levels=0\n";
  }
};

TEST_F(PanelListTest, ASalvoByNameSwitchesEveryTakeOfIt) {
  EXPECT_EQ(Run(PT::SEQUENCE_CONNECT_BY_NAME, Name("EVE")), PT::SEQUENCE_CONNECT_BY_NAME);
  const Switches made = Finish();
  EXPECT_TRUE(Has(made, 0, 3, 7));
  EXPECT_TRUE(Has(made, 0, 4, 8));
  EXPECT_TRUE(Has(made, 1, 4, 8));
  EXPECT_TRUE(Has(made, 0, 5, 6));
  EXPECT_EQ(Run(PT::SEQUENCE_CONNECT_BY_NAME, Name("NOON")), PT::COMMAND_ERROR);
  Run(PT::COMMAND_ERROR);
  EXPECT_TRUE(Finish().empty());
}

TEST_F(PanelListTest, AnOverrideSwitchesItsSourceToTheOutput) {
  EXPECT_EQ(Run(PT::OVERRIDE_CONNECT, Words(0, 9)), PT::OVERRIDE_CONNECT);
  EXPECT_TRUE(Has(Finish(), 0, 9, 6));
}

// --- Status updates and subscriptions ---

class StatusUpdateTest : public RouterDeviceTest {
 protected:
  // Output `output` of `level` carries `input` with `status` (level 2 is the peer's: its
  // status comes over the legacy link).
  void Carry(std::uint16_t level, std::uint16_t output, std::uint16_t input, std::uint16_t status) {
    if (level == 2) {
      RCData record;
      record.SetLevel(level);
      record.SetOutput(output);
      record.SetInput(input);
      record.SetStatus(status);
      record.SetResponseCpid(0xFFFF);
      LegacyStatus::SaveStatus(record, true);
      LegacyStatus::Close();
      return;
    }
    Entry(level, output)->input = static_cast<std::int16_t>(input);
    Entry(level, output)->logicalInput = input;
    Entry(level, output)->status = status;
  }
  void Change(std::uint16_t level, std::uint16_t output, std::uint16_t response = 0) {
    RCData record;
    record.SetLevel(level);
    record.SetOutput(output);
    record.SetStatus(0x2001);
    record.SetResponse(response);
    device->UpdateStatus(record, output);
  }
};

TEST_F(StatusUpdateTest, ASubscribedDestinationGetsOneUpdateOfEachKindWithItsSourcesGroupedByLevel) {
  for (bool native : {true, false}) {
    translator.native = native;
    response.replies.clear();
    Carry(0, 3, 7, 0x0001);
    Carry(2, 3, 7, 0x0001);
    Carry(5, 3, 7, 0x0001);
    Carry(1, 3, 9, 0x0001);
    Carry(6, 3, 4, 0x0081);  // unconfirmed: left out
    EXPECT_EQ(Run(PT::SUBSCRIBE_BY_INDEX, Words(3, 0xFFFF)), PT::SUBSCRIBE_BY_INDEX);
    EXPECT_EQ(Run(PT::SUBSCRIBE_BY_NAME, Name("OUT3")), PT::SUBSCRIBE_BY_NAME);
    response.replies.clear();
    Change(0, 3);
    Change(1, 3);
    device->CloseResponse();
    if (!native) {
      EXPECT_TRUE(response.replies.empty()) << "an ES panel gets no subscription updates";
      continue;
    }
    ASSERT_EQ(response.Commands(),
              (std::vector<PT::PROTOCOL_COMMAND>{PT::STATUS_UPDATE_BY_INDEX, PT::STATUS_UPDATE_BY_NAME}));
    for (const auto& reply : response.replies) {
      const PT::DestinationStatus& r = reply.record.destinationStatus;
      EXPECT_EQ(r.destination, 3);
      ASSERT_EQ(r.entries, 2);
      EXPECT_EQ(r.entry[0].source, 7);
      EXPECT_EQ(r.entry[0].levelMask, 0x25u);
      EXPECT_EQ(r.entry[1].source, 9);
      EXPECT_EQ(r.entry[1].levelMask, 0x02u);
    }
    EXPECT_STREQ(response.replies[1].record.destinationStatus.entry[0].sourceName, "IN7     ");
    response.replies.clear();
    device->CloseResponse();
    EXPECT_TRUE(response.replies.empty()) << "nothing pending any more";
  }
  EXPECT_EQ(Run(PT::UNSUBSCRIBE_BY_NAME, Name("NOSUCH")), PT::COMMAND_ERROR);
  EXPECT_EQ(Run(PT::SUBSCRIBE_BY_INDEX, Words(7, 3)), PT::SUBSCRIBE_BY_INDEX) << "first after last: nothing";
  device->InitializeConfiguration();
  EXPECT_EQ(device->Bitmap(RouterDevice::SUBSCRIBED_INDEX)[0], 0u) << "a new set drops subscriptions";
  EXPECT_EQ(device->Bitmap(RouterDevice::SUBSCRIBED_NAME)[0], 0u);
  EXPECT_EQ(device->Bitmap(RouterDevice::CHANGED)[0], 0xFFFFFFFFu) << "and marks every destination changed";
}

TEST_F(StatusUpdateTest, APathFullAnswerReachesAPanelThatWantsLockAndProtectUpdatesWithBit0x1000) {
  translator.autoUpdates = {PT::STATUS_LOCK_PROTECT_REQUEST, PT::STATUS_REPLY};
  Carry(0, 3, 7, 0x0001);
  Change(0, 3, 25);
  ASSERT_EQ(response.Commands(),
            (std::vector<PT::PROTOCOL_COMMAND>{PT::STATUS_REPLY, PT::STATUS_LOCK_PROTECT_REQUEST}));
  EXPECT_EQ(response.replies[1].record.status.status & 0x1000, 0x1000);
  EXPECT_EQ(response.replies[1].record.status.source, 7);
  EXPECT_TRUE(device->TstDestChanged(3));
}

TEST_F(StatusUpdateTest, ObservingAnOutputAnswersItsStatusAndAnOutputWithoutAPhysicalOneIsSkipped) {
  translator.autoUpdates = {PT::STATUS_REPLY};
  Carry(0, 4, 6, 0x0001);
  EXPECT_EQ(Run(PT::OBSERVER_REQUEST, Take(0, 0, 0, 4)), PT::OBSERVER_REQUEST);
  ASSERT_EQ(response.Commands(), std::vector<PT::PROTOCOL_COMMAND>{PT::STATUS_REPLY});
  EXPECT_EQ(response.replies[0].record.status.source, 6);
  EXPECT_EQ(response.replies[0].record.status.confirmed, 1);
  EXPECT_EQ(
      RouterObserver::Instance().WatchCount(BoardConfig::Instance().GetSwitcherCpSpecImage()->GetLocalPanelNumber(3)),
      1);
  EXPECT_EQ(Run(PT::OBSERVER_DELETE_ALL), PT::OBSERVER_DELETE_ALL);
}

class BitmapTest : public test::DeviceTest {
 protected:
  std::string ExtraSet() override {
    std::string values32, values33;
    for (int i = 0; i < 32; ++i) values32 += (i ? "," : "") + std::to_string(i % 16);
    values33 = values32 + ",0";
    return "set-list name=OUTS32 format=serial values=" + values32 +
           "\nset-list name=OUTS33 format=serial values=" + values33 +
           "\npanel number=15 name=WIDE32 board=1 model=61167 id=12 input=INS output=OUTS32 levels=KEYS\n"
           "panel number=16 name=WIDE33 board=1 model=61167 id=13 input=INS output=OUTS33 levels=KEYS\n";
  }
};

TEST_F(BitmapTest, ThirtyTwoAndThirtyThreeOutputsBothTakeTwoWords) {
  for (std::uint16_t panel : {15, 16}) {
    RouterDevice wide(&translator, &response, panel, panel);
    EXPECT_EQ(wide.BitmapWords(), 2u) << panel;
  }
}

// --- Gang commands ---

TEST_F(RouterDeviceTest, AGangCommandGoesToTheSinkAndKeepsItsWordsWhenItCarriesTooMany) {
  std::vector<PT::GangMessage> sent;
  ControlInterface::Instance().SetSink([&](const PT::GangMessage& m) { sent.push_back(m); });
  PT::GenericDataType gang{};
  gang.gang.commandType = 0;
  gang.gang.count = 2;
  gang.gang.destinations[0] = 11;
  gang.gang.destinations[1] = 12;
  EXPECT_EQ(Run(PT::GANG_COMMAND, gang), PT::GANG_COMMAND);
  gang.gang.count = 20;
  gang.gang.destinations[0] = 99;
  EXPECT_EQ(Run(PT::GANG_COMMAND, gang), PT::GANG_COMMAND);
  gang.gang.commandType = 2;
  EXPECT_EQ(Run(PT::GANG_COMMAND, gang), PT::GANG_COMMAND) << "gang code 2 is not repeated";
  ControlInterface::Instance().SetSink(nullptr);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].gangDestination, 0) << "a panel without a gang entry";
  EXPECT_EQ(sent[0].device, 3);
  EXPECT_EQ(sent[0].panel, 3);
  EXPECT_EQ(sent[1].count, 20);
  EXPECT_EQ(sent[1].destinations[0], 11) << "20 words keep the previous ones";
}

TEST_F(RouterDeviceTest, BreakawayFlagsAnswerOneByteForEachLevelOfTheDestination) {
  PT::GenericDataType breakaway{};
  breakaway.breakaway.destination = 3;
  EXPECT_EQ(Run(PT::SWITCH_BREAKAWAY_REQUEST, breakaway), PT::SWITCH_BREAKAWAY_REQUEST);
  ASSERT_EQ(response.Commands().back(), PT::SWITCH_BREAKAWAY_REQUEST);
  EXPECT_EQ(response.replies.back().record.breakaway.levels, 8u);
  EXPECT_EQ(Run(PT::GANG_PARAMETERS_REQUEST), PT::GANG_PARAMETERS_REQUEST);
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

// Nine left/right audio pairs on this board (left level physical p, right p + 4): three among
// the set's levels, six on twelve levels more (levels 11 to 22), all in the level list of panel 15.
class AudioPairTest : public test::DeviceTest {
 protected:
  std::string ExtraSet() override {
    std::string text;
    const int physicals[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21};
    for (int physical : physicals) {
      text += "level switcher=AUDIO" + std::to_string(physical) + " name=A" + std::to_string(physical) +
              " board=1 physical=" + std::to_string(physical) + " inputs=2 outputs=2 driver=B\n";
    }
    std::string keys = "K0:0,K1:1,K3:3";
    for (int level = 4; level < 23; ++level) keys += ",K" + std::to_string(level) + ":" + std::to_string(level);
    for (int level : {0, 1, 3, 11, 12, 13, 14, 19, 20})
      text += "audio-mode level=" + std::to_string(level) + " mode=L\n";
    for (int level : {4, 5, 7, 15, 16, 17, 18, 21, 22})
      text += "audio-mode level=" + std::to_string(level) + " mode=R\n";
    return text + "level-set name=AUDKEYS keys=" + keys +
           "\npanel number=15 name=PAIRS board=1 model=61167 id=12 input=INS output=OUTS levels=AUDKEYS\n";
  }
};

TEST_F(AudioPairTest, MoreThanEightAudioPairsKeepEightAndLogTheRest) {
  ::testing::internal::CaptureStderr();
  RouterDevice pairs(&translator, &response, 15, 15);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(pairs.AudioPairCount(), 8);
  EXPECT_EQ(pairs.AudioPair(0), (std::pair<std::uint16_t, std::uint16_t>{0, 3})) << "level 0 with level 4";
  EXPECT_NE(log.find("audio pair of levels 20 and 22 left out"), std::string::npos) << log;
  RunOn(pairs, PT::AUDIO_PAIRS_REQUEST, 0);
  ASSERT_EQ(response.Commands().back(), PT::AUDIO_PAIRS_REQUEST);
  EXPECT_EQ(response.replies.back().record.audioPairs.count, 8);
  EXPECT_EQ(response.replies.back().record.audioPairs.pairs[7][0], 18);
  EXPECT_EQ(response.replies.back().record.audioPairs.pairs[7][1], 20);
}

}  // namespace
}  // namespace rc
