// The board's TWG server driven as connections on the loopback: its two panels (11 at 127.0.0.6,
// 12 at 127.0.0.7) connect, reconnect while their older connections are still open (in the
// middle of a frame, or with frames unread), write frames, half frames and bytes that are no
// frames, read or leave their replies unread, and close; a stranger (127.0.0.9) connects too.
// After each step the board's tasks run until all of them wait (virtual time), so a run
// replays the same way. Behind each connection's router picture a controller fills a small
// router and takes nothing.
// Checks: whatever a connection receives is whole, sound frames; a stranger's connection and a
// panel's connection that a newer one replaced are closed; and the board never stops serving:
// at the end a new connection from each panel's address is answered its request.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/protocols/twg/genericDevice.h"
#include "RouterControl/protocols/twg/twgLanTask.h"
#include "RouterControl/protocols/twg/twgRouter.h"
#include "fuzz/byteReader.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/lanConnections.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace twg_connections_fuzz {

constexpr int kPanels[] = {11, 12};

struct SmallRouter : rc::GenericController {
  explicit SmallRouter(rc::TWGRouter& r) : router(r) { router.MatrixSize(2, 4, 3); }
  int GetNames() override {
    for (int d = 0; d < 3; ++d) router.SetOutputName("DEST    ", 8, d);
    for (int s = 0; s < 4; ++s) router.SetInputName("SOURCE  ", 8, s);
    for (int l = 0; l < 2; ++l) router.SetLevelName("LEVEL   ", 8, l);
    return 0;
  }
  int DoTake(int, int, int) override { return 0; }
  int GetMatrixSize() override { return 0; }
  int GetMyName() override { return 0; }
  int GetLevelName(int) override { return 0; }
  int GetLevelNames() override { return 0; }
  int GetOutputNames() override { return 0; }
  int GetInputNames() override { return 0; }
  int GetStatus(int, int) override { return 0; }
  int ProtectDest(int, int) override { return 0; }
  int Unprotect(int, int) override { return 0; }
  int Chop(int, int, int, int) override { return 0; }
  int GetResponse(char*) override { return 0; }
  int SendMessage(rc::BoundaryInt::BoundaryMessage*) override { return 0; }
  rc::TWGRouter& router;
};

rc::TWGLanTask& Server() {
  static rc::TWGLanTask* server = [] {
    fuzz::Board();
    rc::TWGRouter::SetControllerMaker([](rc::TWGRouter& router, int) -> std::unique_ptr<rc::GenericController> {
      return std::make_unique<SmallRouter>(router);
    });
    rc::npLanPort = 0;  // a port of the system's choosing
    for (int i = 0; i < 2; ++i) rc::TWGLanTask::TwgLanTask(kPanels[i], inet_addr(fuzz::lan::kAddresses[i]));
    rc::TWGLanTask* task = rc::TWGLanTask::Instance();
    for (int i = 0; i < 1000 && !task->Listening(); ++i) rtos::VirtualClock::advance(1);
    fuzz::Require(task->Listening(), "the TWG server listens");
    return task;
  }();
  return *server;
}

}  // namespace twg_connections_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace twg_connections_fuzz;
  using namespace fuzz::lan;
  rc::TWGLanTask& server = Server();
  fuzz::ByteReader in{data, size};
  std::vector<Connection> connections =
      RunSteps(server, in, [](std::uint8_t op) { return (op >> 3) % 3; }, 4);
  // The board serves each panel's next connection.
  for (int from = 0; from < 2; ++from) {
    CloseFrom(connections, from);
    Settle();
    Connection fresh;
    fresh.fd = Connect(from, server.Port());
    fresh.from = from;
    Settle();
    Write(fresh, Request(0));
    Settle();
    char buffer[512];
    const ssize_t n = ::recv(fresh.fd, buffer, sizeof buffer, 0);
    fuzz::Require(n > 0 && std::string(buffer, static_cast<std::size_t>(n)).find("KB\tT") != std::string::npos,
                  "a panel's new connection is answered");
    fresh.received.assign(buffer, static_cast<std::size_t>(n));
    Drain(fresh);
    ::close(fresh.fd);
  }
  CloseAll(connections);
  return 0;
}
