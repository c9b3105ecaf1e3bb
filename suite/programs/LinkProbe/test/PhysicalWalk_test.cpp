#include "suite/programs/LinkProbe/PhysicalWalk.h"

#include <gtest/gtest.h>

#include "suite/programs/LinkProbe/test/TableServers.h"

namespace linkprobe {
namespace {

using testing::TableServers;

struct Walk {
  TableServers servers;
  ReplySlot slot;
  std::vector<std::string> shown;
  bool answerFromOtherRequest = false;

  WalkResult run(CStatusRecord& record, int output = 2, int level = 0, int input = 12) {
    WalkContext c{servers, slot, static_cast<std::int16_t>(servers.levels.size()),
                  [this] {
                    if (!servers.answer(slot))
                      return WaitOutcome::TimedOut;
                    if (answerFromOtherRequest)
                      slot.Store({servers.cookie + 1, servers.lastOutput, 1, servers.lastLevel, 1, 0});
                    return WaitOutcome::Replied;
                  },
                  [this](const ServerError& e, const char*, int) { shown.push_back(std::to_string(e.component)); },
                  [this] { shown.push_back("7504"); }};
    CSelection s;
    s.output = output, s.level = level, s.input = input;
    return QueryStatus(c, s, record);
  }
};

std::vector<std::string> Chain(const CStatusRecord& r) {
  std::vector<std::string> rows;
  for (const CStatusRecord* p = &r; p; p = p->next.get())
    rows.push_back(p->routerName + " " + std::to_string(p->levelNumber) + " " + std::to_string(p->physicalInput) + " " +
                   std::to_string(p->physicalOutput) + (p->statusGood ? "" : " red") + (p->pathFinding ? " pf" : ""));
  return rows;
}

TEST(PhysicalWalk, DirectTieLineAndBadStatus) {
  Walk w;
  w.servers.board[{0, 12}] = {7, 1, 0};
  CStatusRecord direct;
  EXPECT_EQ(w.run(direct), WalkResult::Done);
  EXPECT_EQ(Chain(direct), (std::vector<std::string>{"MAIN 0 7 12"}));

  // Input 7 of level 0 is fed by physical output 3 of level 2 (the tie line's source),
  // whose answer carries the not-valid flag.
  w.servers.tieLines[{0, 7}] = {3, 2};
  w.servers.board[{2, 3}] = {5, 0x0081, 22};
  CStatusRecord tie;
  EXPECT_EQ(w.run(tie), WalkResult::Done);
  EXPECT_EQ(Chain(tie), (std::vector<std::string>{"MAIN 0 7 12", "TIE 2 5 3 red pf"}));
  EXPECT_EQ(w.servers.requests, (std::vector<std::string>{"0:12", "0:12", "2:3"}));
  EXPECT_TRUE(w.shown.empty());
}

TEST(PhysicalWalk, ResponseCodeSevenEndsTheChainAndSucceeds) {
  Walk w;
  w.servers.board[{0, 12}] = {7, 1, 7};
  w.servers.tieLines[{0, 7}] = {3, 2};
  CStatusRecord r;
  EXPECT_EQ(w.run(r), WalkResult::Done);
  EXPECT_EQ(Chain(r), (std::vector<std::string>{"MAIN 0 0 12"}));
}

TEST(PhysicalWalk, ACyclicPathFindingTableStopsAtTheRepeatedHop) {
  Walk w;
  w.servers.board[{0, 12}] = {7, 1, 0};
  w.servers.board[{2, 3}] = {5, 1, 0};
  w.servers.tieLines[{0, 7}] = {3, 2};
  w.servers.tieLines[{2, 5}] = {12, 0};  // leads back to the first hop
  CStatusRecord r;
  EXPECT_EQ(w.run(r), WalkResult::Done);
  EXPECT_EQ(Chain(r), (std::vector<std::string>{"MAIN 0 7 12", "TIE 2 5 3 pf"}));
}

TEST(PhysicalWalk, AChainThatNeverRepeatsStopsAtNinetyNineHops) {
  Walk w;
  w.servers.levels.assign(200, {"SW", "L"});
  for (int l = 0; l < 200; ++l) {
    w.servers.board[{l, l == 0 ? 12 : 1}] = {1, 1, 0};
    w.servers.tieLines[{l, 1}] = {1, l + 1};
  }
  CStatusRecord r;
  EXPECT_EQ(w.run(r), WalkResult::Done);
  EXPECT_EQ(Chain(r).size(), static_cast<std::size_t>(kMaxHops));
}

TEST(PhysicalWalk, ALevelBeyondTheDescriptionEndsTheWalkAtThatHop) {
  Walk w;
  w.servers.board[{0, 12}] = {7, 1, 0};
  w.servers.tieLines[{0, 7}] = {3, 40};
  CStatusRecord r;
  EXPECT_EQ(w.run(r), WalkResult::Done);
  EXPECT_EQ(Chain(r), (std::vector<std::string>{"MAIN 0 7 12"}));
}

TEST(PhysicalWalk, FailuresAndTheirReports) {
  struct Case {
    int failComponent;
    bool answered;
    bool otherAnswer;
    WalkResult result;
    std::vector<std::string> shown;
  } cases[] = {
      {7003, true, false, WalkResult::FailedEarly, {"7003"}},
      {7004, true, false, WalkResult::FailedEarly, {"7004"}},
      {7000, true, false, WalkResult::FailedEarly, {"7000"}},
      {7002, true, false, WalkResult::Failed, {"7002"}},
      {7010, true, false, WalkResult::Failed, {"7010"}},
      {0, false, false, WalkResult::FailedEarly, {"7504"}},
      {0, true, true, WalkResult::Failed, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failComponent);
    Walk w;
    w.servers.failComponent = c.failComponent;
    w.answerFromOtherRequest = c.otherAnswer;
    if (c.answered)
      w.servers.board[{0, 12}] = {7, 1, 0};
    CStatusRecord r;
    EXPECT_EQ(w.run(r), c.result);
    EXPECT_EQ(w.shown, c.shown);
  }
}

TEST(ReplySlot, TakesOnlyTheAnswerAskedFor) {
  ReplySlot slot;
  slot.Store({5, 12, 7, 0, 1, 0});
  std::uint16_t in = 99, flags = 99, rsp = 99;
  EXPECT_FALSE(slot.Take(5, 0, 13, in, flags, rsp));
  EXPECT_FALSE(slot.Take(5, 1, 12, in, flags, rsp));
  EXPECT_EQ(in, 99);
  slot.Store({5, 13, 8, 0, 1, 22});
  EXPECT_TRUE(slot.Take(5, 0, 13, in, flags, rsp));
  EXPECT_EQ(in, 8);
  EXPECT_EQ(rsp, 22);
}

}  // namespace
}  // namespace linkprobe
