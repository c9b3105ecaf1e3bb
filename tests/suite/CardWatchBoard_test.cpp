// CardWatch's window over the real board status server: what its grid shows of a board follows
// the board after the board restarted on a new configuration, without a server restart. The
// board is typed on real sockets inside a network namespace of the test's own (board 1 of the
// sample active set, 127.0.0.2).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ui/services/HeadlessUi.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/programs/CardWatch/Form1.h"
#include "suite/programs/CardWatch/ServerControls.h"
#include "tests/suite/ControlNetwork.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

constexpr std::uint16_t kInfoPort = 7681;  // the reboot port + 1

class CardWatchBoard : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(true);
    if (IsSkipped() || HasFatalFailure())
      return;
    installSampleActiveSet();
    setting("Idle Delay", 5000);
    platform::registry::SettingsStore store;
    // A round longer than the test: the board never falls silent in it, as a board that
    // reboots quickly never does.
    store.setNumber(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\CardWatch",
                    "Board Watch Period", 600000);
    platform::com::setDelivery(&delivery_);
  }
  void TearDown() override {
    platform::com::setDelivery(nullptr);
    SuiteFixture::TearDown();
  }
  bool runUntil(const std::function<bool()>& done) {
    return delivery_.runUntil(done, std::chrono::minutes(5), std::chrono::milliseconds(50));
  }

  platform::ui::HeadlessUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  suite::clientkit::WaitingDelivery delivery_{ui_.loop()};
};

Bytes HalloAt(std::uint32_t tick) {
  return Words({16, 121, 176, 1, 0x8006}) + Bytes{0x80, 0, 0, 0} +
         Words({0x1001, 6, static_cast<std::uint16_t>(tick >> 16), static_cast<std::uint16_t>(tick), 0, 0});
}
// Board 1's answer to `request`: its code CRC 0x1234 and configuration CRC `config`.
Bytes CrcAnswer(const Bytes& request, std::uint16_t config) {
  Bytes d = Bytes{0, 0, 0, 0, 0, 1} + Bytes(8, 0) + Bytes(request.begin() + 14, request.begin() + 18);
  const std::string name = "crcBoardInfo";
  d.insert(d.end(), name.begin(), name.end());
  return d + Bytes{0, 4, 0x12, 0x34, static_cast<std::uint8_t>(config >> 8), static_cast<std::uint8_t>(config)} +
         Bytes{0};
}

TEST_F(CardWatchBoard, TheConfigurationCrcShownFollowsABoardThatRestartedOnANewSet) {
  Endpoint board1("127.0.0.2", kInfoPort), sender1("127.0.0.2", 0);
  ASSERT_TRUE(board1.bound());
  suite::cardwatch::ServerControls controls;
  suite::cardwatch::Form1 form(controls);
  form.EndProgram = [] { ADD_FAILURE() << "the program would end"; };
  ASSERT_TRUE(form.Start());
  form.Load();
  ASSERT_EQ(form.BoardCount(), 2);
  const auto configCell = [&] { return form.StatusGrid.TextMatrix(2, 6); };

  ASSERT_EQ(board1.receive().size(), 115u);  // the server's start asks every board; unanswered
  // The board says hallo and answers the request the hallo brings: configuration CRC 1.
  sender1.sendTo(HalloAt(5000), "225.0.0.6", kPort);
  auto request = board1.receive();
  ASSERT_EQ(request.size(), 115u);
  sender1.sendTo(CrcAnswer(request, 0x0001), "127.0.0.1", kInfoPort);
  EXPECT_TRUE(runUntil([&] { return configCell() == "1"; })) << configCell();

  // The set is activated again and the board reboots on it quicker than the board watch's
  // round: its next hallo carries a smaller tick count. It is asked again and the window shows
  // its new configuration CRC.
  sender1.sendTo(HalloAt(30), "225.0.0.6", kPort);
  request = board1.receive();
  ASSERT_EQ(request.size(), 115u) << "the restarted board is asked again";
  sender1.sendTo(CrcAnswer(request, 0x0002), "127.0.0.1", kInfoPort);
  EXPECT_TRUE(runUntil([&] { return configCell() == "2"; })) << configCell();
  EXPECT_EQ(form.StatusGrid.TextMatrix(2, 5), "1234");
  form.Unload();
}

}  // namespace
}  // namespace suite::testing
