// Lock and protect: the status table's decisions as security actors carry requests to it,
// the messages for other boards' outputs, the drivers' security calls, and the answer of every
// request, run or not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/routing/actors/securityActor.h"
#include "RouterControl/routing/test/engineFixture.h"
#include "RouterControl/routing/test/recordingLegacyLink.h"

namespace rc {
namespace {

using PSS = Status::PhysicalStatusStruct;

// A LAN driver that records the security lists it is handed.
struct SecurityListDriver : RouterDriver {
  static RouterDriver* Make() { return new SecurityListDriver; }
  void DoSwitch(RCDataList&) override {}
  void DoRefreshSwitch(RCDataList&) override {}
  void GetStatus() override {}
  void DoSecurity(RouterSwitchList&, DriverSwitchModes mode) override { modes().push_back(mode); }
  static std::vector<int>& modes() {
    static std::vector<int> seen;
    return seen;
  }
};

class SecurityTest : public test::EngineTest {
 protected:
  void SetUp() override {
    SecurityListDriver::modes().clear();
    EngineTest::SetUp();
  }
  DriverFactory::Maker LanMaker() override { return &SecurityListDriver::Make; }

  // A security actor filled as its creators fill it, then run and destroyed as the routine
  // director does. The list is the observer's to hear.
  RCDataList* Secure(SecurityActor::ACTION action, std::uint16_t cpid, std::uint8_t password,
                     const std::vector<std::pair<std::uint16_t, std::uint16_t>>& outputs, bool run = true,
                     std::uint32_t storyboardStatus = 0) {
    auto actor = std::make_unique<SecurityActor>(action, nullptr);
    RCDataList* list = actor->GetListPtr();
    list->cpid = cpid;
    list->password = password;
    list->listCount = static_cast<int>(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      list->rcData[i].SetLevel(outputs[i].first);
      list->rcData[i].SetOutput(outputs[i].second);
      list->rcData[i].SetPassword(password);
    }
    EXPECT_EQ(observer.WatchList(*list), 0);
    actor->Status() |= storyboardStatus;
    if (run)
      actor->Action();
    return list;
  }
};

TEST_F(SecurityTest, EachRequestIsDecidedByOwnerAndPassword) {
  struct Row {
    const char* name;
    SecurityActor::ACTION action;
    std::uint16_t heldBits, holder;
    std::uint8_t heldPassword;
    std::uint16_t cpid;
    std::uint8_t password;
    std::uint16_t response, responseCpid, bitsAfter;
    std::uint8_t passwordAfter;
    std::uint16_t marks;
  };
  using A = SecurityActor;
  const std::uint16_t L = Status::LOCK, P = Status::PROT, S = Status::SECURITY, V = Status::VIRTUAL;
  const Row rows[] = {
      {"lock again by its holder", A::LOCK, L, 5, 0, 5, 10, E_OK, 5, L, 0, S | V},
      {"lock by another panel", A::LOCK, L, 5, 0, 6, 10, E_LOCKED, 5, L, 0, 0},
      {"unlock at 90", A::UNLOCK, L, 5, 0, 6, 90, E_OK, 6, 0, 0, S | V},
      {"unlock at 89", A::UNLOCK, L, 5, 0, 6, 89, E_LOCKED, 5, L, 0, 0},
      {"unlock at 89 of a protect", A::UNLOCK, P, 5, 40, 6, 89, E_LOCKED, 5, P, 40, 0},
      {"unlock by the protector", A::UNLOCK, P, 5, 40, 5, 10, E_OK, 5, P, 0, S | V},
      {"protect over one's own lock", A::PROTECT, L, 5, 0, 5, 30, E_LOCKED, 5, L, 0, 0},
      {"protect a free output", A::PROTECT, 0, 0, 0, 6, 30, E_OK, 6, P, 30, S},
      {"unprotect at 41 over 40", A::UNPROTECT, P, 5, 40, 6, 41, E_OK, 6, 0, 0, S},
      {"unprotect at 40 over 40", A::UNPROTECT, P, 5, 40, 6, 40, E_PROTECTED, 5, P, 40, 0},
      {"forced unlock, privileged", A::LOCK_BREAKER, L | P, 5, 40, 6, 90, E_OK, 6, 0, 0, S | V},
      {"forced unlock, not privileged", A::LOCK_BREAKER, L, 5, 0, 6, 10, E_LOCKED, 5, L, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    device = test::RecordingDevice{};
    PSS* entry = StatusFactory::GetStatus()->GetStatus(0, 4);
    *entry = PSS{};
    entry->status = row.heldBits, entry->cpid = row.holder, entry->password = row.heldPassword;
    Secure(row.action, row.cpid, row.password, {{0, 4}});
    EXPECT_EQ(entry->status & (L | P), row.bitsAfter);
    EXPECT_EQ(entry->status & (S | V), row.marks);
    EXPECT_EQ(entry->password, row.passwordAfter);
    Drain();
    ASSERT_EQ(device.responses.size(), 1u);
    EXPECT_EQ(device.responses[0], row.response);
    EXPECT_EQ(entry->status & (S | V), 0) << "the notification clears the marks";
  }
  test::ExpectAllListsHome();
}

TEST_F(SecurityTest, OtherBoardsOutputsGoToTheLegacyLinkAndTheDriversSeeNoForcedUnlock) {
  test::RecordingLegacyLink link;
  Secure(SecurityActor::UNLOCK, 3, 90, {{2, 5}, {2, 6}});
  ASSERT_EQ(link.sent.size(), 1u);
  const auto& message = link.sent[0].message;
  EXPECT_EQ(link.sent[0].kind, test::RecordingLegacyLink::LOCKS);
  EXPECT_EQ(message.count, 2);
  EXPECT_EQ(message.cpid, 3) << "the second word names the requesting panel";
  EXPECT_EQ(message.entries[1].output, 6);
  EXPECT_EQ(message.entries[1].kind, LegacyTaskInt::UNLOCK);
  EXPECT_EQ(message.entries[1].password, 90);
  Secure(SecurityActor::LOCK_BREAKER, 3, 90, {{0, 5}});
  Secure(SecurityActor::LOCK, 7, 10, {{2, 5}});  // panel 7 is the peer's: nothing forwarded
  EXPECT_EQ(link.sent.size(), 1u) << "this board's output is not forwarded, nor the peer panel's request";
  EXPECT_EQ(SecurityListDriver::modes(), (std::vector<int>{RouterDriver::UNLOCK, RouterDriver::LOCK}))
      << "unlock and lock reach the drivers, the forced unlock does not";
  Drain();
  test::ExpectAllListsHome();
}

TEST_F(SecurityTest, EveryRequestIsAnsweredRunOrNot) {
  RCDataList* ran = Secure(SecurityActor::LOCK, 5, 10, {{0, 8}});
  EXPECT_EQ(test::PlacesOf(ran), "ntf");
  Drain();
  EXPECT_EQ(device.responses, std::vector<std::uint16_t>{E_OK});

  device = test::RecordingDevice{};
  RCDataList* unrun = Secure(SecurityActor::PROTECT, 5, 10, {{0, 9}}, false);
  EXPECT_NE(test::PlacesOf(unrun), "ntf");
  EXPECT_EQ(RouterControlBase::GetSwitchListStore()->Available(), 300) << "home at once, unanswered";
  (void)observer.RemoveFromWatch(*unrun);  // ends the watch if the list still had one

  RCDataList* refused = Secure(SecurityActor::LOCK, 5, 10, {{0, 10}}, false, Schedule::ACTOR_REJECTED);
  EXPECT_FALSE(refused->AllResponsesOk());
  Drain();
  ASSERT_EQ(device.responses.size(), 1u);
  EXPECT_EQ(device.responses[0], E_FULL) << "the requester hears that the storyboard was full";
  EXPECT_EQ(StatusFactory::GetStatus()->GetStatus(0, 10)->status & Status::LOCK, 0) << "nothing was locked";

  SecurityActor big(SecurityActor::UNLOCK, nullptr);
  EXPECT_EQ(big.ExecutionCost(), 100u);
  big.GetListPtr()->listCount = 200;
  EXPECT_EQ(big.ExecutionCost(), 100u);
}

}  // namespace
}  // namespace rc
