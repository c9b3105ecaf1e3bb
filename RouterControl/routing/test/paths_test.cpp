// Tie-line paths: the path manager's tables and records, allocation of paths for switch lists
// (re-use, free tie lines, appended source takes hop by hop, a full group, a full list), locked
// groups kept in step, walks over a set whose tie lines form a loop, and the follow resolver.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/routing/actors/deferredTake.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/resolvers/followResolver.h"
#include "RouterControl/routing/resolvers/tieLineResolver.h"
#include "RouterControl/routing/resolvers/virtualInputManager.h"
#include "RouterControl/routing/resolvers/virtualResolver.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

using PSS = Status::PhysicalStatusStruct;

// The two-router set with two groups: group 0 brings L2 (board 2) to L0 over physical outputs
// 13, 14 of L2 and inputs 13, 14 of L0; group 1 brings L6 to L2 over outputs 11, 12 of L6 and
// inputs 11, 12 of L2. Input 20 (NEAR) reaches L0 over group 0 only; input 21 (FAR) reaches L0
// over group 0 and L2 over group 1.
constexpr std::uint16_t kG0Input = 16, kG1Input = 18, kNear = 20, kFar = 21;
constexpr std::uint16_t kG0Output = 16, kG1Output = 18;

// The two-router set without its tie lines, so that each case names its own groups.
std::string NoTieLines() {
  std::string kept;
  std::istringstream in(test::TwoRouterText());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("tieline", 0) != 0 && line.rfind("input name=__G", 0) != 0 && line.rfind("output name=__G", 0) != 0)
      kept += line + "\n";
  }
  return kept;
}

std::string PathSet(const std::string& extra = "") {
  return NoTieLines() +
         "input name=__G00_0 L0=13g\ninput name=__G00_1 L0=14g\n"
         "input name=__G01_0 L2=11g\ninput name=__G01_1 L2=12g\n"
         "input name=NEAR L0=0G L2=9\ninput name=FAR L0=0G L2=1G L6=10\n"
         "output name=__G00_0 L2=13\noutput name=__G00_1 L2=14\n"
         "output name=__G01_0 L6=11\noutput name=__G01_1 L6=12\n"
         "tieline count=2 physical-input=13 logical-input=16 physical-output=13 logical-output=16 from=2 to=0\n"
         "tieline count=2 physical-input=11 logical-input=18 physical-output=11 logical-output=18 from=6 to=2\n" +
         extra;
}

struct PathTake {
  std::uint16_t level, input, output;
};

struct PathEntry {
  std::uint16_t level, input, output, response, status, cpid, password;
};

class PathTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    Start(PathSet());
  }
  void TearDown() override {
    if (list != nullptr) {
      EXPECT_EQ(RouterControlBase::GetSwitchListStore()->Return(&list), 0);
    }
    PathManager::Forget();
    appendDestLockBypass = 0;
    RoutingTest::TearDown();
  }
  void Start(const std::string& set) {
    PathManager::Forget();
    RestoreSet(set);
    ASSERT_EQ(StatusFactory::GetStatus()->Initialize(), 0);
    resolver = std::make_unique<TieLineResolver>();
    manager = PathManager::Instance();
  }
  // Output `output` of `level` (this board's) carrying `input`.
  static void Route(std::uint16_t level, std::uint16_t output, std::uint16_t input) {
    PSS* e = StatusFactory::GetStatus()->GetStatus(level, output);
    ASSERT_NE(e, nullptr);
    e->status = Status::TAKE, e->logicalInput = input, e->input = static_cast<std::int16_t>(input);
  }
  // A list of logical takes translated as the switch processor does, then allocated.
  RCDataList& Allocate(const std::vector<PathTake>& takes, int filler = 0) {
    if (list == nullptr)
      list = RouterControlBase::GetDefaultList();
    list->Reset();
    list->listCount = filler;
    for (int i = 0; i < filler; ++i) list->rcData[i].SetResponse(E_INVALID);
    for (const PathTake& t : takes) {
      RCData& e = list->rcData[list->listCount++];
      e = RCData{};
      e.SetLevel(t.level), e.SetInput(t.input), e.SetOutput(t.output), e.SetPassword(5);
    }
    PathResolver::TranslateLogicalSwitchList(*list);
    for (int i = 0; i < filler; ++i) list->rcData[i].SetResponse(E_INVALID);
    EXPECT_EQ(resolver->GetMoreSwitches(*list), 0);
    return *list;
  }
  static void Expect(const RCDataList& l, const std::vector<PathEntry>& entries) {
    ASSERT_EQ(l.listCount, static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      const RCData& e = l.rcData[i];
      EXPECT_EQ(e.GetLevel(), entries[i].level);
      EXPECT_EQ(e.GetInput(), entries[i].input);
      EXPECT_EQ(e.GetOutput(), entries[i].output);
      EXPECT_EQ(e.GetResponse(), entries[i].response);
      EXPECT_EQ(e.GetStatus(), entries[i].status);
      if (entries[i].cpid != 0) {
        EXPECT_EQ(e.GetResponseCpid(), entries[i].cpid);
      }
      if (entries[i].password != 0) {
        EXPECT_EQ(e.GetPassword(), entries[i].password);
      }
    }
  }
  const PathManager::TieLineRecord& Tie(std::uint16_t g, std::uint16_t t) const { return *manager->Record(g, t); }

  std::unique_ptr<TieLineResolver> resolver;
  PathManager* manager = nullptr;
  RCDataList* list = nullptr;
};

TEST_F(PathTest, TablesComeFromThePathDataAndTheTieLineNames) {
  EXPECT_EQ(manager->GroupCount(), 2);
  EXPECT_EQ(Tie(0, 1).destinationInput, 17);
  EXPECT_EQ(Tie(1, 0).sourceOutput, 18);
  EXPECT_EQ(Tie(0, 0).currentInput, PathManager::kNone);
  EXPECT_TRUE(manager->PathLevel(0) && manager->PathLevel(2) && manager->PathLevel(6));
  EXPECT_FALSE(manager->PathLevel(3));
  EXPECT_FALSE(manager->LockedGroups());
  std::uint16_t g = 0, t = 0;
  EXPECT_TRUE(manager->TieLineOfName("__G01_1", g, t));
  EXPECT_EQ(g, 1);
  EXPECT_EQ(t, 1);
  EXPECT_FALSE(manager->TieLineOfName("__G07_3", g, t)) << "a group outside the path data";
  EXPECT_FALSE(manager->TieLineOfName("OUT7", g, t));
}

// A tie line's destination input shows the source its tie line carries, found by the input's
// name: the names of the set the manager was made with, and those of a set restored since.
TEST_F(PathTest, ATieLinesInputShowsTheSourceItsNameGives) {
  manager->SetCurrentLogical({0, 0, kNear});
  manager->SetCurrentLogical({0, 1, kFar});
  const auto shown = [this](std::uint16_t input) {
    RCData status;
    status.SetInput(input);
    manager->FindPathUpLink(status);
    return status.GetInput();
  };
  struct Case {
    std::uint16_t input, shown;
    const char* name;
  };
  for (const Case& c : {Case{kG0Input, kNear, "__G00_0"}, Case{kG0Input + 1, kFar, "__G00_1"},
                        Case{kG1Input, kG1Input, "__G01_0, a free tie line"}, Case{3, 3, "an ordinary input"},
                        Case{kNear, kNear, "an input reached over tie lines"}}) {
    EXPECT_EQ(shown(c.input), c.shown) << c.name;
  }
  // The same inputs, their tie lines' names swapped, restored while the manager lives.
  std::string swapped = PathSet();
  swapped.replace(swapped.find("__G00_0 L0=13g"), 7, "__G00_1");
  swapped.replace(swapped.find("__G00_1 L0=14g"), 7, "__G00_0");
  RestoreSet(swapped);
  EXPECT_EQ(shown(kG0Input), kFar) << "input 16 is now __G00_1";
  EXPECT_EQ(shown(kG0Input + 1), kNear) << "input 17 is now __G00_0";
}

TEST_F(PathTest, RecordOperationsCountOutputsOnceAndRefuseOutputsBeyondTheSet) {
  manager->SetCurrentLogical({0, 1, kNear});
  manager->AddOutput({0, 1, 3});
  manager->AddOutput({0, 1, 3});
  EXPECT_EQ(Tie(0, 1).outputCount, 1);
  manager->DeleteOutput({0, 1, 3});
  EXPECT_EQ(Tie(0, 1).outputCount, 0);
  EXPECT_EQ(Tie(0, 1).currentInput, PathManager::kNone);
  manager->SetCurrentLogical({0, 1, kNear});
  manager->DeleteOutput({0, 1, 3});
  EXPECT_EQ(Tie(0, 1).currentInput, PathManager::kNone) << "deleting from a free tie line clears its source";

  const std::uint16_t beyond = static_cast<std::uint16_t>(32 * manager->SetWords());
  manager->AddOutput({0, 0, beyond});
  manager->AddOutput({0, 0, 0xFFFF});
  manager->DeleteOutput({0, 0, beyond});
  EXPECT_EQ(Tie(0, 0).outputCount, 0);
  manager->AddOutput({5, 0, 1});
  manager->AddOutput({0, 9, 1});  // out of range: nothing, and the lock is free again
  manager->AddOutput({0, 0, 1});
  EXPECT_EQ(Tie(0, 0).outputCount, 1);
}

TEST_F(PathTest, AllocationCases) {
  const std::uint16_t cp = PathManager::kAppendedCpid, pw = PathManager::kAppendedPassword;
  // A free tie line: the take moves onto tie line 0 (response 28, path bit) and the source take
  // on board 2's L2 is appended for another board (18).
  Expect(Allocate({{0, kNear, 3}}),
         {{0, kG0Input, 3, 28, 0x0400, 0, 5}, {2, kNear, kG0Output, E_NOT_FOR_ME, 0x0401, cp, pw}});
  EXPECT_EQ(Tie(0, 0).currentInput, kNear);
  EXPECT_TRUE(manager->OutputInSet(0, 0, 3));

  // The same source to another output re-uses tie line 0: no append.
  Expect(Allocate({{0, kNear, 4}}), {{0, kG0Input, 4, E_OK, 0x0400, 0, 5}});
  EXPECT_EQ(Tie(0, 0).outputCount, 2);

  // Two groups: the first hop moves onto group 1's tie line and a second source take on L6.
  Expect(Allocate({{0, kFar, 5}}), {{0, 17, 5, 28, 0x0400, 0, 5},
                                    {2, kG1Input, 17, E_NOT_FOR_ME, 0x0401, cp, pw},
                                    {6, kFar, kG1Output, E_OK, 0x0001, cp, pw}});
  EXPECT_EQ(Tie(1, 0).currentInput, kFar);
  EXPECT_TRUE(manager->OutputInSet(1, 0, 17));

  // Every tie line of group 0 carries another source: no path.
  Route(0, 6, kG0Input);
  Expect(Allocate({{0, 15, 6}}), {{0, 15, 6, E_OK, 0, 0, 5}});
  Expect(Allocate({{0, 8, 7}}), {{0, 8, 7, E_OK, 0, 0, 5}});
  RCData entry;
  entry.SetLevel(0), entry.SetInput(kFar + 100), entry.SetPhysicalInput(0);
  EXPECT_FALSE(manager->PathPossible(entry)) << "group 0 is full for a third source";

  // A refused entry is not touched.
  list->Reset();
  list->listCount = 1;
  list->rcData[0] = RCData{};
  list->rcData[0].SetLevel(0), list->rcData[0].SetInput(kNear), list->rcData[0].SetOutput(8);
  list->rcData[0].SetPhysicalInput(0), list->rcData[0].SetResponse(E_LOCKED);
  EXPECT_EQ(resolver->GetMoreSwitches(*list), 0);
  Expect(*list, {{0, kNear, 8, E_LOCKED, 0, 0, 0}});
}

TEST_F(PathTest, AnOrdinaryInputFreesTheTieLinesTheOutputUsed) {
  Allocate({{0, kNear, 3}});
  Route(0, 3, kG0Input);  // what the status shows once the take is made
  Expect(Allocate({{0, 7, 3}}), {{0, 7, 3, E_OK, 0, 0, 5}});
  EXPECT_EQ(Tie(0, 0).outputCount, 0);
  EXPECT_EQ(Tie(0, 0).currentInput, PathManager::kNone);
}

TEST_F(PathTest, GroupsThatCannotCarryThePathAnswerPathFull) {
  struct Row {
    const char* name;
    std::string extra;
    std::uint16_t input;
  };
  const Row rows[] = {
      {"a group outside the path data", "input name=NOWHERE L0=7G\n", 22}, {"a sixth group", "", 0},  // filled below
  };
  std::string chain;
  // Six groups in a chain: L6 -> L5 -> L4 -> L3 -> L1 -> L0 over inputs and outputs 15,
  // each hop's source a path input of the next group upstream.
  const int levels[] = {0, 1, 3, 4, 5, 6, 2};
  for (int g = 0; g < 6; ++g) {
    char line[200];
    std::snprintf(line, sizeof line, "input name=__G%02d_0 L%d=15g\noutput name=__G%02d_0 L%d=15\n", g, levels[g], g,
                  levels[g + 1]);
    chain += line;
  }
  chain += "input name=DEEP L0=0G L1=1G L3=2G L4=3G L5=4G L6=5G\n";
  for (int g = 0; g < 6; ++g) {
    char line[200];
    std::snprintf(
        line, sizeof line,
        "tieline count=1 physical-input=15 logical-input=%d physical-output=15 logical-output=%d from=%d to=%d\n",
        16 + g, 16 + g, levels[g + 1], levels[g]);
    chain += line;
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const bool deep = row.extra.empty();
    Start(deep ? NoTieLines() + chain : PathSet(row.extra));
    const std::uint16_t input = deep ? 22 : row.input;
    Expect(Allocate({{0, input, 3}}), {{0, input, 3, E_PATH_FULL, 0, 0, 5}});
    EXPECT_EQ(RouterControlBase::GetSwitchListStore()->Return(&list), 0);
    list = nullptr;
  }
}

TEST_F(PathTest, AFullListAnswersPathFullAndLeavesTheTieLineFree) {
  sink_.events.clear();
  RCDataList& l = Allocate({{0, kNear, 3}}, 198);
  EXPECT_EQ(l.listCount, 199);
  EXPECT_EQ(l.rcData[198].GetResponse(), E_PATH_FULL);
  EXPECT_EQ(Tie(0, 0).outputCount, 0);
  EXPECT_EQ(Tie(0, 0).currentInput, PathManager::kNone) << "no later take may re-use a tie line never fed";
  EXPECT_EQ(EventNumbers(), std::vector<int>{31});
}

// Group 2 leaves L2 over the same outputs as group 0, towards L6: destination locked.
std::string LockedSet() {
  return PathSet(
      "input name=__G02_0 L6=13g\ninput name=__G02_1 L6=14g\n"
      "tieline count=2 physical-input=13 logical-input=22 physical-output=13 logical-output=16 from=2 to=6\n");
}

TEST_F(PathTest, DestinationLockedGroupsSwitchTheCompanionLevel) {
  Start(LockedSet());
  ASSERT_TRUE(manager->LockedGroups());
  EXPECT_EQ(manager->Lock(0).lockType, PathManager::DEST_LOCKED);
  EXPECT_EQ(manager->Lock(2).lockSet, manager->Lock(0).lockSet);
  EXPECT_EQ(manager->Lock(1).lockType, PathManager::NOT_LOCKED);
  const std::uint16_t cp = PathManager::kAppendedCpid, pw = PathManager::kAppendedPassword;
  Expect(Allocate({{0, kNear, 3}}), {{0, kG0Input, 3, 28, 0x0400, 0, 5},
                                     {2, kNear, kG0Output, E_NOT_FOR_ME, 0x0401, cp, pw},
                                     {6, 22, 3, 28, 0x0401, cp, pw}});
  EXPECT_EQ(Tie(2, 0).currentInput, kNear);
  EXPECT_TRUE(manager->OutputInSet(2, 0, 3));

  // Re-use: the companion is switched with response 0.
  Expect(Allocate({{0, kNear, 4}}), {{0, kG0Input, 4, E_OK, 0x0400, 0, 5}, {6, 22, 4, E_OK, 0x0401, cp, pw}});

  // An ordinary input on output 3: the companion gets the same source, the take's panel and password.
  Route(0, 3, kG0Input);
  list->Reset();
  Expect(Allocate({{0, 7, 3}}), {{0, 7, 3, E_OK, 0, 0, 5}, {6, 7, 3, E_OK, 0x0001, 0, 5}});
  EXPECT_FALSE(manager->OutputInSet(2, 0, 3));

  appendDestLockBypass = 1;
  Expect(Allocate({{0, kNear, 9}}), {{0, kG0Input, 9, E_OK, 0x0400, 0, 5}, {6, 22, 9, E_OK, 0x0401, cp, pw}});
  Expect(Allocate({{0, kFar, 10}}), {{0, 17, 10, 28, 0x0400, 0, 5},
                                     {2, kG1Input, 17, E_NOT_FOR_ME, 0x0401, cp, pw},
                                     {6, kFar, kG1Output, E_OK, 0x0001, cp, pw}});
}

TEST_F(PathTest, TheTwoRouterSetsTieLinesOverBothBoards) {
  Start(test::TwoRouterText());
  ASSERT_EQ(manager->GroupCount(), 3);
  EXPECT_EQ(manager->Lock(1).lockType, PathManager::DEST_LOCKED);
  const std::uint16_t cp = PathManager::kAppendedCpid, pw = PathManager::kAppendedPassword;
  // IN9 to L0 output 3: tie line 0 of group 0, the source take to board 2, the companion on L6.
  Expect(Allocate({{0, 9, 3}}),
         {{0, 16, 3, 28, 0x0400, 0, 5}, {2, 9, 16, E_NOT_FOR_ME, 0x0401, cp, pw}, {6, 18, 3, 28, 0x0401, cp, pw}});
  // IN10 to output 4: two groups, group 2's source take on L6.
  Expect(Allocate({{0, 10, 4}}), {{0, 17, 4, 28, 0x0400, 0, 5},
                                  {2, 20, 17, E_NOT_FOR_ME, 0x0401, cp, pw},
                                  {6, 10, 18, E_OK, 0x0001, cp, pw},
                                  {6, 19, 4, 28, 0x0401, cp, pw}});
}

TEST_F(PathTest, WalksOverTieLinesThatFormALoopEnd) {
  // Group 0 brings L6 to L0 and group 1 L0 to L6, each fed over the other: output 17 of L0
  // carries group 0's input, whose source, output 16 of L6, carries group 1's input, whose
  // source is output 17 of L0 again.
  Start(NoTieLines() +
        "input name=__G00_0 L0=15g\ninput name=__G01_0 L6=15g\n"
        "output name=__G00_0 L6=15\noutput name=__G01_0 L0=15\n"
        "tieline count=1 physical-input=15 logical-input=16 physical-output=15 logical-output=16 from=6 to=0\n"
        "tieline count=1 physical-input=15 logical-input=17 physical-output=15 logical-output=17 from=0 to=6\n");
  Route(0, 15, 16);
  Route(6, 15, 17);
  manager->ResetPath(0, 17);
  EXPECT_EQ(manager->BoundedWalks(), 1u);
  EXPECT_TRUE(manager->OutputInSet(0, 0, 17));
  EXPECT_TRUE(manager->OutputInSet(1, 0, 16));
  manager->PathFree(0, 17);
  EXPECT_EQ(manager->BoundedWalks(), 2u);
  EXPECT_EQ(Tie(0, 0).outputCount, 0);
  EXPECT_EQ(Tie(1, 0).outputCount, 0);
}

TEST_F(PathTest, FollowersRepeatTheTakeOfTheLevelTheyFollow) {
  EXPECT_TRUE(BoardConfig::Instance().GetRouterControlImage()->HasFollow(1));
  EXPECT_EQ(BoardConfig::Instance().GetRouterControlImage()->GetFollowLevel(1), 0);
  EXPECT_FALSE(BoardConfig::Instance().GetRouterControlImage()->HasFollow(0));
  FollowResolver follow;
  ASSERT_TRUE(FollowResolver::SetHasFollow());
  list = RouterControlBase::GetDefaultList();
  list->listCount = 1;
  RCData& lead = list->rcData[0];
  lead.SetLevel(0), lead.SetInput(4), lead.SetOutput(10), lead.SetResponseCpid(3), lead.SetPassword(7);
  EXPECT_EQ(follow.GetMoreSwitches(*list), 0);
  ASSERT_EQ(list->listCount, 2);
  EXPECT_EQ(list->rcData[1].GetLevel(), 1);
  EXPECT_EQ(list->rcData[1].GetInput(), 4);
  EXPECT_EQ(list->rcData[1].GetOutput(), 10);
  EXPECT_EQ(list->rcData[1].GetPhysicalLevel(), 1);
  EXPECT_EQ(list->rcData[1].GetPassword(), 7);
  EXPECT_NE(test::Printed([&] { follow.Show(); }).find("Level 0 is followed by levels -- 1, "), std::string::npos);

  // A take to all levels already switches the follower on that output: it is switched once.
  list->listCount = 3;
  list->rcData[1] = RCData{};
  list->rcData[1].SetLevel(1), list->rcData[1].SetInput(4), list->rcData[1].SetOutput(10);
  list->rcData[2] = lead;
  list->rcData[2].SetOutput(11);
  EXPECT_EQ(follow.GetMoreSwitches(*list), 0);
  ASSERT_EQ(list->listCount, 4) << "only output 11's follower is added";
  EXPECT_EQ(list->rcData[3].GetLevel(), 1);
  EXPECT_EQ(list->rcData[3].GetOutput(), 11);

  // A full list fails.
  list->listCount = 199;
  list->rcData[198] = lead;
  for (int i = 0; i < 198; ++i) list->rcData[i].SetResponse(E_INVALID);
  EXPECT_EQ(follow.GetMoreSwitches(*list), -1);
}

// L2, board 2's, follows L0 here: the follower is board 2's take (E_NOT_FOR_ME, for the
// drivers to send there) with the lead's input, output, panel and password; a list that
// holds that take already does not get it twice.
TEST_F(PathTest, AFollowerOnAnotherBoardsLevelIsThatBoardsTake) {
  std::string set = NoTieLines();
  const std::string peer = "level switcher=PEER name=VIDEO board=2 physical=2 inputs=16 outputs=16 driver=B";
  ASSERT_NE(set.find(peer), std::string::npos);
  set.insert(set.find(peer) + peer.size(), " follow=0");
  Start(set);
  ASSERT_TRUE(FollowResolver::SetHasFollow());
  FollowResolver follow;
  EXPECT_NE(test::Printed([&] { follow.Show(); }).find("Level 0 is followed by levels -- 1, 2, "), std::string::npos);
  list = RouterControlBase::GetDefaultList();
  list->listCount = 1;
  RCData& lead = list->rcData[0];
  lead.SetLevel(0), lead.SetInput(4), lead.SetOutput(10), lead.SetResponseCpid(3), lead.SetPassword(7);
  EXPECT_EQ(follow.GetMoreSwitches(*list), 0);
  ASSERT_EQ(list->listCount, 3);
  EXPECT_EQ(list->rcData[1].GetLevel(), 1);
  EXPECT_EQ(list->rcData[1].GetResponse(), E_OK);
  const RCData& far = list->rcData[2];
  EXPECT_EQ(far.GetLevel(), 2);
  EXPECT_EQ(far.GetResponse(), E_NOT_FOR_ME);
  EXPECT_EQ(far.GetInput(), 4);
  EXPECT_EQ(far.GetOutput(), 10);
  EXPECT_EQ(far.GetResponseCpid(), 3);
  EXPECT_EQ(far.GetPassword(), 7);
  EXPECT_EQ(follow.GetMoreSwitches(*list), 0);
  EXPECT_EQ(list->listCount, 3) << "followers are not followed, and each follower is asked once";
}

// An output board 2's L2 has no crosspoint of (OUT11 on L0 and L1 alone) takes no follower
// there: board 2 would refuse it as invalid. L1, this board's, still follows.
TEST_F(PathTest, AFollowerLevelWithoutTheOutputIsNotAsked) {
  std::string set = NoTieLines();
  const std::string peer = "level switcher=PEER name=VIDEO board=2 physical=2 inputs=16 outputs=16 driver=B";
  set.insert(set.find(peer) + peer.size(), " follow=0");
  const std::string out11 = "output name=OUT11 L0=11 L1=11 L2=11 ";
  ASSERT_NE(set.find(out11), std::string::npos);
  set.replace(set.find(out11), out11.size(), "output name=OUT11 L0=11 L1=11 ");
  Start(set);
  ASSERT_TRUE(FollowResolver::SetHasFollow());
  FollowResolver follow;
  list = RouterControlBase::GetDefaultList();
  list->listCount = 1;
  RCData& lead = list->rcData[0];
  lead.SetLevel(0), lead.SetInput(4), lead.SetOutput(11), lead.SetResponseCpid(3);
  EXPECT_EQ(follow.GetMoreSwitches(*list), 0);
  ASSERT_EQ(list->listCount, 2);
  EXPECT_EQ(list->rcData[1].GetLevel(), 1);
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

class VirtualTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    StartTwoRouter();
    manager = VirtualInputManager::Instance();
    virtualInputCommandsAdd();
  }
  void TearDown() override {
    VirtualInputManager::Forget();
    RoutingTest::TearDown();
  }
  VirtualInputManager* manager = nullptr;
};

TEST_F(VirtualTest, SlavesFollowTheirMastersWithoutLoops) {
  for (std::uint16_t s = 10; s < 20; ++s) ASSERT_EQ(manager->SlaveOutput(0, 1, s), 0);
  EXPECT_EQ(manager->SlaveOutput(0, 1, 20), -1) << "an eleventh slave";
  EXPECT_EQ(manager->UnslaveOutput(0, 12), 0);
  EXPECT_EQ(manager->SlaveOutput(0, 1, 20), 0);
  const auto* ones = manager->GetSlaveArray(0, 1);
  EXPECT_EQ(ones->count, 10);
  EXPECT_EQ(ones->slave[2], 13) << "order kept after the gap closes";
  EXPECT_EQ(manager->SlaveOutput(0, 7, 7), -1);

  EXPECT_EQ(manager->SlaveOutput(0, 3, 9), 0);
  EXPECT_EQ(manager->SlaveOutput(0, 5, 9), 0) << "re-slaved";
  EXPECT_FALSE(manager->OutputIsMaster(0, 3));
  EXPECT_EQ(manager->GetMaster(0, 9), 5);
  EXPECT_EQ(manager->SlaveOutput(0, 2, 5), 0);
  EXPECT_EQ(manager->GetTopMaster(0, 9), 2);
  EXPECT_EQ(manager->GetMaster(0, 4), 4);
  EXPECT_EQ(manager->UnslaveOutput(0, 4), -1);
  EXPECT_EQ(manager->SlaveOutput(0, 9, 2), -1) << "2 would follow its own follower";
  EXPECT_EQ(manager->GetTopMaster(0, 9), 2);
  EXPECT_EQ(manager->SlaveOutput(0, 1, 9000), -1) << "an output outside the tables";
}

TEST_F(VirtualTest, TheIntegrityCheckComparesTheStatusTable) {
  EXPECT_FALSE(manager->CheckIntegrity(false));
  ASSERT_EQ(manager->SlaveOutput(0, 3, 9), 0);
  StatusFactory::GetStatus()->GetStatus(0, 9)->virtualInput = 4;
  EXPECT_TRUE(manager->CheckIntegrity(false));
  EXPECT_NE(test::ShellText("virtualInputShowMaster").find("status[0][9].virtualInput = 4"), std::string::npos);
  StatusFactory::GetStatus()->GetStatus(0, 9)->virtualInput = 3;
  const std::string shown = test::Printed([&] { EXPECT_EQ(manager->Show(2), 0); });
  EXPECT_NE(shown.find("     0      3        9\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Virtual input tables are OK, 0 errors found"), std::string::npos);
}

TEST_F(VirtualTest, TheResolverSlavesOutputsAndRepeatsMastersOnTheirSlaves) {
  VirtualResolver resolver;
  EXPECT_TRUE(VirtualResolver::DoVirtual());
  ASSERT_EQ(manager->SlaveOutput(0, 4, 6), 0);
  RCDataList* list = RouterControlBase::GetDefaultList();
  list->listCount = 2;
  // A virtual input: output 5 follows output 2; a take on master 4.
  RCData& v = list->rcData[0];
  v.SetLevel(0), v.SetInput(0x8002), v.SetOutput(5), v.SetPhysicalLevel(0), v.SetPhysicalInput(2),
      v.SetPhysicalOutput(5);
  RCData& m = list->rcData[1];
  m.SetLevel(0), m.SetInput(7), m.SetOutput(4), m.SetPhysicalLevel(0), m.SetPhysicalInput(7), m.SetPhysicalOutput(4);
  EXPECT_EQ(resolver.GetMoreSwitches(*list), 0);
  EXPECT_EQ(manager->GetMaster(0, 5), 2);
  ASSERT_EQ(list->listCount, 3);
  EXPECT_EQ(list->rcData[2].GetPhysicalOutput(), 6);
  EXPECT_EQ(list->rcData[2].GetPhysicalInput(), 7);
  EXPECT_EQ(list->rcData[2].GetInput(), 0x8004);

  // A refused slaving (the master is the output itself) answers that entry only.
  list->listCount = 1;
  v.SetInput(0x8005), v.SetPhysicalInput(5), v.SetResponse(E_OK);
  EXPECT_EQ(resolver.GetMoreSwitches(*list), 0);
  EXPECT_EQ(v.GetResponse(), E_VIRTUAL_ERR);
  EXPECT_FALSE(list->AllResponsesOk());
  EXPECT_EQ(RouterControlBase::GetSwitchListStore()->Return(&list), 0);
}

}  // namespace
}  // namespace rc

// The path tables from status, up-links, confirmation, tie-line status and the clear command.
namespace rc {
namespace {

using test::FiledActors;

// This board's levels only: group 0 brings L5 to L6 over output 15 of L5 and input 15 of L6;
// group 1 L6 to L0 over outputs 10-13 of L6 and inputs 10-13 of L0; group 2 L2 (board 2) to L0
// over output 15 of L2 and input 14 of L0. Outputs 10-15 of L5 and L6 are tie lines only.
// Inputs: __G00_0 16, __G01_0-3 17-20, __G02_0 21, fillers 22-39, SRC 40, NEAR 41 (L0 over
// group 1), FAR 42 (L0 over groups 1 and 0). Outputs: __G00_0 16, __G01_0-3 17-20, __G02_0 21,
// then `outputs` more without a level.
std::string StatusSet(int outputs = 20) {
  std::string kept;
  std::istringstream in(NoTieLines());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("output name=OUT1", 0) == 0 && line.size() > 17 && line[16] != ' ') {
      for (const char* level : {" L5=", " L6="}) {
        const std::size_t at = line.find(level);
        line.erase(at, line.find(' ', at + 1) - at);
      }
    }
    kept += line + "\n";
  }
  kept +=
      "input name=__G00_0 L6=15g\ninput name=__G01_0 L0=10g\ninput name=__G01_1 L0=11g\n"
      "input name=__G01_2 L0=12g\ninput name=__G01_3 L0=13g\ninput name=__G02_0 L0=14g\n";
  for (int i = 22; i < 40; ++i) kept += "input name=F" + std::to_string(i) + " L0=" + std::to_string(i % 10) + "\n";
  kept += "input name=SRC L5=5 L6=5\ninput name=NEAR L0=1G L6=7\ninput name=FAR L0=1G L6=0G L5=8\n";
  kept +=
      "output name=__G00_0 L5=15\noutput name=__G01_0 L6=10\noutput name=__G01_1 L6=11\n"
      "output name=__G01_2 L6=12\noutput name=__G01_3 L6=13\noutput name=__G02_0 L2=15\n";
  for (int o = 0; o < outputs; ++o) kept += "output name=X" + std::to_string(o) + "\n";
  return kept +
         "tieline count=1 physical-input=15 logical-input=16 physical-output=15 logical-output=16 from=5 to=6\n"
         "tieline count=4 physical-input=10 logical-input=17 physical-output=10 logical-output=17 from=6 to=0\n"
         "tieline count=1 physical-input=14 logical-input=21 physical-output=15 logical-output=21 from=2 to=0\n";
}
constexpr std::uint16_t kSrc = 40, kNearS = 41, kFarS = 42;

class PathStatusTest : public PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    Start(StatusSet());
    FiledActors::DeleteFiled();
    DeferredTake::SetScheduler(&FiledActors::File);
  }
  void TearDown() override {
    FiledActors::DeleteFiled();
    DeferredTake::SetScheduler(nullptr);
    pathIODebug = clearPathIO = 0;
    PathTest::TearDown();
  }
  // Physical output `output` of `level` with `bits` and logical input `input`.
  static void Hold(std::uint16_t level, std::uint16_t output, std::uint16_t input, std::uint16_t bits) {
    PSS* e = StatusFactory::GetStatus()->GetStatus(level, output);
    ASSERT_NE(e, nullptr);
    e->status = bits, e->logicalInput = input, e->input = static_cast<std::int16_t>(input);
  }
  // Output 12 of L0 over tie line 3 of group 1 carrying SRC; output 5 over tie line 2 of
  // group 1, fed over group 0 with SRC; output 6 over tie line 1 whose hop is unconfirmed;
  // output 7 over group 2, whose hop on board 2 cannot be read.
  static void Paths() {
    const std::uint16_t TP = Status::TAKE | Status::PATH;
    Hold(0, 12, 20, TP), Hold(6, 13, kSrc, Status::TAKE);
    Hold(0, 5, 19, TP), Hold(6, 12, 16, TP), Hold(5, 15, kSrc, Status::TAKE);
    Hold(0, 6, 18, TP), Hold(6, 11, kSrc, Status::TAKE | Status::UNCONFIRM);
    Hold(0, 7, 21, TP);
  }
  std::vector<std::uint16_t> Outputs(std::uint16_t g, std::uint16_t t) const {
    std::vector<std::uint16_t> found;
    for (std::uint16_t o = 0; o < 32 * manager->SetWords(); ++o) {
      if (manager->OutputInSet(g, t, o))
        found.push_back(o);
    }
    return found;
  }
};

TEST_F(PathStatusTest, TheTablesFollowTheStatusAndTheWalksReadIt) {
  Paths();
  manager->UpdatePathIO();
  struct Tie {
    std::uint16_t group, tieLine, current;
    std::vector<std::uint16_t> outputs;
    const char* name;
  };
  for (const Tie& row : std::vector<Tie>{
           {1, 3, kSrc, {12}, "output 12 over tie line 3 of group 1"},
           {1, 2, kSrc, {5}, "the lower tie line of a chain"},
           {0, 0, kSrc, {19}, "the upper tie line of a chain: the intermediate tie-line output"},
           {1, 1, kSrc, {6}, "an unconfirmed hop is still a route"},
           {2, 0, PathManager::kNone, {7}, "a hop that cannot be read: no source"},
           {1, 0, PathManager::kNone, {}, "a free tie line"},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(manager->Record(row.group, row.tieLine)->currentInput, row.current);
    EXPECT_EQ(Outputs(row.group, row.tieLine), row.outputs);
  }

  struct UpLink {
    std::uint16_t input, shown;
  };
  for (const UpLink& row : std::vector<UpLink>{{20, kSrc}, {17, 17}, {21, 21}}) {
    RCData status;
    status.SetInput(row.input);
    manager->FindPathUpLink(status);
    EXPECT_EQ(status.GetInput(), row.shown) << "input " << row.input;
  }
  RCData followed;
  followed.SetLevel(0), followed.SetOutput(12);
  ASSERT_EQ(StatusFactory::GetLogicalStatus()->GetLogicalOutputStatus(followed, true), 0);
  EXPECT_EQ(followed.GetInput(), kSrc) << "the status table follows the up-link when asked";

  struct Confirm {
    std::uint16_t output;
    int answer;
    std::uint16_t bits;
  };
  for (const Confirm& row :
       std::vector<Confirm>{{12, 0, 0x0401}, {5, 0, 0x0401}, {6, 0, 0x0481}, {7, -1, 0x0481}, {3, 0, 0x0000}}) {
    RCData status;
    status.SetLevel(0), status.SetOutput(row.output);
    EXPECT_EQ(manager->CheckConfirmStatus(status), row.answer) << "output " << row.output;
    EXPECT_EQ(status.GetStatus(), row.bits) << "output " << row.output;
  }
  pathCommandsAdd();
  EXPECT_NE(test::ShellText("checkConfirm 0,6").find("Status = 0x0481\n"), std::string::npos);

  struct Safe {
    std::uint16_t level, output;
    bool found;
    std::uint16_t dl, dout;
  };
  for (const Safe& row : std::vector<Safe>{{6, 20, true, 0, 12},
                                           {5, 16, true, 0, 5},  // over the intermediate tie line
                                           {0, 5, false, 0, 0},
                                           {6, 17, false, 0, 0},
                                           {6, PathManager::kNone, false, 0, 0}}) {
    std::uint16_t dl = 0, dout = 0;
    EXPECT_EQ(manager->CheckPathForSafe(row.level, row.output, dl, dout), row.found) << "output " << row.output;
    if (row.found) {
      EXPECT_EQ(dl, row.dl);
      EXPECT_EQ(dout, row.dout);
    }
  }

  // A status of output 0xFFFF changes nothing; an ordinary input on output 12 frees its route.
  RCData report;
  report.SetLevel(0), report.SetInput(3), report.SetOutput(PathManager::kNone);
  manager->UpdatePathTable(report);
  EXPECT_EQ(Outputs(1, 3), std::vector<std::uint16_t>{12});
  report.SetOutput(12);
  manager->UpdatePathTable(report);
  EXPECT_TRUE(Outputs(1, 3).empty());
  EXPECT_EQ(manager->Record(1, 3)->currentInput, PathManager::kNone);
}

TEST_F(PathStatusTest, TieLineOutputsAreNeverDestinationsOfTheRebuild) {
  // Output 17 (__G01_0, physical 10 of L6) carries group 0's input: only an up-walk may add it.
  Hold(6, 10, 16, Status::TAKE | Status::PATH);
  Hold(5, 15, kSrc, Status::TAKE);
  manager->UpdatePathIO();
  EXPECT_TRUE(Outputs(0, 0).empty());
  EXPECT_EQ(manager->Record(0, 0)->currentInput, PathManager::kNone);
}

// The tables the allocation keeps take for take are those the rebuild reads from the status.
TEST_F(PathStatusTest, TheRebuildFromStatusMatchesTheTablesKeptTakeForTake) {
  const std::uint16_t inputs[] = {kNearS, kFarS, 1, 2, kNearS, kFarS, 3};
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  for (int round = 0; round < 300; ++round) {
    Allocate({{0, inputs[next(7)], static_cast<std::uint16_t>(next(10))}});
    // The switches land: every take of this board's levels as the drivers would make it.
    for (int i = 0; i < list->listCount; ++i) {
      const RCData& e = list->rcData[i];
      if ((e.GetResponse() == E_OK || e.GetResponse() == PathManager::kDeferred) && manager->LocalLevel(e.GetLevel()))
        Hold(e.GetLevel(), e.GetPhysicalOutput(), e.GetInput(), Status::TAKE | (e.GetStatus() & Status::PATH));
    }
  }
  std::vector<PathManager::TieLineRecord> kept;
  for (std::uint16_t g = 0; g < manager->GroupCount(); ++g) {
    for (std::uint16_t t = 0; manager->Record(g, t) != nullptr; ++t) kept.push_back(*manager->Record(g, t));
  }
  clearPathIO = 1;
  manager->UpdatePathIO();
  std::size_t k = 0;
  int used = 0;
  for (std::uint16_t g = 0; g < manager->GroupCount(); ++g) {
    for (std::uint16_t t = 0; manager->Record(g, t) != nullptr; ++t, ++k) {
      SCOPED_TRACE("group " + std::to_string(g) + " tie line " + std::to_string(t));
      const PathManager::TieLineRecord& rebuilt = *manager->Record(g, t);
      EXPECT_EQ(rebuilt.outputs, kept[k].outputs);
      EXPECT_EQ(rebuilt.outputCount, kept[k].outputCount);
      if (rebuilt.outputCount != 0) {
        EXPECT_EQ(rebuilt.currentInput, kept[k].currentInput);
        ++used;
      }
    }
  }
  EXPECT_GE(used, 3) << "the run used tie lines of both groups";
}

TEST_F(PathStatusTest, TieLineStatusAndTheClearCommand) {
  std::uint32_t buffer[2] = {0xAAAAAAAA, 0xAAAAAAAA};
  PathManager::PMTieLineStatus s{1, 0, 7, 7, 7, buffer};
  EXPECT_EQ(manager->GetTieLineStatus(s), 0);
  EXPECT_EQ(s.result, 0);
  EXPECT_EQ(s.currentInput, PathManager::kNone);
  EXPECT_EQ(s.outputCount, 0);
  EXPECT_EQ(buffer[0], 0xAAAAAAAAu) << "a free tie line leaves the caller's buffer alone";
  for (std::uint16_t group : {3, 1}) {
    PathManager::PMTieLineStatus outside{group, static_cast<std::uint16_t>(group == 1 ? 4 : 0), 7, 7, 7, buffer};
    EXPECT_EQ(manager->GetTieLineStatus(outside), -1);
    EXPECT_EQ(outside.currentInput, 7);
  }

  manager->SetCurrentLogical({1, 3, kSrc});
  manager->AddOutput({1, 3, 3});
  manager->AddOutput({1, 3, 40});
  s.tieLine = 3;
  EXPECT_EQ(manager->GetTieLineStatus(s), 0);
  EXPECT_EQ(s.currentInput, kSrc);
  EXPECT_EQ(s.outputCount, 2);
  EXPECT_EQ(buffer[0], 1u << 3);
  EXPECT_EQ(buffer[1], 1u << 8);

  EXPECT_EQ(manager->PMControl({1, 3, 9, 1}), 0);
  EXPECT_TRUE(FiledActors::filed.empty()) << "command 1 does nothing";
  EXPECT_EQ(manager->PMControl({1, 0, 9, 0}), 0);
  EXPECT_TRUE(FiledActors::filed.empty()) << "a free tie line: no actor";
  EXPECT_EQ(manager->PMControl({1, 7, 9, 0}), -1) << "tie line 7 of a group of 4";
  EXPECT_EQ(manager->PMControl({7, 0, 9, 0}), -1);

  EXPECT_EQ(manager->PMControl({1, 3, 9, 0}), 0);
  ASSERT_EQ(FiledActors::filed.size(), 1u);
  const RCDataList& l = *static_cast<LogicalSwitchActor*>(FiledActors::filed[0])->GetListPtr();
  EXPECT_EQ(l.cpid, 9);
  EXPECT_EQ(l.password, 0);
  Expect(l, {{0, 0, 3, E_OK, 1, 0, 0}, {0, 0, 40, E_OK, 1, 0, 0}});
  EXPECT_EQ(manager->Record(1, 3)->outputCount, 2) << "the record follows the switches, not the command";
}

TEST_F(PathStatusTest, ATieLineWithMoreOutputsThanAListHoldsIsClearedOverTwoLists) {
  Start(StatusSet(260));
  for (std::uint16_t o = 0; o < 250; ++o) manager->AddOutput({1, 2, static_cast<std::uint16_t>(22 + o)});
  EXPECT_EQ(manager->ClearTieLine({1, 2, 4, 0}), 0);
  ASSERT_EQ(FiledActors::filed.size(), 2u);
  const RCDataList& first = *static_cast<LogicalSwitchActor*>(FiledActors::filed[0])->GetListPtr();
  const RCDataList& second = *static_cast<LogicalSwitchActor*>(FiledActors::filed[1])->GetListPtr();
  EXPECT_EQ(first.listCount, 200);
  EXPECT_EQ(second.listCount, 50);
  EXPECT_EQ(second.rcData[49].GetOutput(), 22 + 249);
  EXPECT_EQ(second.cpid, 4);
}

TEST_F(PathStatusTest, TheDumpsAndTraces) {
  Paths();
  manager->UpdatePathIO();
  pathCommandsAdd();
  const std::string trace = test::ShellText("pathTrace 1");
  EXPECT_NE(trace.find("\nPath Trace ----------------------------------------------------\nGroup      1\n"
                       "Tie line 0 Number of outputs = 0 \nTie line 1 Number of outputs = 1 Current Input = SRC"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("\nOUT6"), std::string::npos) << trace;
  EXPECT_EQ(test::ShellText("pathTrace 99"), "value = -1 = 0xffffffff\n");
  const std::string shown = test::ShellText("pathShow");
  EXPECT_NE(shown.find("\nGR--CT--SL----SO----DL----DI----CL----NO----\n00--00--0005--0016--0006--0016--0040--0001\n"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("\n02--00--0002--0021--0000--0021--UNDF--0001\n"), std::string::npos) << shown;
  EXPECT_EQ(test::ShellText("pathLockShow"),
            "\nPath Lock Table ------------------------\nGroup  Parameter     LockCount\n"
            "----------------------------------------\nvalue = 0 = 0x0\n");

  clearPathIO = 1;
  pathIODebug = 1;
  const std::string traced = test::Printed([&] { manager->UpdatePathIO(); });
  EXPECT_NE(traced.find("\nUpdatePathIO(0) found 'g' ll 0 li 19 lo 5 gp 1"), std::string::npos) << traced;
  EXPECT_NE(traced.find("\nUpdatePathIO(1) Added Output gp 1 ct 2 lo 5 clinp 40"), std::string::npos);
  EXPECT_NE(traced.find("\nUpdatePathIO(2) Added Output gp 0 ct 0 lo 19 clinp 40"), std::string::npos);
  pathIODebug = 0;
  EXPECT_EQ(test::Printed([&] { manager->UpdatePathIO(); }), "");
}

}  // namespace
}  // namespace rc
