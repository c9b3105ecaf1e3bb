#include "platform/com/server/PeerAdmission.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform::com {
namespace {

using std::chrono::seconds;

// Each step: a peer connects (or one of its connections ends) at a time; what the admission says.
struct Step {
  const char* peer;
  int at;            // seconds
  bool ends = false; // an admitted connection of the peer ends instead
  const char* refusal = nullptr;
};

TEST(PeerAdmissionTest, APeerIsHeldToItsOpenConnectionsAndToItsConnectionsOfTheLastMinute) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"the third open connection of a peer is refused, another peer's is not",
       {{"a", 0}, {"a", 0}, {"a", 0, false, "already 2 connections of this peer"}, {"b", 0}}},
      {"a connection that ended makes room",
       {{"a", 0}, {"a", 0}, {"a", 1, true}, {"a", 1}, {"a", 1, false, "already 2 connections of this peer"}}},
      {"the fourth within a minute is refused though the others ended",
       {{"a", 0},
        {"a", 0, true},
        {"a", 10},
        {"a", 10, true},
        {"a", 20},
        {"a", 20, true},
        {"a", 59, false, "3 connections of this peer within a minute"},
        {"b", 59}}},
      {"a minute after the first, its place is free again",
       {{"a", 0}, {"a", 0, true}, {"a", 30}, {"a", 30, true}, {"a", 31}, {"a", 31, true}, {"a", 60},
        {"a", 60, true}, {"a", 61, false, "3 connections of this peer within a minute"}}},
      {"an end of a peer never admitted changes nothing", {{"a", 0, true}, {"a", 0}, {"a", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PeerAdmission admission(2, 3);
    for (const auto& step : c.steps) {
      SCOPED_TRACE(std::string(step.peer) + " at " + std::to_string(step.at));
      if (step.ends) {
        admission.ended(step.peer);
        continue;
      }
      auto refusal = admission.admit(step.peer, seconds(step.at));
      EXPECT_EQ(refusal, step.refusal ? std::optional<std::string>(step.refusal) : std::nullopt);
    }
  }
}

TEST(PeerAdmissionTest, PeersWithNothingLeftToCountAreForgotten) {
  PeerAdmission admission(1, 1);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(admission.admit("process " + std::to_string(i), seconds(i)), std::nullopt);
    admission.ended("process " + std::to_string(i));
  }
  EXPECT_LE(admission.peersRemembered(), 300u);
}

// A full server makes room for a new client by closing a connection that called nothing, or
// else one that nothing came from for the quiet time: which.
TEST(PeerAdmissionTest, TheConnectionToDisplaceIsTheOldestSilentOrElseQuietOneOfThePeerHoldingTheMost) {
  // 's' called nothing yet, 'q' called and then nothing came for the quiet time, 'h' heard lately.
  struct Held {
    const char* peer;
    char state;
  };
  struct Case {
    const char* what;
    std::vector<Held> held;  // ids 1, 2, ... in this order
    std::optional<std::uint64_t> displaced;
  };
  const Case cases[] = {
      {"none is silent or quiet", {{"a", 'h'}, {"b", 'h'}}, std::nullopt},
      {"nothing is held", {}, std::nullopt},
      {"the only silent one", {{"a", 'h'}, {"b", 's'}, {"a", 'h'}}, 2},
      {"the peer with the most silent ones, not the oldest silent connection",
       {{"c", 's'}, {"a", 's'}, {"b", 'h'}, {"a", 's'}, {"b", 's'}},
       2},
      {"of peers holding as many, the one whose oldest is the oldest",
       {{"a", 'h'}, {"b", 's'}, {"a", 's'}, {"b", 's'}, {"a", 's'}},
       2},
      {"connections that called count for nothing while one is silent",
       {{"a", 'q'}, {"a", 'q'}, {"a", 'q'}, {"b", 's'}, {"b", 's'}},
       4},
      {"none silent: the oldest quiet one of the peer holding the most quiet ones",
       {{"c", 'q'}, {"a", 'h'}, {"a", 'h'}, {"b", 'q'}, {"a", 'q'}, {"b", 'q'}},
       4},
      {"quiet ones alike: of peers holding as many, the one whose oldest is the oldest",
       {{"a", 'h'}, {"b", 'q'}, {"a", 'q'}},
       2},
  };
  for (const auto& c : cases) {
    std::vector<HeldConnection> held;
    std::uint64_t id = 1;
    for (const auto& h : c.held) held.push_back({id++, h.peer, h.state == 's', h.state == 'q'});
    EXPECT_EQ(connectionToDisplace(held), c.displaced) << c.what;
  }
}

}  // namespace
}  // namespace platform::com
