// Resolution of logical switch lists: translation, locks and protects, enforce and advise, as
// switch actors carry lists through the switch processor to the drivers; the processor's
// resolvers and bypass switches; the switch actors' costs and the answers of lists whose actors
// never run.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/actors/physicalSwitchActor.h"
#include "RouterControl/routing/resolvers/normalResolver.h"
#include "RouterControl/routing/switching/routerSwitcher.h"
#include "RouterControl/routing/test/engineFixture.h"
#include "formats/setbuilder/setDescription.h"

namespace rc {
namespace {

using PSS = Status::PhysicalStatusStruct;

struct Request {
  std::uint16_t level, input, output;
  std::uint8_t password = 0;
};

struct Answer {
  std::uint16_t response, responseCpid, input, output;
};

// The two-router set with an output of password level 50 and an input beyond the bus's 0xFFF;
// L1 follows no level here, so a list holds only what the normal resolver makes of it.
std::string ResolutionSet() {
  std::string text = test::TwoRouterText();
  text.erase(text.find(" follow=0"), 9);
  return text + "output name=GUARDED L0=200 password=50\ninput name=FAR L0=4096\n";
}
// Their logical numbers: after the set's 20 outputs and 22 inputs.
constexpr std::uint16_t kGuarded = 20, kFarInput = 22;

class ResolutionTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RestoreSet(ResolutionSet());
    SetUpHolds();
  }
  // Output 1 of L0 locked by panel 3, output 3 protected by panel 3, input 7 on output 2 of L0
  // (enforce) and L6 (advise); every other output of those levels free.
  static void SetUpHolds() {
    for (std::uint16_t level : {0, 6}) {
      for (std::uint16_t output = 0; output < 16; ++output) Hold(level, output, 0, 0);
    }
    Hold(0, 1, Status::LOCK, 3);
    Hold(0, 3, Status::PROT, 3);
    Hold(0, 2, Status::TAKE, 4, 7);
    Hold(6, 2, Status::TAKE, 4, 7);
  }
  static void Hold(std::uint16_t level, std::uint16_t output, std::uint16_t bits, std::uint16_t cpid,
                   std::uint16_t input = 0) {
    PSS* entry = StatusFactory::GetStatus()->GetStatus(level, output);
    entry->status = bits, entry->cpid = cpid, entry->input = static_cast<std::int16_t>(input);
    entry->logicalInput = input;
  }
  // A logical actor filled and run as its creator and the storyboard do; the list is then the
  // processor's and the drivers'.
  RCDataList* Run(const std::vector<Request>& requests, std::uint16_t cpid) {
    LogicalSwitchActor actor(Actor::URGENT, nullptr);
    RCDataList* list = actor.GetListPtr();
    list->cpid = cpid;
    list->listCount = static_cast<int>(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
      RCData& e = list->rcData[i];
      e.SetLevel(requests[i].level), e.SetInput(requests[i].input), e.SetOutput(requests[i].output);
      e.SetPassword(requests[i].password);
    }
    EXPECT_EQ(observer.WatchList(*list), 0);
    actor.QualifyAction();
    actor.Action();
    return list;
  }
};

TEST_F(ResolutionTest, RequestsResolveToTheirAnswersAndAppendedSafeSwitches) {
  struct Row {
    const char* name;
    Request request;
    std::uint16_t cpid;
    std::vector<Answer> answers;  // the resolved entries, appended ones after the request
  };
  const Row rows[] = {
      {"locked, asked by the holder", {0, 4, 1}, 3, {{E_LOCKED, 3, 4, 1}}},
      {"locked, asked by another", {0, 4, 1}, 4, {{E_LOCKED, 3, 4, 1}}},
      {"protected, asked by the holder", {0, 4, 3}, 3, {{E_OK, 0, 4, 3}}},
      {"protected, asked by another", {0, 4, 3}, 4, {{E_PROTECTED, 3, 4, 3}}},
      {"enforce: 7 moves from 2 to 5", {0, 7, 5}, 4, {{E_OK, 0, 7, 5}, {E_OK, 4, 0, 2}}},
      {"advise: 7 is on 2", {6, 7, 5}, 4, {{E_NO_CONNECTION, 4, 2, 5}}},
      {"the safe input on enforce", {0, 0, 5}, 4, {{E_OK, 0, 0, 5}}},
      {"the safe input on advise", {6, 0, 5}, 4, {{E_OK, 0, 0, 5}}},
      {"password below the output's", {0, 4, kGuarded, 49}, 4, {{E_PASSWORD, 0, 4, kGuarded}}},
      {"password at the output's", {0, 4, kGuarded, 50}, 4, {{E_OK, 0, 4, kGuarded}}},
      {"another board's level", {2, 4, 5}, 4, {{E_NOT_FOR_ME, 0, 4, 5}}},
      {"no such level: no board of it here", {11, 4, 5}, 4, {{E_NOT_FOR_ME, 0, 4, 5}}},
      {"no such output", {0, 4, 40}, 4, {{E_INVALID, 0, 4, 40}}},
      {"input beyond 0xFFF on the bus", {0, kFarInput, 6}, 4, {{E_ILLEGAL, 0, kFarInput, 6}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUpHolds();
    RCDataList* list = Run({row.request}, row.cpid);
    ASSERT_EQ(list->listCount, static_cast<int>(row.answers.size()));
    for (std::size_t i = 0; i < row.answers.size(); ++i) {
      const RCData& e = list->rcData[i];
      EXPECT_EQ(e.GetResponse(), row.answers[i].response) << "entry " << i;
      if (row.answers[i].response != E_OK || i > 0) {
        EXPECT_EQ(e.GetResponseCpid(), row.answers[i].responseCpid) << "entry " << i;
      }
      EXPECT_EQ(e.GetInput(), row.answers[i].input) << "entry " << i;
      EXPECT_EQ(e.GetOutput(), row.answers[i].output) << "entry " << i;
    }
    const bool refused = row.answers[0].response == E_LOCKED || row.answers[0].response == E_PROTECTED;
    EXPECT_EQ(list->AllResponsesOk(), !refused);
    Drain();
    test::ExpectAllListsHome();
  }
}

// The outputs a list's inputs are on are read once for the list: each enforce take still finds
// its own input's first output.
TEST_F(ResolutionTest, EveryEnforceTakeOfAListFindsItsInputsOutput) {
  Hold(0, 9, Status::TAKE, 4, 8);
  Hold(0, 12, Status::TAKE, 4, 8);
  RCDataList* list = Run({{0, 7, 5}, {0, 8, 6}, {0, 4, 7}}, 4);
  ASSERT_EQ(list->listCount, 5);
  EXPECT_EQ(list->rcData[3].GetOutput(), 2);
  EXPECT_EQ(list->rcData[3].GetInput(), 0);
  EXPECT_EQ(list->rcData[4].GetOutput(), 9) << "the first of the two outputs that carry input 8";
  Drain();
  SetUpHolds();
  test::ExpectAllListsHome();
}

// The status table's carrier index, which the enforce and advise rules ask for the output an
// input is on, answers as a walk over the level's outputs does, whoever changed the table: a
// driver writing its entry (or one no output of the level is on), a readback writing only its
// marks, a status read between them, a logical status record, the partner's whole table. Several outputs carry one input at
// times (the first, ascending, is the answer), and the index is asked of both levels after every
// change.
TEST_F(ResolutionTest, TheCarrierIndexAnswersAsAWalkOverTheLevelWhateverChangesTheTable) {
  Status* status = StatusFactory::GetStatus();
  SwitcherOutputImage* outputs = BoardConfig::Instance().GetSwitcherOutputImage();
  const auto outputCount = static_cast<std::uint16_t>(outputs->GetLogicalOutputCount());
  const auto inputCount =
      static_cast<std::uint16_t>(BoardConfig::Instance().GetSwitcherInputImage()->GetLogicalInputCount());
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  auto expectAsAWalk = [&](int step) {
    for (std::uint16_t level : {0, 6}) {
      std::vector<std::uint16_t> carried(outputCount);
      status->GetCarriedInputs(level, carried.data(), outputCount);
      for (std::uint16_t input = 0; input <= inputCount; ++input) {
        const auto first = std::find(carried.begin(), carried.end(), input);
        std::uint16_t output = 0xFFFF;
        const int found = status->FirstCarrier(level, input, output);
        ASSERT_EQ(found == 0, first != carried.end() && input < inputCount)
            << "step " << step << " level " << level << " input " << input;
        if (found == 0) {
          ASSERT_EQ(output, first - carried.begin()) << "step " << step << " level " << level << " input " << input;
        }
      }
    }
  };
  using Writer = void (*)(Status&, std::uint16_t level, std::uint16_t output, std::uint16_t input, bool take);
  struct Row {
    const char* name;
    Writer write;
  };
  const Row writers[] = {
      {"a driver writes the entry",
       [](Status& table, std::uint16_t level, std::uint16_t output, std::uint16_t input, bool take) {
         const std::uint16_t physical =
             BoardConfig::Instance().GetSwitcherOutputImage()->GetPhysicalOutput(output, level);
         if (PSS* entry = table.GetStatus(level, physical)) {
           entry->status = take ? static_cast<std::uint16_t>(entry->status | Status::TAKE)
                                : static_cast<std::uint16_t>(entry->status & ~Status::TAKE);
           entry->input = static_cast<std::int16_t>(input), entry->logicalInput = input;
         }
       }},
      {"a driver writes an entry past every output of the level",
       [](Status& table, std::uint16_t level, std::uint16_t output, std::uint16_t input, bool take) {
         if (PSS* entry = table.GetStatus(level, static_cast<std::uint16_t>(output + 100))) {
           entry->status = take ? static_cast<std::uint16_t>(entry->status | Status::TAKE)
                                : static_cast<std::uint16_t>(entry->status & ~Status::TAKE);
           entry->input = static_cast<std::int16_t>(input), entry->logicalInput = input;
         }
       }},
      {"a readback writes the entry's marks alone (not noted)",
       [](Status& table, std::uint16_t level, std::uint16_t output, std::uint16_t, bool take) {
         const std::uint16_t physical =
             BoardConfig::Instance().GetSwitcherOutputImage()->GetPhysicalOutput(output, level);
         constexpr std::uint16_t kMarks = Status::UNCONFIRM | Status::REV | Status::MIX | Status::PENDING | Status::CHANGED;
         if (PSS* entry = table.MarkStatus(level, physical))
           entry->status = take ? static_cast<std::uint16_t>(entry->status | kMarks)
                                : static_cast<std::uint16_t>(entry->status & ~kMarks);
       }},
      {"a status read of the output, which changes nothing (not noted)",
       [](Status& table, std::uint16_t level, std::uint16_t output, std::uint16_t, bool) {
         RCData record;
         record.SetLevel(level), record.SetOutput(output);
         (void)table.GetLogicalOutputStatus(record, true);
       }},
      {"a logical status record",
       [](Status& table, std::uint16_t level, std::uint16_t output, std::uint16_t input, bool take) {
         RCData record;
         record.SetLevel(level), record.SetOutput(output), record.SetInput(input);
         record.SetStatus(take ? Status::TAKE : 0);
         (void)table.SetLogicalOutputStatus(record);
       }},
  };
  expectAsAWalk(-1);
  for (int step = 0; step < 3000; ++step) {
    const Row& writer = writers[next(static_cast<std::uint32_t>(std::size(writers)))];
    SCOPED_TRACE(writer.name);
    // Few inputs, so that one is often on several outputs.
    writer.write(*status, next(2) == 0 ? 0 : 6, static_cast<std::uint16_t>(next(outputCount)),
                 static_cast<std::uint16_t>(next(6)), next(5) != 0);
    if (step % 500 == 499) {
      SCOPED_TRACE("the partner's whole table");
      std::vector<RCData> records(3);
      for (std::uint16_t k = 0; k < 3; ++k) {
        records[k].SetLevel(0), records[k].SetOutput(static_cast<std::uint16_t>(4 + k)), records[k].SetInput(k);
        records[k].SetStatus(Status::TAKE);
      }
      ASSERT_EQ(status->ReplaceTable(records, status->TableStamp() + 1), 0);
    }
    expectAsAWalk(step);
    if (HasFatalFailure())
      return;
  }
  SetUpHolds();
}

// A level as wide as the set builder writes it is taken to its last input and output: 4096 on
// the crosspoint bus, 8192 on a serial level (the status table's width); the builder refuses
// one output more.
TEST_F(ResolutionTest, ALevelAsWideAsTheBuilderWritesIsTakenToItsLastInputAndOutput) {
  // The bus level L0 `bus` wide and the serial level L4 `serial` wide.
  auto wideSet = [](int bus, int serial) {
    std::string text;
    std::istringstream in(test::TwoRouterText());
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("output ", 0) == 0 || line.rfind("input ", 0) == 0)
        continue;
      const bool video = line.rfind("level switcher=MAIN name=VIDEO", 0) == 0;
      if (video || line.rfind("level switcher=SERIAL", 0) == 0) {
        const std::string wide = std::to_string(video ? bus : serial);
        line.replace(line.find(" inputs=16 outputs=16 "), 22, " inputs=" + wide + " outputs=" + wide + " ");
      }
      text += line + "\n";
    }
    for (int n = 0; n < std::max(bus, serial); ++n) {
      const std::string k = std::to_string(n);
      const std::string levels = (n < bus ? " L0=" + k : "") + (n < serial ? " L4=" + k : "");
      text += "output name=O" + k + levels + "\n";
      text += "input name=" + (n == 0 ? std::string("SAFE") : "I" + k) + levels + "\n";
    }
    return text;
  };
  struct Row {
    int bus, serial;
    std::uint16_t level;  // 0: the crosspoint bus (driver B); 4: serial (driver X)
  };
  const Row rows[] = {{4095, 16, 0}, {4096, 16, 0}, {16, 4096, 4}, {16, 8192, 4}};
  for (const Row& row : rows) {
    const int width = row.level == 0 ? row.bus : row.serial;
    SCOPED_TRACE(std::to_string(width) + " wide, level " + std::to_string(row.level));
    RestoreSet(wideSet(row.bus, row.serial));
    const auto last = static_cast<std::uint16_t>(width - 1);
    RCDataList* list = Run({{row.level, 3, 2}, {row.level, last, last}}, 4);
    ASSERT_GE(list->listCount, 2);
    EXPECT_EQ(list->rcData[0].GetResponse(), E_OK);
    EXPECT_EQ(list->rcData[1].GetResponse(), E_OK);
    EXPECT_EQ(list->rcData[1].GetPhysicalOutput(), last);
    EXPECT_EQ(list->rcData[1].GetPhysicalInput(), last);
    Drain();
  }
  // One more than the board takes: the builder refuses the set.
  for (const auto& [bus, serial, limit] : {std::tuple{4097, 16, "4096"}, std::tuple{16, 8193, "8192"}}) {
    std::string error;
    EXPECT_FALSE(setbuilder::SetDescription::Parse(wideSet(bus, serial), &error));
    EXPECT_NE(error.find(std::string("must be a number from 0 to ") + limit), std::string::npos) << error;
  }
}

TEST_F(ResolutionTest, NoSafeSwitchIsAddedToAFullList) {
  std::vector<Request> requests(198, Request{0, 4, 6});
  requests.push_back({0, 7, 5});
  RCDataList* list = Run(requests, 4);
  EXPECT_EQ(list->listCount, 199);
  Drain();
  test::ExpectAllListsHome();
}

TEST_F(ResolutionTest, TheSafeInputIsTheInputNamedSafeOrElseInputZero) {
  std::string text = test::TwoRouterText();
  text.replace(text.find("input name=SAFE"), 15, "input name=BLACK");
  RestoreSet(text);
  EXPECT_EQ(NormalResolver().SafeInput(), 0);
  text.replace(text.find("input name=IN3 "), 15, "input name=SAFE ");
  RestoreSet(text);
  EXPECT_EQ(NormalResolver().SafeInput(), 3);
}

TEST_F(ResolutionTest, TheProcessorInstallsTheResolversTheSetAsksForAndHonoursItsBypasses) {
  SwitchProcessor* processor = SwitchProcessor::Instance();
  ASSERT_EQ(processor->ResolverCount(), 3) << "the normal, tie-line and data-router resolvers";
  switchingCommandsAdd();
  EXPECT_NE(test::ShellText("resolverShow").find("Number of resolvers = 3\nNormal Resolver"), std::string::npos);
  EXPECT_NE(test::ShellText("resolverShow").find("TieLine Resolver"), std::string::npos);
  EXPECT_NE(test::ShellText("resolverShow").find("Data Router Resolver ---------------------\nSafe log input = 0\n"),
            std::string::npos);

  bypassAll = 1;
  RCDataList* list = Run({{0, 4, 6}}, 4);
  EXPECT_NE(list->switchStatus & RCDataList::SW_1OK, 0u);
  EXPECT_EQ(test::PlacesOf(list), "") << "no driver had it";
  bypassAll = 0;
  list->Done(RCDataList::LIST_EXCEPTION);  // answered as not sent
  Drain();

  bypassOrvel = 1;
  list = Run({{0, 4, 6}}, 4);
  EXPECT_EQ(test::PlacesOf(list), "");
  bypassOrvel = 0;
  list->Done(RCDataList::LIST_EXCEPTION);
  Drain();
  EXPECT_TRUE(Matrix().Switches().empty());

  // The two-router set's L1 follows L0: the follow resolver joins, before the tie-line resolver.
  SwitchProcessor::Forget();
  RestoreSet(test::TwoRouterText());
  EXPECT_EQ(SwitchProcessor::Instance()->ResolverCount(), 4);
  EXPECT_NE(test::ShellText("resolverShow").find("Level 0 is followed by levels -- 1, "), std::string::npos);
  test::ExpectAllListsHome();
}

TEST_F(ResolutionTest, APhysicalListOnALockedOutputIsRefusedAndReported) {
  PhysicalSwitchActor actor(Actor::URGENT, nullptr);
  RCDataList* list = actor.GetListPtr();
  list->cpid = 4;
  list->listCount = 2;
  for (int i = 0; i < 2; ++i) {
    RCData& e = list->rcData[i];
    e.SetLevel(0), e.SetOutput(i == 0 ? 1 : 3), e.SetInput(5);
    e.SetPhysicalLevel(0), e.SetPhysicalOutput(e.GetOutput()), e.SetPhysicalInput(5);
  }
  sink_.events.clear();
  actor.Action();
  EXPECT_EQ(list->rcData[0].GetResponse(), E_LOCKED);
  EXPECT_EQ(list->rcData[1].GetResponse(), E_PROTECTED);
  EXPECT_EQ(EventNumbers(), (std::vector<int>{12, 13}));
  Drain();
  test::ExpectAllListsHome();
}

struct FailingResolver : PathResolver {
  int GetMoreSwitches(RouterSwitchList&) override { return -1; }
  int ResolvePhysicalSwitches(RouterSwitchList&) override { return -1; }
};

TEST_F(ResolutionTest, AFailingResolverFailsTheListAndNothingIsSwitched) {
  SwitchProcessor::Instance()->InstallResolver(std::make_unique<FailingResolver>());
  sink_.events.clear();
  RCDataList* list = Run({{0, 4, 6}}, 4);
  EXPECT_NE(list->switchStatus & RCDataList::SW_1RS, 0u);
  EXPECT_EQ(EventNumbers(), std::vector<int>{35});
  Drain();
  EXPECT_TRUE(Matrix().Switches().empty());
  ASSERT_EQ(device.bits.size(), 1u);
  test::ExpectAllListsHome();
}

TEST_F(ResolutionTest, ActorsCostTheirSwitchesAndAnswerListsThatNeverRan) {
  struct Cost {
    int switches;
    std::uint32_t logical, physical;
  };
  for (const Cost& c : {Cost{1, 45, 150}, Cost{100, 657, 722}, Cost{200, 1275, 1300}}) {
    LogicalSwitchActor logical(Actor::URGENT, nullptr);
    PhysicalSwitchActor physical(Actor::URGENT, nullptr);
    logical.GetListPtr()->listCount = c.switches;
    physical.GetListPtr()->listCount = c.switches;
    logical.QualifyAction();
    EXPECT_EQ(logical.ExecutionCost(), c.logical) << c.switches;
    EXPECT_EQ(physical.ExecutionCost(), c.physical) << c.switches;
    logical.Status() |= Schedule::ACTOR_REJECTED;
    physical.Status() |= Schedule::ACTOR_REJECTED;
  }
  Drain();
  sink_.events.clear();
  RCDataList* rejected = nullptr;
  {
    LogicalSwitchActor actor(Actor::URGENT, nullptr);
    rejected = actor.GetListPtr();
    actor.Status() |= Schedule::ACTOR_REJECTED;
  }
  EXPECT_NE(rejected->switchStatus & RCDataList::SW_1RJ, 0u);
  EXPECT_TRUE(EventNumbers().empty()) << "no event for a rejected actor";
  RCDataList* unrun = nullptr;
  {
    PhysicalSwitchActor actor(Actor::URGENT, nullptr);
    unrun = actor.GetListPtr();
  }
  EXPECT_NE(unrun->switchStatus & RCDataList::SW_1ER, 0u);
  EXPECT_EQ(EventNumbers(), std::vector<int>{20});
  Drain();

  Stack<LogicalSwitchActor> store(2);
  auto reusable = std::make_unique<LogicalSwitchActor>(Actor::URGENT, &store);
  EXPECT_TRUE(reusable->IsReusable());
  RCDataList* first = reusable->GetListPtr();
  const std::uint16_t firstId = first->switchId;
  first->listCount = 1;
  first->rcData[0].SetLevel(0), first->rcData[0].SetInput(4), first->rcData[0].SetOutput(7);
  reusable->Action();
  reusable->ReturnToStore();
  EXPECT_NE(reusable->GetListPtr(), nullptr);
  EXPECT_NE(reusable->GetListPtr()->switchId, firstId) << "a fresh list";
  EXPECT_EQ(store.Pop(), reusable.get());
  reusable.reset();  // never ran again: its list is answered
  Drain();
  test::ExpectAllListsHome();
}

}  // namespace
}  // namespace rc
