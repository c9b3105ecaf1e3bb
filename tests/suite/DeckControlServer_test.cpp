// The machine-control simulator as a real server, started by the component layer, through
// its client control: links, refusals, statuses, the time code running with the transport
// at the set's frame rate, and a time code that cannot be read.
#include <gtest/gtest.h>

#include <chrono>

#include "suite/clients/controls/deckcontrol/DeckControlCtl.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/panels/testing/DeckFixture.h"

namespace suite::testing {
namespace {

using controls::DeckControlCtl;
using controls::DeckTimeCode;

class DeckControlServer : public DeckFixture {
 protected:
  void SetUp() override {
    DeckFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    installSet();
  }
  // The text a call raises; empty when it raised nothing.
  template <typename F>
  static std::string Raised(F&& f) {
    try {
      f();
    } catch (const clientkit::AutomationError& e) {
      return e.what();
    }
    return "";
  }
  static int Frames(const DeckTimeCode& t) { return ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 30 + t.frames; }
  static double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

TEST_F(DeckControlServer, LinksOnePanelPerMachineAndRefusesBadRequests) {
  DeckControlCtl panel, other;
  std::vector<std::pair<int, int>> statuses;  // machine, kind
  panel.on.Status.connect([&](auto, std::int16_t m, auto, auto, auto, auto, std::int16_t kind, auto, auto) {
    statuses.emplace_back(m, kind);
  });
  panel.StartNotify();
  other.StartNotify();
  panel.Link(3);
  ASSERT_TRUE(runUntil([&] { return !statuses.empty(); }));
  EXPECT_EQ(statuses[0], std::make_pair(3, 1));
  EXPECT_NE(Raised([&] { other.Link(3); }).find("linked to another panel"), std::string::npos);
  EXPECT_NE(Raised([&] { other.Command(3, 2, 0); }), "") << "only the linking panel drives it";
  EXPECT_NE(Raised([&] { panel.Link(6); }), "") << "outside the table";
  EXPECT_NE(Raised([&] { panel.Link(-1); }), "");
  EXPECT_NE(Raised([&] { panel.Command(3, 7, 0); }), "") << "no such command";
  EXPECT_NE(Raised([&] { panel.Command(3, 6, 2000000000); }), "") << "a speed out of range";
  EXPECT_EQ(Raised([&] { panel.Command(3, 6, -(100 << 24)); }), "");

  // A failed time-code read raises at member 6.
  ASSERT_EQ(decksim({"fail-timecode", "3"}), 0) << readFile(root_ / "decksim.log");
  EXPECT_NE(Raised([&] { panel.GetTimeCode(3); }).find("could not be read"), std::string::npos);
  EXPECT_EQ(decksim({"status", "3"}), 0);
  EXPECT_NE(readFile(root_ / "decksim.log").find("fail-timecode on"), std::string::npos);

  panel.Release(3);
  ASSERT_TRUE(runUntil([&] { return statuses.back() == std::make_pair(3, 0); }));
  EXPECT_EQ(Raised([&] { other.Link(3); }), "");
}

// A panel that goes without releasing (it crashed, say) does not hold its machines for ever:
// its links end with its component.
TEST_F(DeckControlServer, ThePanelThatGoesLeavesItsMachinesFree) {
  {
    DeckControlCtl gone;
    gone.Link(2);
    EXPECT_TRUE(linkedInSimulator(2));
  }
  DeckControlCtl next;
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  std::string refused;
  while (!(refused = Raised([&] { next.Link(2); })).empty() && std::chrono::steady_clock::now() < deadline)
    ui_.loop().processEvents();
  EXPECT_EQ(refused, "");
}

TEST_F(DeckControlServer, TheTimeCodeRunsBackwardsAtMinusFortyAndForwardAtPlaySpeed) {
  DeckControlCtl panel;
  panel.Link(0);
  panel.Command(0, 6, -40 * (1 << 24));
  DeckTimeCode t;
  // From 00:00:00:00 backwards: the end of the previous day.
  while (Frames(t = panel.GetTimeCode(0)) == 0) ui_.loop().processEvents();
  EXPECT_EQ(t.hours, 23);
  EXPECT_EQ(t.minutes, 59);

  // Another machine plays from 00:00:00:00.
  panel.Link(1);
  panel.Command(1, 2, 0);
  const double before1 = Seconds();
  const auto first = Frames(panel.GetTimeCode(1));
  const double after1 = Seconds();
  int second = first;
  double before2 = 0, after2 = 0;
  while (second - first < 30) {
    before2 = Seconds();
    second = Frames(panel.GetTimeCode(1));
    after2 = Seconds();
  }
  // The server read both between the test's clock readings.
  const int advanced = second - first;
  EXPECT_LE(advanced, (after2 - before1) * 30 + 1);
  EXPECT_GE(advanced, (before2 - after1) * 30 - 1);
}

}  // namespace
}  // namespace suite::testing
