// SetInfo's configuration-information server on real UDP sockets in a network namespace of
// the test's own: the boards' part is played by the test's sockets on the configuration
// port, bound to the broadcast address and to the boards' multicast group.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/clients/controls/setinfo/SetInfoServer.h"
#include "suite/lib/CorvaneSocket/test/NetNamespace.h"
#include "tests/suite/ControlNetwork.h"

namespace suite::testing {
namespace {

using controls::SetInfoRecord;

// A board's 116-byte answer.
Bytes BoardAnswer(std::uint16_t number, const std::string& name, const std::string& set) {
  Bytes d(116, 0);
  d[0] = 0x80;
  d[2] = 0xB2;
  d[4] = static_cast<std::uint8_t>(number >> 8);
  d[5] = static_cast<std::uint8_t>(number);
  std::copy(name.begin(), name.end(), d.begin() + 6);
  const Bytes mac{0x00, 0x80, 0xC8, 0x12, 0x34, 0x56};
  std::copy(mac.begin(), mac.end(), d.begin() + 14);
  d[20] = 0x1E, d[22] = 0x1F;
  d[24] = 20, d[25] = 1, d[26] = 10, d[27] = 10;  // 10.10.1.20, last octet first
  const std::string date = "Wed Dec 19 17:01:23 2026";
  std::copy(date.begin(), date.end(), d.begin() + 28);
  std::copy(set.begin(), set.end(), d.begin() + 54);
  std::copy(date.begin(), date.end(), d.begin() + 71);
  std::copy(set.begin(), set.end(), d.begin() + 97);
  return d;
}

TEST(SetInfoServerTest, TheAnswerReader) {
  auto r = controls::ReadSetInfoAnswer(BoardAnswer(3, "STUDIO-A", "STUDIO  "));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->boardNumber, 3);
  EXPECT_EQ(r->boardName, "STUDIO-A");
  EXPECT_EQ(r->rebootPort, 0x1E00);
  EXPECT_EQ(r->commPort, 0x1F00);
  EXPECT_EQ(r->ipAddress, 0x0A0A0114u);
  EXPECT_EQ(r->ipText, "10.10.1.20");
  EXPECT_EQ(r->currentSetDate, "Wed Dec 19 17:01:23 2026");
  EXPECT_EQ(r->currentSetName, "STUDIO");
  EXPECT_EQ(r->mac[5], 0x56);

  controls::ConfigurationDatagram kind{};
  auto shortAnswer = BoardAnswer(3, "A", "B");
  shortAnswer.pop_back();
  EXPECT_FALSE(controls::ReadSetInfoAnswer(shortAnswer, &kind));
  EXPECT_EQ(kind, controls::ConfigurationDatagram::Malformed);
  auto longAnswer = BoardAnswer(3, "A", "B");
  longAnswer.push_back(0);
  EXPECT_FALSE(controls::ReadSetInfoAnswer(longAnswer, &kind));
  EXPECT_FALSE(controls::ReadSetInfoAnswer(controls::SetInfoRequest(0x7F000001), &kind));
  EXPECT_EQ(kind, controls::ConfigurationDatagram::Request);
  auto otherId = BoardAnswer(3, "A", "B");
  otherId[2] = 0xB3;
  EXPECT_FALSE(controls::ReadSetInfoAnswer(otherId, &kind));
  EXPECT_EQ(kind, controls::ConfigurationDatagram::Malformed);
}

class SetInfoServerNet : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!net.available())
      GTEST_SKIP() << net.reason();
    platform::registry::SettingsStore store;
    const char* key = "SOFTWARE\\Tarnwood\\Corvane\\Network";
    store.setNumber(platform::registry::Hive::LocalMachine, key, "Multicast Interface", 0x7F000001);
    store.setNumber(platform::registry::Hive::LocalMachine, key, "Reboot Port", 0x1E00);
    store.setNumber(platform::registry::Hive::LocalMachine, key, "Communication Port", 0x1F00);
    server = std::make_unique<controls::SetInfoServer>();
    server->on.SetInfo.connect([this](const SetInfoRecord& r) { records.push_back(r); });
    server->on.OperatorMessage.connect([this](const std::string& t) { messages.push_back(t); });
    server->on.PcInfo.connect([this](const controls::PcNetworkInfo& pc) { pcs.push_back(pc); });
  }
  // Runs the loop until `done` holds, within the hang guard (a bound only for what never
  // comes, however loaded the machine).
  bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      ui.loop().processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  socket::testing::NetNamespace net;
  platform::registry::testing::TempRoot root;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  std::unique_ptr<controls::SetInfoServer> server;
  std::vector<SetInfoRecord> records;
  std::vector<std::string> messages;
  std::vector<controls::PcNetworkInfo> pcs;
};

TEST_F(SetInfoServerNet, RequestsReachTheBoardsByBothScopesAndTheirAnswersRaiseOneSetInfoEach) {
  Endpoint broadcastBoard("255.255.255.255", 9381);
  Endpoint multicastBoard("225.0.0.6", 9381, "225.0.0.6");
  Endpoint answers("127.0.0.2", 0);
  ASSERT_TRUE(broadcastBoard.bound() && multicastBoard.bound() && answers.bound());
  server->StartLan();
  ASSERT_EQ(pcs.size(), 1u);
  EXPECT_EQ(pcs[0].pcAddress, "127.0.0.1");
  EXPECT_EQ(pcs[0].rebootPort, 0x1E00);
  EXPECT_EQ(pcs[0].rootPath, root.path().string());
  EXPECT_EQ(pcs[0].multicastAddress, "225.0.0.6");

  server->RequestInfo(true);
  auto request = broadcastBoard.receive();
  ASSERT_EQ(request.size(), 116u);
  EXPECT_EQ(request[0], 0x00);
  EXPECT_EQ(request[2], 0xB2);
  EXPECT_EQ((Bytes{request[24], request[25], request[26], request[27]}), (Bytes{1, 0, 0, 127}));
  server->RequestInfo(false);
  EXPECT_EQ(multicastBoard.receive(), request);

  // Two answers, a short one and a stray request between them.
  answers.sendTo(BoardAnswer(1, "STUDIO-A", "STUDIO"), "127.0.0.1", 9381);
  answers.sendTo(Bytes(40, 0x80), "127.0.0.1", 9381);
  answers.sendTo(controls::SetInfoRequest(0x7F000002), "127.0.0.1", 9381);
  answers.sendTo(BoardAnswer(2, "STUDIO-B", "STUDIO"), "127.0.0.1", 9381);
  ASSERT_TRUE(RunUntil([&] { return records.size() == 2; }));
  EXPECT_EQ(records[0].boardName, "STUDIO-A");
  EXPECT_EQ(records[1].boardName, "STUDIO-B");
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "*** Ignored a malformed configuration answer of 40 bytes from 127.0.0.2."),
            messages.end());
}

TEST_F(SetInfoServerNet, UploadSetsSendsTheBoardItsUploadCommandOnItsRebootPort) {
  Endpoint board("127.0.0.3", 0x1E00);
  ASSERT_TRUE(board.bound());
  server->StartLan();
  server->UploadSets(1, "STUDIO-A", {0x00, 0x80, 0xC8, 0x12, 0x34, 0x56}, 0x1E00, 0x1F00, 0x7F000003);
  EXPECT_EQ(board.receive(),
            (Bytes{'U', 'P', 'L', 'O', 'A', 'D', 0x00, 0x80, 0xC8, 0x12, 0x34, 0x56, 0, 0, 0, 0, 0, 0}));
  server->ResetLan();
  server->RequestInfo(true);  // opens the socket again
  EXPECT_TRUE(RunUntil([&] { return !messages.empty(); }));
}

}  // namespace
}  // namespace suite::testing
