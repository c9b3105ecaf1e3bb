// TWG takes over one TCP connection, on board 1 of the two-router set in virtual time:
// BM_TwgTakesOverTcp writes a TI frame from the TNP LAN panel's address to the TWG server and
// reads its ER 00; between the two the server's connection task cuts the frame, parses it and
// hands the take through the connection's private ES panel to the router device, whose actor
// the benchmark then runs and whose list comes home in the next frame (outside the timing).
// BM_TcpEchoOfTheSameFrames sends the same frame to a plain echo on the same loopback and reads
// it back, in the same run. Items are takes (frames).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/drivers/lanRouterDriver.h"
#include "RouterControl/drivers/legacy/legacyRouterDriver.h"
#include "RouterControl/drivers/orvelRouterDriver.h"
#include "RouterControl/drivers/peerRouterDriver.h"
#include "RouterControl/drivers/serialRouterDriver.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/host.h"
#include "RouterControl/protocols/twg/twgLanTask.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/status/feedbackPass.h"
#include "RouterControl/routing/status/status.h"
#include "bench/virtualBoard.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"
#include "formats/tnp/npProtocol.h"

namespace {

std::mutex filedMutex;
std::vector<rc::Actor*> filed;  // guarded by filedMutex

std::uint32_t File(rc::Actor* actor) {
  std::lock_guard lock(filedMutex);
  filed.push_back(actor);
  return 0;
}

std::uint32_t RunNow(rc::Actor* actor) {
  actor->QualifyAction();
  actor->Action();
  return 0;
}

std::string Frame(const std::string& text) {
  char buffer[200] = {};
  const int n = rc::NpProtocol::BuildCmdHeader(buffer, text.c_str(), 0);
  rc::NpProtocol::BuildCkSum(buffer, n);
  return std::string(buffer, static_cast<std::size_t>(n + 3));
}

rtos::VirtualClock& Clock() {
  return static_cast<rtos::VirtualClock&>(rtos::clock());
}

int Connect(const char* from, std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = inet_addr(from);
  ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = inet_addr("127.0.0.1");
  ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  return fd;
}

// Reads until an EOT has arrived; the board's tasks run while virtual time passes.
bool ReadReply(int fd, bool advance) {
  char buffer[256];
  for (int spins = 0; spins < 200000; ++spins) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, advance ? 0 : 1000) > 0) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0)
        return false;
      if (std::memchr(buffer, 0x04, static_cast<std::size_t>(n)) != nullptr)
        return true;
    } else if (advance) {
      Clock().advanceBy(std::chrono::microseconds(100));
    }
  }
  return false;
}

struct Setup {
  Setup() {
    dir = bench::StartVirtualBoard("twg_bench");
    rc::DriverFactory::Register(rc::DriverFactory::ORVEL, &rc::OrvelRouterDriver::Make);
    rc::DriverFactory::Register(rc::DriverFactory::PEER, &rc::PeerRouterDriver::Make);
    rc::DriverFactory::Register(rc::DriverFactory::LEGACY, &rc::LegacyRouterDriver::Make);
    rc::DriverFactory::Register(rc::DriverFactory::SERIAL, &rc::SerialRouterDriver::Make);
    rc::DriverFactory::Register(rc::DriverFactory::LAN, &rc::LanRouterDriver::Make);
    rc::Status::SetScheduler(&RunNow);
    pass.DependInit();
    pass.PrePeriodWork();
    rc::ActorAccumulator::SetScheduler(&File, [](rc::Actor*) { return 0; });
    rc::npLanPort = 0;
    rc::TWGLanTask::TwgLanTask(11, inet_addr("127.0.0.6"));
    for (int i = 0; i < 2000 && !rc::TWGLanTask::Instance()->Listening(); ++i) {
      Clock().advanceBy(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client = Connect("127.0.0.6", rc::TWGLanTask::Instance()->Port());
  }
  // The filed actors run; a frame passes and the feedback pass brings their lists home.
  void Settle() {
    std::vector<rc::Actor*> run;
    {
      std::lock_guard lock(filedMutex);
      run.swap(filed);
    }
    for (rc::Actor* actor : run) {
      actor->QualifyAction();
      actor->Action();
      delete actor;
    }
    Clock().advanceBy(std::chrono::microseconds(2 * bsp::syncPeriodGet()));
    pass.PeriodicWork();
  }
  std::filesystem::path dir;
  rc::FeedbackPass pass;
  int client = -1;
};

Setup& Shared() {
  static Setup* setup = new Setup;
  return *setup;
}

void BM_TwgTakesOverTcp(benchmark::State& state) {
  Setup& setup = Shared();
  const std::string take = Frame("TI\t0003\t0007\t0000");
  std::size_t answered = 0;
  for (auto _ : state) {
    if (::write(setup.client, take.data(), take.size()) != static_cast<ssize_t>(take.size()))
      state.SkipWithError("write");
    answered += ReadReply(setup.client, true) ? 1 : 0;
    state.PauseTiming();
    setup.Settle();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["answered"] = static_cast<double>(answered);
}
BENCHMARK(BM_TwgTakesOverTcp);

void BM_TcpEchoOfTheSameFrames(benchmark::State& state) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = inet_addr("127.0.0.1");
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener, 1);
  socklen_t size = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  std::thread echo([listener] {
    const int connection = ::accept(listener, nullptr, nullptr);
    char buffer[1024];
    for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0;)
      ::write(connection, buffer, static_cast<std::size_t>(n));
    ::close(connection);
  });
  const int client = Connect("127.0.0.6", ntohs(address.sin_port));
  const std::string take = Frame("TI\t0003\t0007\t0000");
  for (auto _ : state) {
    if (::write(client, take.data(), take.size()) != static_cast<ssize_t>(take.size()))
      state.SkipWithError("write");
    ReadReply(client, false);
  }
  ::shutdown(client, SHUT_RDWR);
  ::close(client);
  echo.join();
  ::close(listener);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TcpEchoOfTheSameFrames);

}  // namespace
