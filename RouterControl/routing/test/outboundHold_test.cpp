// What a change sends out of the board waits for the change: held while it is made and kept,
// parked with a list that waits for room on the crosspoint bus, dropped with a change that was
// not kept.

#include "RouterControl/routing/switching/outboundHold.h"

#include <gtest/gtest.h>

#include <string>


namespace rc {
namespace {

TEST(OutboundHold, WhatAChangeSendsLeavesOnceItIsKeptAndNotAtAllWhenDropped) {
  std::string sent;
  {
    OutboundHold hold;
    OutboundHold::Send([&] { sent += "a"; });
    EXPECT_TRUE(OutboundHold::Holding());
    EXPECT_EQ(sent, "");
  }
  EXPECT_EQ(sent, "a");
  EXPECT_FALSE(OutboundHold::Holding());
  {
    OutboundHold hold;
    OutboundHold::Send([&] { sent += "b"; });
    hold.Drop();
  }
  EXPECT_EQ(sent, "a") << "a change whose record failed sends nothing";
}

TEST(OutboundHold, AChangeWaitingForTheBusSendsOnceMadeAndKept) {
  std::string sent;
  int waitingList = 0, otherList = 0;
  for (int* list : {&waitingList, &otherList}) {
    OutboundHold hold;
    OutboundHold::Send([&sent, list, &waitingList] { sent += list == &waitingList ? "w" : "o"; });
    hold.Park(list);
  }
  EXPECT_EQ(sent, "") << "nothing leaves before its own take is made";
  OutboundHold::Unpark(&waitingList, true);
  EXPECT_EQ(sent, "w");
  OutboundHold::Unpark(&otherList, false);
  OutboundHold::Unpark(&otherList, true);
  EXPECT_EQ(sent, "w") << "a list whose keep failed sends nothing, then or later";
}

// However many sends a change holds, they leave in the order they were asked: at the end of the
// hold, through an outer hold of the same task that takes them over, and from the bus's wait.
TEST(OutboundHold, SendsLeaveInTheOrderTheyWereAskedHoweverManyAChangeHolds) {
  for (const int count : {1, 2, 3, 5}) {
    SCOPED_TRACE(count);
    const auto sendAll = [count](std::string& sent, char first) {
      for (int k = 0; k < count; ++k) OutboundHold::Send([&sent, c = static_cast<char>(first + k)] { sent += c; });
    };
    std::string expected;
    for (int k = 0; k < count; ++k) expected += static_cast<char>('a' + k);
    std::string sent;
    {
      OutboundHold hold;
      sendAll(sent, 'a');
    }
    EXPECT_EQ(sent, expected) << "at the end of the hold";
    sent.clear();
    {
      OutboundHold outer;
      OutboundHold::Send([&sent] { sent += "<"; });
      {
        OutboundHold inner;
        sendAll(sent, 'a');
      }
      EXPECT_EQ(sent, "") << "the outer hold still holds them";
      OutboundHold::Send([&sent] { sent += ">"; });
    }
    EXPECT_EQ(sent, "<" + expected + ">") << "through an outer hold";
    sent.clear();
    int list = 0;
    {
      OutboundHold hold;
      sendAll(sent, 'a');
      hold.Park(&list);
      OutboundHold::Send([&sent] { sent += "!"; });
    }
    EXPECT_EQ(sent, "!") << "only what was asked after the park leaves with the hold";
    OutboundHold::Unpark(&list, true);
    EXPECT_EQ(sent, "!" + expected) << "from the bus's wait";
  }
}

}  // namespace
}  // namespace rc
