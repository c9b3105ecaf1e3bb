#include "RouterControl/drivers/lan/esLanControlTask.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/host/shell/shell.h"

namespace rc::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kMaster = 0x7F000005, kStandby = 0x7F000006;  // 127.0.0.5 and .6
constexpr std::uint16_t kDevice = 7;

// A controller's socket on a loopback address of its own.
struct FakeController {
  int fd = -1;
  FakeController(std::uint32_t address, std::uint16_t port) {
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  ~FakeController() { ::close(fd); }
  std::uint16_t Port() const {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }
  // Every datagram that has arrived.
  std::vector<Bytes> Received() {
    std::vector<Bytes> all;
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 20) > 0) {
      std::uint8_t buffer[1600];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0)
        break;
      all.emplace_back(buffer, buffer + n);
    }
    return all;
  }
};

// A datagram from the controller: header with its device number and `reference`, then `body`.
Bytes Reply(const Bytes& body, std::uint8_t reference = 0, std::uint16_t device = kDevice) {
  Bytes d = {1, static_cast<std::uint8_t>(device >> 8), static_cast<std::uint8_t>(device), 0, 0, reference, 0, 0, 0,
             0, static_cast<std::uint8_t>(body.size())};
  for (std::uint8_t b : body) d.push_back(b);
  return d;
}

class EsClientTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    master_ = std::make_unique<FakeController>(kMaster, 0);
    standby_ = std::make_unique<FakeController>(kStandby, master_->Port());
    savedPort_ = escRouterPort;
    savedClientPort_ = esLanClientPort;
    escRouterPort = master_->Port();
    esLanClientPort = 0;
    // L5 and L6 on the same controller (physical levels 205 and 206), L7 on a name of no board.
    EsLanControlTask::SetRouteSource([] {
      EsLanControlTask::Routes r;
      r.controllers = 2;
      r.levels = 8;
      r.served = {{5, true, kMaster, kDevice, 205}, {6, true, kMaster, 9, 206}, {7, false, 0, 3, 207}};
      return r;
    });
    EsLanControlTask::SetFeedback({[this](const LanRouterDriverInt::StatusList& l) {
                                     statuses_.insert(statuses_.end(), l.element, l.element + l.count);
                                   },
                                   [this](std::uint16_t level) { lost_.push_back(level); }});
    for (int i = 0; i < 200 && !bsp::kx7000IsActiveBoard(); ++i) Advance(std::chrono::milliseconds(50));
    ASSERT_TRUE(bsp::kx7000IsActiveBoard()) << "the lone board is active";
    client_ = std::make_unique<EsLanControlTask>();
    ASSERT_EQ(client_->DependInit(), 0);
  }
  void TearDown() override {
    client_.reset();
    EsLanControlTask::SetRouteSource({});
    EsLanControlTask::SetFeedback({});
    escRouterPort = savedPort_;
    esLanClientPort = savedClientPort_;
    BoardTest::TearDown();
  }
  static std::size_t Body(const Bytes& d) { return d.size() - 11; }

  std::unique_ptr<FakeController> master_, standby_;
  std::unique_ptr<EsLanControlTask> client_;
  std::vector<LanRouterDriverInt::StatusElement> statuses_;
  std::vector<std::uint16_t> lost_;
  std::int32_t savedPort_ = 0, savedClientPort_ = 0;
};

TEST_F(EsClientTest, LevelsOfOneAddressShareAControllerAndItsFirstDeviceNumber) {
  ASSERT_EQ(client_->Controllers(), 2);
  ASSERT_NE(client_->Controller(0), nullptr);
  EXPECT_EQ(client_->Controller(0)->device, kDevice);
  EXPECT_EQ(client_->Controller(0)->standby, kStandby);
  EXPECT_EQ(client_->Controller(1), nullptr);
  EXPECT_EQ(client_->EscReset(2), -1);
  EXPECT_EQ(client_->EscReset(1), -1) << "no controller there";
}

TEST_F(EsClientTest, TakesArePackedIntoDatagramsOfAtMost254BodyBytes) {
  EXPECT_EQ(client_->AddTake({5, 205, 3, 4}), 0);
  client_->SendTakes();
  auto got = master_->Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Bytes{1, 0, 7, 0, 7, 1, 0, 0, 0, 0, 9, 0x01, 0x42, 0x00, 5, 0, 3, 0, 4, 0x02}))
      << "ES level 5 for physical level 205; the sequence in the reference";
  EXPECT_EQ(client_->CheckTakesPending(), -1);
  client_->HandleDatagram(kMaster, Reply({}, 0).data(), 11);
  EXPECT_EQ(client_->CheckTakesPending(), -1) << "an acknowledgement of another sequence releases nothing";
  client_->HandleDatagram(kMaster, Reply({}, 1).data(), 11);
  EXPECT_EQ(client_->CheckTakesPending(), 0);

  struct Case {
    int takes;
    std::vector<std::size_t> bodies;
  } cases[] = {{35, {247}}, {36, {254}}, {37, {254, 9}}};
  for (const Case& c : cases) {
    for (int i = 0; i < c.takes; ++i) client_->AddTake({static_cast<std::uint16_t>(5 + i % 2), 205, 1, 2});
    client_->AddTake({7, 207, 1, 2});  // a level of no controller: dropped
    client_->SendTakes();
    std::vector<std::size_t> bodies;
    for (const Bytes& d : master_->Received()) bodies.push_back(Body(d));
    EXPECT_EQ(bodies, c.bodies) << c.takes << " takes";
  }

  for (int i = 0; i < 200; ++i) ASSERT_EQ(client_->AddTake({5, 205, 1, 2}), 0);
  EXPECT_EQ(client_->AddTake({5, 205, 1, 2}), -1) << "the 201st";
  client_->SendTakes();
  std::size_t sent = 0;
  for (const Bytes& d : master_->Received()) sent += (Body(d) - 2) / 7;
  EXPECT_EQ(sent, 200u);
}

// A standby board queues nothing and sends nothing: its partner in the frame drives the routers.
TEST_F(EsClientTest, AStandbyBoardQueuesAndSendsNothing) {
  bsp::FrameArbiter partner(dir_ / "frame", 1);
  partner.WriteControl(bsp::FrameArbiter::kCtlEnable);
  partner.WriteControl(bsp::FrameArbiter::kCtlEnable | bsp::FrameArbiter::kCtlSoftActivate);
  hw().PollFrame();
  ASSERT_FALSE(bsp::kx7000IsActiveBoard()) << "the partner took control";
  EXPECT_EQ(client_->AddTake({5, 205, 3, 4}), 0);
  EXPECT_EQ(client_->AddSecurity({5, 205, 1, 2, 0}), 0);
  client_->SendTakes();
  client_->SendSecurity();
  EXPECT_TRUE(master_->Received().empty());
  EXPECT_EQ(client_->CheckTakesPending(), 0) << "nothing waits for an acknowledgement";
}

TEST_F(EsClientTest, SecurityRequestsUseTheirKeywordsAndAnUnknownTypeSendsNothing) {
  for (std::uint32_t type = 0; type < 4; ++type) client_->AddSecurity({5, 205, 1, 2, type});
  EXPECT_EQ(client_->SendSecurity(), 0);
  auto got = master_->Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0][12], 0x44);
  EXPECT_EQ(got[0][19], 0x45);
  EXPECT_EQ(got[0][26], 0x7B);
  EXPECT_EQ(got[0][33], 0x7C);
  client_->AddSecurity({5, 205, 1, 2, 0});
  client_->AddSecurity({5, 205, 1, 2, 9});
  EXPECT_EQ(client_->SendSecurity(), -1);
  EXPECT_TRUE(master_->Received().empty());
}

TEST_F(EsClientTest, RegistrationSendsMuteThenFifteenBlocksADatagram) {
  for (std::uint16_t o = 0; o < 16; ++o) client_->AddOutput({5, o});
  client_->AddOutput({6, 0xFFFF});
  client_->SendPoll();  // nothing registered yet: register
  auto got = master_->Received();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(Bytes(got[0].begin() + 11, got[0].end()), (Bytes{0x3F, 0x09}));
  EXPECT_EQ(Body(got[1]), 15u * 16);
  EXPECT_EQ(Body(got[2]), 2u * 16);
  EXPECT_EQ(Bytes(got[2].end() - 16, got[2].end()),
            (Bytes{0x60, 0x01, 0x41, 0x00, 0x42, 6, 0x43, 0x00, 0x00, 0x44, 0xFF, 0xFF, 0x02, 0x3F, 0x07, 0x68}));
  testing::internal::CaptureStdout();
  client_->WatchListShow();
  const std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_NE(shown.find("Logical Level = 6 Physical Output = ALL_OUTPUTS"), std::string::npos) << shown;
}

TEST_F(EsClientTest, PollsSwitchAddressesAndALostControllerUnconfirmsItsLevels) {
  client_->SendPoll();  // registers
  master_->Received();
  // Active: every poll answered goes to the master.
  client_->HandleDatagram(kMaster, Reply({0x23, 0x01, 0x55, 0x02, 0x01, 0x00, 0x02}).data(), 18);
  client_->SendPoll();
  EXPECT_EQ(master_->Received().size(), 1u);
  // Reported inactive: polled at master and standby in turn.
  client_->HandleDatagram(kMaster, Reply({0x55, 0x02, 0x00, 0x00}).data(), 15);
  client_->SendPoll();
  client_->SendPoll();
  EXPECT_EQ(standby_->Received().size(), 1u);
  EXPECT_EQ(master_->Received().size(), 1u);
  // Silent: after three unanswered polls its levels go unconfirmed.
  client_->SendPoll();
  EXPECT_TRUE(lost_.empty());
  client_->SendPoll();
  EXPECT_EQ(lost_, (std::vector<std::uint16_t>{5, 6}));
  EXPECT_TRUE(client_->Controller(0)->lost);
}

TEST_F(EsClientTest, StatusItemsBecomeElementsOfTheirPhysicalLevel) {
  struct Case {
    const char* what;
    Bytes body;
    std::vector<std::uint16_t> element;  // level, input, output, flags
    std::uint32_t parseErrors;
  } cases[] = {
      {"STOD", {0x23, 0x01, 0x47, 0x00, 5, 0, 4, 0, 1, 0, 3, 0x02}, {205, 3, 4, 0}, 0},
      {"STOD without a source", {0x47, 0x00, 6, 0, 4, 0, 0}, {206, 0, 4, 0x0080}, 0},
      {"LSTD without a source: no-source bit", {0x51, 0xFF, 5, 0, 2, 0, 0}, {205, 0, 2, 0x8080}, 0},
      {"LSTD with a source", {0x51, 0x00, 5, 0, 2, 0, 1, 0, 9}, {205, 9, 2, 0x8002}, 0},
      {"RSTA protected, 10 owner bytes skipped",
       {0x68, 0x00, 5, 0, 2, 0, 0x04, 0, 7, 10, 0x47, 0x47, 0x47, 0x47, 0x47, 0x47, 0x47, 0x47, 0x47, 0x47},
       {205, 7, 2, 0x0004},
       0},
      {"error 6, then STOD", {0x29, 6, 1, 0xAA, 0x47, 0x00, 5, 0, 1, 0, 1, 0, 2}, {205, 2, 1, 0}, 0},
      {"matrix 3", {0x47, 0x03, 5, 0, 4, 0, 0}, {}, 1},
      {"ES level of no level", {0x47, 0x00, 9, 0, 4, 0, 0}, {}, 1},
      {"cut short", {0x47, 0x00, 5, 0, 4, 0, 1, 0}, {}, 1},
      {"RSTA owner count past the body", {0x68, 0x00, 5, 0, 2, 0, 0x04, 0, 7, 30, 1}, {}, 1},
  };
  client_->EscErrorDebugOn();
  testing::internal::CaptureStdout();
  for (const Case& c : cases) {
    statuses_.clear();
    const std::uint32_t before = client_->ParseErrors();
    const Bytes d = Reply(c.body);
    client_->HandleDatagram(kMaster, d.data(), d.size());
    EXPECT_EQ(client_->ParseErrors() - before, c.parseErrors) << c.what;
    if (c.element.empty()) {
      EXPECT_TRUE(statuses_.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(statuses_.size(), 1u) << c.what;
    const auto& e = statuses_[0];
    EXPECT_EQ((std::vector<std::uint16_t>{e.physicalLevel, e.physicalInput, e.physicalOutput, e.flags}), c.element)
        << c.what;
  }
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("\nLocked\n aa"), std::string::npos) << printed;
  EXPECT_EQ(client_->ResponseErrors(), 1u);

  // From an address of no controller, or with another device number: dropped and counted.
  const std::uint32_t errors = client_->ReceiveErrors();
  statuses_.clear();
  const Bytes stod = Reply({0x47, 0x00, 5, 0, 4, 0, 0});
  client_->HandleDatagram(0x7F000009, stod.data(), stod.size());
  const Bytes other = Reply({0x47, 0x00, 5, 0, 4, 0, 0}, 0, 8);
  client_->HandleDatagram(kStandby, other.data(), other.size());
  Bytes cut = stod;
  cut.pop_back();
  client_->HandleDatagram(kMaster, cut.data(), cut.size());
  EXPECT_EQ(client_->ReceiveErrors() - errors, 3u);
  client_->StartSwap();
  client_->HandleDatagram(kMaster, stod.data(), stod.size());
  client_->StopSwap();
  EXPECT_TRUE(statuses_.empty());
}

}  // namespace
}  // namespace rc::test
