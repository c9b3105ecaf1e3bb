#include "suite/lib/CorvaneSocket/SocketThread.h"

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "suite/lib/CorvaneSocket/CorvaneRegistry.h"
#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/test/NetNamespace.h"
#include "suite/lib/CorvaneSocket/test/SocketTestSupport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace suite::socket {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::eventually;
constexpr std::uint32_t kLoopbackAddress = 0x7F000001;

Bytes counting(std::size_t size) {
  Bytes d(size);
  for (std::size_t i = 0; i < size; ++i) d[i] = static_cast<std::uint8_t>(i);
  return d;
}

void setNetworkNumber(const char* name, std::uint32_t value) {
  platform::registry::SettingsStore().setNumber(platform::registry::Hive::LocalMachine, CorvaneRegistry::kNetworkKey,
                                                name, value);
}

// Every test runs in its own network namespace and installation root.
class SocketThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!net_.available())
      GTEST_SKIP() << net_.reason();
  }

  // Waits for one packet on `socket` through its notify event.
  static std::unique_ptr<RawPacket> next(SocketThread& socket) {
    auto arrived = socket.NotifyMe(nullptr, "SocketThreadTest");
    arrived->Wait(testing::kBound);
    auto packet = socket.GetRawPacket();
    socket.UnNotifyMe(nullptr, "SocketThreadTest");
    return packet;
  }

  platform::registry::testing::TempRoot root_;
  testing::NetNamespace net_;
};

TEST_F(SocketThreadTest, DeliversDatagramsWithSenderAndArrivalTime) {
  SocketThread sender, receiver;
  const auto before = RawPacket::SystemTimeNow();
  sender.SendTo(kLoopbackAddress, receiver.GetPort(), counting(34));

  auto arrived = receiver.NotifyMe(nullptr, "arrivals");
  ASSERT_TRUE(arrived->Wait(testing::kBound));
  EXPECT_EQ(receiver.GetNextPacketSize(), 34);
  std::uint8_t buffer[10] = {};
  EXPECT_EQ(receiver.GetNextPacket(buffer), 34);  // copies 10, tells the whole length
  EXPECT_EQ(Bytes(buffer, buffer + 10), counting(10));
  EXPECT_EQ(receiver.GetNextPacket(buffer), 0);
  EXPECT_FALSE(receiver.IsPacketAvailable());
  EXPECT_EQ(receiver.GetRawPacket(), nullptr);

  sender.SendTo(kLoopbackAddress, receiver.GetPort(), counting(5));
  auto packet = next(receiver);
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(ntohs(packet->GetAddress().sin_port), sender.GetPort());
  EXPECT_EQ(ntohl(packet->GetAddress().sin_addr.s_addr), kLoopbackAddress);
  EXPECT_GE(packet->GetTime(), before);
  EXPECT_LE(packet->GetTime(), RawPacket::SystemTimeNow());
}

TEST_F(SocketThreadTest, LongDatagramArrivesCutTo1500Bytes) {
  SocketThread sender, receiver;
  sender.SendTo(kLoopbackAddress, receiver.GetPort(), counting(2000));
  auto packet = next(receiver);
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(Bytes(packet->GetBytes().begin(), packet->GetBytes().end()), counting(1500));
}

TEST_F(SocketThreadTest, GroupsAndBroadcastsReachListeners) {
  SocketThread sender, receiver;
  receiver.ListenFor(0x8050);
  ASSERT_TRUE(eventually([&] { return receiver.IsListeningFor(0x8050); }));

  sender.SendToGroup(0x8050, receiver.GetPort(), counting(20));
  auto packet = next(receiver);
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->GetLength(), 20);

  sender.Broadcast(receiver.GetPort(), counting(21));
  packet = next(receiver);
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->GetLength(), 21);

  receiver.StopListeningFor(0x8050);
  EXPECT_TRUE(eventually([&] { return !receiver.IsListeningFor(0x8050); }));
}

TEST_F(SocketThreadTest, CallerRefusalsRaiseAndChangeNothing) {
  SocketThread socket;
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* text;
  };
  const Bytes data = counting(4);
  const Case cases[] = {
      {"send to a board number", [&] { socket.SendToGroup(0x0050, data); }, "That's not a Corvane multicast address!"},
      {"listen for 0x7FFF", [&] { socket.ListenFor(0x7FFF); }, "That's not a Corvane multicast address!"},
      {"stop listening for 0", [&] { socket.StopListeningFor(0); }, "That's not a Corvane multicast address!"},
      {"send no data", [&] { socket.SendTo(kLoopbackAddress, 9, Bytes{}); }, "Assertion Failed"},
      {"send no packet", [&] { socket.Send(nullptr); }, "Assertion Failed"},
      {"read into no buffer", [&] { socket.GetNextPacket({}); }, "Assertion Failed"},
      {"unknown notification", [&] { socket.UnNotifyMe(nullptr, "nobody"); }, "Invalid window or message"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "not refused: " << c.name;
    } catch (const SocketException& e) {
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("SocketThread.cpp:"), std::string::npos) << e.what();
    }
  }
}

TEST_F(SocketThreadTest, GroupRequestsThatMakeNoSenseAreLoggedOnTheSocketThread) {
  const std::size_t start = testing::logSize();
  SocketThread socket;
  socket.ListenFor(0x8003);
  socket.ListenFor(0x8003);
  socket.StopListeningFor(0x8052);
  socket.ListenForIp(0x0A000001);  // 10.0.0.1
  EXPECT_TRUE(eventually([&] {
    const std::string log = testing::logSince(start);
    return log.find("Attempted to listen for an address we were already listening for.") != std::string::npos &&
           log.find("Attempted to stop listening for an address we weren't listening for.") != std::string::npos &&
           log.find("That's not a multicast address!") != std::string::npos;
  })) << testing::logSince(start);
  EXPECT_TRUE(socket.IsListeningFor(0x8003));  // the membership stays as it was
}

TEST_F(SocketThreadTest, FullReceiveQueueDropsNewDatagramsAndLogsThem) {
  const std::size_t start = testing::logSize();
  SocketThread sender, receiver;
  receiver.SetReceiveQueueLimit(2);
  for (std::uint8_t i = 1; i <= 5; ++i) sender.SendTo(kLoopbackAddress, receiver.GetPort(), Bytes{i});
  ASSERT_TRUE(eventually([&] { return receiver.GetReceiveDrops() == 3; }));
  EXPECT_EQ(receiver.GetRawPacket()->GetData()[0], 1);
  EXPECT_EQ(receiver.GetRawPacket()->GetData()[0], 2);
  EXPECT_EQ(receiver.GetRawPacket(), nullptr);
  EXPECT_NE(testing::logSince(start).find("Receive queue full"), std::string::npos);
}

TEST_F(SocketThreadTest, NotifiesTargetsAndEventsOfArrivals) {
  SocketThread sender, receiver;
  testing::RecordingTarget target;
  receiver.NotifyMe(&target, "PACKET_ARRIVED");
  sender.SendTo(kLoopbackAddress, receiver.GetPort(), counting(3));
  sender.SendTo(kLoopbackAddress, receiver.GetPort(), counting(4));
  const auto told = target.waitFor(2);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].message, RegisterMessage("PACKET_ARRIVED"));
  EXPECT_EQ(told[0].wParam, 1u);  // the pending count
  EXPECT_EQ(told[1].wParam, 2u);
  EXPECT_EQ(told[1].lParam, reinterpret_cast<std::intptr_t>(&receiver));

  // An event asked for while packets are pending is set at once.
  EXPECT_TRUE(receiver.NotifyMe(nullptr, "late")->IsSet());
  receiver.UnNotifyMe(&target, "PACKET_ARRIVED");
}

TEST_F(SocketThreadTest, KeptPacketIsMarkedDoneWhenSent) {
  SocketThread sender, receiver;
  auto packet = std::make_shared<RawPacket>(kLoopbackAddress, receiver.GetPort(), counting(8));
  sender.Send(packet);
  EXPECT_TRUE(packet->WaitDone(testing::kBound));
  EXPECT_TRUE(packet->WasSent());
}

TEST_F(SocketThreadTest, KeptPacketThatCannotBeSentIsDoneButNotSent) {
  // Larger than any UDP datagram: the network refuses it, and the sender that waits must
  // learn so rather than take it for sent.
  SocketThread sender, receiver;
  const std::size_t logStart = testing::logSize();
  auto packet = std::make_shared<RawPacket>(kLoopbackAddress, receiver.GetPort(), counting(65535));
  ::testing::internal::CaptureStderr();
  sender.Send(packet);
  const bool done = packet->WaitDone(testing::kBound);
  const std::string shown = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(done);
  EXPECT_FALSE(packet->WasSent());
  EXPECT_NE(testing::logSince(logStart).find("Error sending a packet"), std::string::npos);
  // The console line names the program, as every error line does, and says in plain words
  // where the packet was going and why it did not leave; no source file or line.
  EXPECT_EQ(shown, std::string(program_invocation_short_name) +
                       ": ERROR: Network Error.  Check your network connection and click OK to attempt to resume. "
                       "(a packet to 127.0.0.1 port " +
                       std::to_string(receiver.GetPort()) + " could not be sent: Message too long)\n");

  // The socket goes on sending what it can.
  auto next = std::make_shared<RawPacket>(kLoopbackAddress, receiver.GetPort(), counting(8));
  sender.Send(next);
  ASSERT_TRUE(next->WaitDone(testing::kBound));
  EXPECT_TRUE(next->WasSent());
}

// A socket whose end the test watches: `ending` is set as its destructor begins.
class EndingSocket : public SocketThread {
 public:
  ~EndingSocket() override {
    ending = true;
    Shutdown();
  }
  bool Stopping() const { return IsStopping(); }
  std::atomic<bool> ending{false};
};

// Holds the socket thread in its arrival notification until opened.
class Gate : public NotificationTarget {
 public:
  void Post(unsigned, std::uintptr_t, std::intptr_t) noexcept override {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  bool waitEntered() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, testing::kBound, [&] { return entered_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, open_ = false;
};

TEST_F(SocketThreadTest, PacketsQueuedBeforeTheSocketEndsAreSent) {
  // A component sends its request and is released at once, closing the socket: on a busy
  // machine the socket thread gets its turn only after that, and the request must still go.
  SocketThread receiver;
  Gate gate;
  auto sender = std::make_unique<EndingSocket>();
  sender->NotifyMe(&gate, "HOLD");
  sender->SendTo(kLoopbackAddress, sender->GetPort(), counting(1));  // heard back: the thread waits at the gate
  ASSERT_TRUE(gate.waitEntered());
  auto packet = std::make_shared<RawPacket>(kLoopbackAddress, receiver.GetPort(), counting(8));
  sender->Send(packet);
  // The gate opens once the socket is ending (and, had it stopped at once, once it has).
  EndingSocket* ending = sender.get();  // the pointer is cleared as its object is destroyed
  std::thread opener([&] {
    while (!ending->ending) std::this_thread::yield();
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!ending->Stopping() && std::chrono::steady_clock::now() < bound)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    gate.open();
  });
  sender.reset();
  opener.join();
  ASSERT_TRUE(packet->IsDone());
  EXPECT_TRUE(packet->WasSent());
  auto arrived = next(receiver);
  ASSERT_TRUE(arrived);
  EXPECT_EQ(arrived->GetLength(), 8u);
}

TEST_F(SocketThreadTest, BindsTheMulticastInterfaceOfTheSettings) {
  setNetworkNumber("Multicast Interface", kLoopbackAddress);
  SocketThread socket;
  EXPECT_EQ(socket.GetMyAddress(), kLoopbackAddress);

  // An interface this machine does not have: the socket cannot be made.
  setNetworkNumber("Multicast Interface", 0x0A090909);
  try {
    SocketThread unbound;
    ADD_FAILURE() << "made a socket on a missing interface";
  } catch (const SocketException& e) {
    // Why, in words: which socket, which address (and where it is set) and the system's reason.
    EXPECT_NE(std::string(e.what()).find("Socket creation failed: Error selecting a multicast interface (10.9.9.9, "
                                         "the installation's Multicast Interface setting, for the socket of a UDP "
                                         "port the system picks: Cannot assign requested address; no interface of "
                                         "this machine has that address)"),
              std::string::npos)
        << e.what();
  }
}

TEST(SocketError, AReportsMessageIsItsTextWithoutFileAndLine) {
  struct Case {
    std::string report, message;
  };
  const Case cases[] = {
      {ReportText("Error binding the socket."), "Error binding the socket."},
      {"SocketThread.cpp:Socket creation failed70", "Socket creation failed"},
      {"Could not connect: 12", "Could not connect: 12"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReportMessage(c.report), c.message) << c.report;
}

TEST(SocketError, ReportsNameTheNetworkError) {
  EXPECT_EQ(NetworkErrorCode(ECONNRESET), 10054);
  EXPECT_EQ(NetworkErrorCode(EAGAIN), 10035);
  const std::string text = SocketErrorText(10048, "Error sending a packet");
  EXPECT_NE(text.find("WSAEADDRINUSE - Address already in use at line "), std::string::npos) << text;
  EXPECT_NE(text.find("(Error sending a packet)"), std::string::npos) << text;
  EXPECT_NE(SocketErrorText(0).find("No error at line"), std::string::npos);
  EXPECT_NE(SocketErrorText(11005).find("Unknown socket error at line"), std::string::npos);
  EXPECT_NE(SocketErrorText(10080).find("Unknown socket error  at line"), std::string::npos);
}

}  // namespace
}  // namespace suite::socket
