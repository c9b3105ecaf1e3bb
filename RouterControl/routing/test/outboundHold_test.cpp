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

}  // namespace
}  // namespace rc
