// The data-router resolver on the two-router set's data-router levels (L3 enforce, with an off
// time of 10 frames; L7 advise): reverse switches, freed ports, lock and protect of the old
// partner, advise refusals, the reverse-lock walk, a full list, and the off time's deferred
// take with the time of day it is due.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/routing/actors/deferredTake.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/resolvers/dataRouterResolver.h"
#include "RouterControl/routing/switching/switchProcessor.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

using PSS = Status::PhysicalStatusStruct;

using test::FiledActors;

struct Take {
  std::uint16_t level, input, output;
};
struct Entry {
  std::uint16_t level, input, output, response, status, cpid = 0;
  std::uint16_t physicalInput = 0xFFFF, physicalOutput = 0xFFFF;
};
// Output `o` of a level carrying input `i` (a take), with extra status bits and owner.
struct Hold {
  std::uint16_t level, output, input, bits = 0, cpid = 0;
};

// The two-router set with group 3: L3's output 20 (physical 12, the only logical output of that
// port) feeds input 22 of L0 (physical 15).
std::string TieLineOnDataRouter(std::string text) {
  text.replace(text.find(" L3=12 L4=12 ", text.find("output name=OUT12 ")), 13, " L4=12 ");
  return text +
         "input name=__G03_0 L0=15g\noutput name=__G03_0 L3=12\n"
         "tieline count=1 physical-input=15 logical-input=22 physical-output=12 logical-output=20 from=3 to=0\n";
}

class DataRouterTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    Start(test::TwoRouterText());
    FiledActors::DeleteFiled();
    DeferredTake::SetScheduler(&FiledActors::File);
  }
  void TearDown() override {
    if (list != nullptr) {
      EXPECT_EQ(RouterControlBase::GetSwitchListStore()->Return(&list), 0);
    }
    FiledActors::DeleteFiled();
    DeferredTake::SetScheduler(nullptr);
    drDebug = enforceDebug = checkProtectDebug = 0;
    resolver.reset();
    SwitchProcessor::Forget();
    RoutingTest::TearDown();
  }
  // The set, with every output of L3 and L7 on the safe input (a data router at rest).
  void Start(const std::string& set) {
    SwitchProcessor::Forget();
    RestoreSet(set);
    ASSERT_EQ(StatusFactory::GetStatus()->Initialize(), 0);
    for (std::uint16_t level : {3, 7}) {
      for (std::uint16_t o = 0; o < 16; ++o) Set({level, o, 0});
    }
    resolver = std::make_unique<DataRouterResolver>();
  }
  static void Set(const Hold& h) {
    PSS* e = StatusFactory::GetStatus()->GetStatus(h.level, h.output);
    ASSERT_NE(e, nullptr);
    e->status = static_cast<std::uint16_t>(Status::TAKE | h.bits), e->cpid = h.cpid;
    e->input = static_cast<std::int16_t>(h.input), e->logicalInput = h.input, e->response = 0;
  }
  // A list of logical takes from panel `cpid` (after `filler` entries already answered),
  // translated as the switch processor does, then resolved.
  RCDataList& Resolve(const std::vector<Take>& takes, std::uint16_t cpid = 3, int filler = 0) {
    if (list == nullptr)
      list = RouterControlBase::GetDefaultList();
    list->Reset();
    list->cpid = cpid;
    list->password = 6;
    list->listCount = 0;
    for (int i = 0; i < filler + static_cast<int>(takes.size()); ++i) {
      RCData& e = list->rcData[list->listCount++];
      e = RCData{};
      const Take& t = i < filler ? Take{0, 1, 1} : takes[i - filler];
      e.SetLevel(t.level), e.SetInput(t.input), e.SetOutput(t.output);
    }
    PathResolver::TranslateLogicalSwitchList(*list);
    for (int i = 0; i < filler; ++i) list->rcData[i].SetResponse(E_INVALID);
    EXPECT_EQ(resolver->GetMoreSwitches(*list), 0);
    return *list;
  }
  static void Expect(const RCDataList& l, const std::vector<Entry>& entries, int first = 0) {
    ASSERT_EQ(l.listCount - first, static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      const RCData& e = l.rcData[first + i];
      const Entry& x = entries[i];
      EXPECT_EQ(e.GetLevel(), x.level);
      EXPECT_EQ(e.GetInput(), x.input);
      EXPECT_EQ(e.GetOutput(), x.output);
      EXPECT_EQ(e.GetResponse(), x.response);
      EXPECT_EQ(e.GetStatus(), x.status);
      if (x.cpid != 0) {
        EXPECT_EQ(e.GetResponseCpid(), x.cpid);
      }
      EXPECT_EQ(e.GetPhysicalInput(), x.physicalInput == 0xFFFF ? e.GetInput() : x.physicalInput);
      EXPECT_EQ(e.GetPhysicalOutput(), x.physicalOutput == 0xFFFF ? e.GetOutput() : x.physicalOutput);
    }
  }

  std::unique_ptr<DataRouterResolver> resolver;
  RCDataList* list = nullptr;
};

// The cases on an enforce level without an off time, and on the advise level L7.
TEST_F(DataRouterTest, ReverseSwitchesFreedPortsAndRefusals) {
  std::string text = test::TwoRouterText();
  text.erase(text.find(" offtime=16"), 11);
  struct Case {
    const char* name;
    std::vector<Hold> holds;
    std::vector<Take> takes;
    std::vector<Entry> entries;
    std::uint16_t destinationResponse = 0;
  };
  const std::uint16_t R = Status::DR_REV, TL = Status::LOCK, TP = Status::PROT;
  const Case cases[] = {
      {"same port: the reverse mark only", {}, {{3, 4, 4}}, {{3, 4, 4, E_OK, R}}},
      {"the safe input frees the destination's current source port",
       {{3, 5, 2}, {3, 2, 5}},
       {{3, 0, 5}},
       {{3, 0, 5, E_OK, 0}, {3, 0, 2, E_OK, 0, 3}}},
      {"both ports busy: the current source's port and the old partner get the safe input, then the reverse",
       {{3, 8, 9}, {3, 9, 8}, {3, 6, 7}, {3, 7, 6}},
       {{3, 6, 8}},
       {{3, 6, 8, E_OK, R}, {3, 0, 9, E_OK, 0, 3}, {3, 0, 7, E_OK, 0, 3}, {3, 8, 6, E_OK, 0, 3}}},
      {"the old partner locked by another panel", {{3, 6, 7}, {3, 7, 6, TL, 4}}, {{3, 6, 8}},
       {{3, 6, 8, E_LOCKED, R & 0, 4}}, E_LOCKED},
      {"the old partner locked by the requester", {{3, 6, 7}, {3, 7, 6, TL, 3}}, {{3, 6, 8}},
       {{3, 6, 8, E_LOCKED, 0, 3}}, E_LOCKED},
      {"the old partner protected by another panel answers locked", {{3, 6, 7}, {3, 7, 6, TP, 4}}, {{3, 6, 8}},
       {{3, 6, 8, E_LOCKED, 0, 4}}, E_LOCKED},
      {"the old partner protected by the requester",
       {{3, 6, 7}, {3, 7, 6, TP, 3}},
       {{3, 6, 8}},
       {{3, 6, 8, E_OK, R}, {3, 0, 7, E_OK, 0, 3}, {3, 8, 6, E_OK, 0, 3}}},
      {"advise: the new source's port output on the safe input", {}, {{7, 6, 8}}, {{7, 6, 8, E_OK, R}, {7, 8, 6, E_OK, 0, 3}}},
      {"advise: the new source's port output busy", {{7, 6, 7}}, {{7, 6, 8}},
       {{7, 6, 8, E_NO_CONNECTION, R, 0, 6, 8}}},
      {"advise: the safe input while its own port carries it", {}, {{7, 0, 5}}, {{7, 0, 5, E_OK, 0}}},
      {"advise: the safe input while its own port carries another", {{7, 0, 3}}, {{7, 0, 5}},
       {{7, 0, 5, E_NO_CONNECTION, 0, 0, 0, 5}}},
      {"three takes are resolved, not what they append",
       {{3, 8, 9}, {3, 9, 8}},
       {{3, 4, 4}, {3, 6, 8}, {3, 1, 2}},
       {{3, 4, 4, E_OK, R},
        {3, 6, 8, E_OK, R},
        {3, 1, 2, E_OK, R},
        {3, 0, 9, E_OK, 0, 3},
        {3, 8, 6, E_OK, 0, 3},
        {3, 2, 1, E_OK, 0, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(text);
    for (const Hold& h : c.holds) Set(h);
    Expect(Resolve(c.takes), c.entries);
    EXPECT_EQ(StatusFactory::GetStatus()->GetStatus(3, 8)->response, c.destinationResponse);
    EXPECT_EQ(list->AllResponsesOk(), c.destinationResponse == 0 && c.entries[0].response == E_OK);
  }
  EXPECT_TRUE(FiledActors::filed.empty()) << "no off time, nothing deferred";
}

TEST_F(DataRouterTest, AnOldPartnerBehindATieLine) {
  std::string text = TieLineOnDataRouter(test::TwoRouterText());
  text.erase(text.find(" offtime=16"), 11);
  Start(text);
  PathManager* paths = PathManager::Instance();
  // Input 6's port output carries input 12, whose port is output 20: the near end of tie line 0
  // of group 3, which output 4 of L0 uses.
  Set({3, 6, 12});
  paths->SetCurrentLogical({3, 0, 12});
  paths->AddOutput({3, 0, 4});
  Set({0, 4, 22, Status::PATH});
  const std::uint16_t R = Status::DR_REV;
  Expect(Resolve({{3, 6, 8}}), {{3, 6, 8, E_OK, R},
                                {0, 0, 4, E_OK, 0, PathManager::kAppendedCpid},
                                {3, 0, 20, E_OK, 0, 3, 0, 12},
                                {3, 8, 6, E_OK, 0, 3}});

  Set({0, 4, 22, Status::PROT, 4});
  Expect(Resolve({{3, 6, 8}}), {{3, 6, 8, E_PROTECTED, 0, 4}});
  Set({0, 4, 22, Status::LOCK, 3});
  Expect(Resolve({{3, 6, 8}}), {{3, 6, 8, E_LOCKED, 0, 3}});
}

TEST_F(DataRouterTest, AFullListAnswersFullAndAppendsNothing) {
  sink_.events.clear();
  Set({3, 8, 9});
  Set({3, 9, 8});
  RCDataList& l = Resolve({{3, 6, 8}}, 3, 196);
  EXPECT_EQ(l.listCount, 197);
  EXPECT_EQ(l.rcData[196].GetResponse(), E_FULL);
  EXPECT_FALSE(l.AllResponsesOk());
  EXPECT_TRUE(FiledActors::filed.empty());
  EXPECT_EQ(EventNumbers(), std::vector<int>{31});
  EXPECT_EQ(Resolve({{3, 6, 8}}, 3, 195).rcData[195].GetResponse(), E_OK) << "room for four more";
}

TEST_F(DataRouterTest, LocksExtendToTheReversePortUntilAnOutputOnTheSafeInput) {
  Set({3, 8, 6});
  Set({3, 6, 8});
  Set({3, 10, 11});
  Set({3, 11, 10});
  list = RouterControlBase::GetSecurityList();
  list->cpid = 3;
  list->listCount = 3;
  const std::uint16_t outputs[] = {8, 5, 10};
  for (int i = 0; i < 3; ++i) {
    list->rcData[i] = RCData{};
    list->rcData[i].SetLevel(3), list->rcData[i].SetOutput(outputs[i]), list->rcData[i].SetResponseCpid(3);
  }
  resolver->ResolveLock(*list);
  ASSERT_EQ(list->listCount, 4) << "output 5 carries the safe input: the walk ends there";
  EXPECT_EQ(list->rcData[3].GetOutput(), 6);
  EXPECT_EQ(list->rcData[3].GetInput(), 8);
  EXPECT_EQ(list->rcData[3].GetResponseCpid(), 3);
  list->listCount = 1;
  resolver->ResolveUnLock(*list);
  EXPECT_EQ(list->listCount, 2);
}

TEST(DeferredTakeTime, NewTimeIsOneFrameAfterNowPlusTheOffset) {
  EXPECT_EQ(DeferredTake::NewTime(0x10000000, 0x0102, 25, false), 0x10000103u);
  EXPECT_EQ(DeferredTake::NewTime(0x23595924, 0x0001, 25, false), 0x00000001u);
  EXPECT_EQ(DeferredTake::NewTime(0x12345620, 0x0210, 30, false), 0x12345901u);
  EXPECT_EQ(DeferredTake::NewTime(0x23595929, 0x00000004, 30, false), 0x00000004u);
  EXPECT_EQ(DeferredTake::NewTime(0x12345610, 0, 30, false), 0x12345611u);
  EXPECT_EQ(DeferredTake::NewTime(0x12345924, 0, 25, false), 0x12350000u);
  EXPECT_EQ(DeferredTake::BCDToBin(0x59), 59);
  EXPECT_EQ(DeferredTake::binaryToBCD[59], 0x59u);
}

// L3 has an off time of 0x10: a take that would move a connected output (or one without a
// take) gets the safe input now and its requested take as a deferred take.
TEST_F(DataRouterTest, TheOffTimeBreaksBeforeItMakes) {
  struct Case {
    const char* name;
    std::vector<Hold> holds;
    Take take;
    bool deferred;
  };
  const Case cases[] = {
      {"a connected output", {{3, 2, 7}, {3, 7, 2}}, {3, 5, 2}, true},
      {"an output without a take", {}, {3, 5, 2}, true},
      {"an output on the safe input", {}, {3, 5, 2}, false},
      {"the safe input itself", {{3, 2, 7}}, {3, 0, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(test::TwoRouterText());
    for (const Hold& h : c.holds) Set(h);
    if (std::string(c.name) == "an output without a take")
      StatusFactory::GetStatus()->GetStatus(3, 2)->status = 0;
    const std::uint32_t before = DeferredTake::NewTime(0x10);
    RCDataList& l = Resolve({c.take});
    const std::uint32_t after = DeferredTake::NewTime(0x10);
    ASSERT_EQ(FiledActors::filed.size(), c.deferred ? 1u : 0u);
    if (!c.deferred)
      continue;
    EXPECT_EQ(l.rcData[0].GetInput(), 0) << "the safe input now";
    EXPECT_EQ(l.rcData[0].GetPhysicalInput(), 0) << "in physical terms too";
    EXPECT_EQ(l.rcData[0].GetStatus(), 0) << "no reverse mark on the safe take";
    auto* actor = static_cast<LogicalSwitchActor*>(FiledActors::filed[0]);
    EXPECT_EQ(actor->RequiredQoS(), Actor::DEFERRED);
    VideoFrameTime earliest, latest;
    TimeKeeper::MakeVideoFrameTime(earliest, before);
    TimeKeeper::MakeVideoFrameTime(latest, after);
    EXPECT_TRUE(actor->DeferredTime() >= earliest && actor->DeferredTime() <= latest)
        << "due one frame after now plus the off time: " << std::hex << before;
    const RCDataList& later = *actor->GetListPtr();
    EXPECT_EQ(later.cpid, 3);
    EXPECT_EQ(later.password, 6);
    EXPECT_EQ(later.deferredEvent, nullptr);
    Expect(later, {{3, 5, 2, E_OK, 1, 0, 0, 0}});
    delete actor;
    FiledActors::filed.clear();
  }
  // Refused by the storyboard: the take is lost and the output stays on the safe input.
  Start(test::TwoRouterText());
  Set({3, 2, 7});
  FiledActors::answer = Schedule::ACTOR_REJECTED;
  EXPECT_EQ(Resolve({{3, 5, 2}}).rcData[0].GetInput(), 0);
  EXPECT_TRUE(FiledActors::filed.empty()) << "the refused actor was destroyed, its list answered as rejected";
}

TEST_F(DataRouterTest, TracesFollowTheirSwitches) {
  Set({3, 8, 9});
  Set({3, 9, 8});
  Set({3, 2, 0});
  EXPECT_EQ(test::Printed([&] { Resolve({{3, 6, 2}}); }), "");
  drDebug = 1;
  const std::string some = test::Printed([&] { Resolve({{3, 6, 2}}); });
  EXPECT_NE(some.find("\nDataRouterResolver::GetMoreSwitches(0) ll 3 li 6 lo 2 r 0x0"), std::string::npos) << some;
  EXPECT_NE(some.find("\nDataRouterResolver::AppendSwitch() ll 3 li 2 lo 6 pInput 2 pOutput 6"), std::string::npos);
  EXPECT_EQ(some.find("ReverseIsValid"), std::string::npos);
  drDebug = 2;
  EXPECT_NE(test::Printed([&] { Resolve({{3, 6, 2}}); }).find("\nDataRouterResolver::ReverseIsValid(0) nrli 2, nrlo 6"),
            std::string::npos);
  EXPECT_EQ(RouterControlBase::GetSwitchListStore()->Return(&list), 0);
  test::ExpectAllListsHome();
}

// The one lock and protect rule that the reservation applies at the frame and a router device
// applies to the status it reads when a take comes.
TEST(SecurityRefusalTest, ALockRefusesEveryPanelAndAProtectEveryPanelButItsHolder) {
  struct Case {
    std::uint16_t status, holder, asker;
    RCResponse refusal;
  };
  const Case cases[] = {
      {0, 3, 4, E_OK},
      {Status::TAKE | Status::CHANGED, 3, 4, E_OK},
      {Status::LOCK, 3, 4, E_LOCKED},
      {Status::LOCK, 3, 3, E_LOCKED},  // even for the panel that locked it
      {Status::PROT, 3, 4, E_PROTECTED},
      {Status::PROT, 3, 3, E_OK},
      {Status::LOCK | Status::PROT, 3, 3, E_LOCKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "status 0x" << std::hex << c.status << std::dec << " holder " << c.holder
                                      << " asker " << c.asker);
    EXPECT_EQ(PathResolver::SecurityRefusal(c.status, c.holder, c.asker), c.refusal);
  }
}

}  // namespace
}  // namespace rc
