// The board's TNP server driven as connections on the loopback: its panel (11, TNPDESK, at
// 127.0.0.6 in the two-router set) connects, reconnects while its older connections are still
// open (in the middle of a frame, or with frames unread), writes frames, half frames and bytes
// that are no frames, reads or leaves its replies unread, and closes; a stranger (127.0.0.9)
// connects too. After each step the board's tasks run until all of them wait (virtual time), so
// a run replays the same way; the panel's takes reach the router device and are run into the
// matrix between inputs.
// Checks: whatever a connection receives is whole, sound frames; a stranger's connection and a
// panel's connection that a newer one replaced are closed; and the board never stops serving:
// at the end a new connection from the panel's address is admitted and kept, its request read.
// (What the translator answers is not looked at beyond its frames: without the board's own
// tasks it answers nothing within a step; the TWG target checks that a reconnecting panel is
// answered.)
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/core/tasks/realtimeTask.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/protocols/device/routerDevice.h"
#include "RouterControl/protocols/tnp/npLanTask.h"
#include "RouterControl/protocols/tnp/npRtrTranslator.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "fuzz/byteReader.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/lanConnections.h"
#include "fuzz/routingEngine.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace tnp_connections_fuzz {

rc::NpLanTask& Server() {
  static rc::NpLanTask* server = [] {
    fuzz::Board();
    fuzz::Engine::Started();
    rc::ActorAccumulator::SetScheduler(&fuzz::Engine::File, &fuzz::Engine::TakeBack);
    rc::NpRtrTranslator::SetDeviceMaker([](rc::NpRtrTranslator& t, rc::Response& r, std::uint16_t index,
                                           std::uint16_t panel) -> std::unique_ptr<rc::ProtocolDevice> {
      return std::make_unique<rc::RouterDevice>(&t, &r, index, panel);
    });
    rc::npLanPort = 0;               // a port of the system's choosing
    auto* task = new rc::NpLanTask;  // lives for the process, as on the board
    rc::Rendezvous::Instance()->ConditionSignal(rc::SYSTEM_ENGAGED);
    for (int i = 0; i < 1000 && task->Port() == 0; ++i) rtos::VirtualClock::advance(1);
    fuzz::Require(task->Serving() && task->Port() != 0, "the TNP server listens");
    return task;
  }();
  return *server;
}

}  // namespace tnp_connections_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tnp_connections_fuzz;
  using namespace fuzz::lan;
  rc::NpLanTask& server = Server();
  fuzz::ByteReader in{data, size};
  // The set has one TNP panel: connections come from its address or the stranger's.
  std::vector<Connection> connections =
      RunSteps(server, in, [](std::uint8_t op) { return (op >> 3) % 2 == 0 ? 0 : kStranger; }, 3);
  // The takes asked for run into the matrix, and their lists come home.
  fuzz::Engine::Started().Run();
  fuzz::Engine::Started().Drain();
  Settle();
  // The board serves the panel's next connection.
  CloseFrom(connections, 0);
  Settle();
  Connection fresh;
  fresh.fd = Connect(0, server.Port());
  fresh.from = 0;
  Settle();
  Write(fresh, Request(0));
  Settle();
  fuzz::Engine::Started().Run();
  fuzz::Engine::Started().Drain();
  Settle();
  Drain(fresh);
  fuzz::Require(!fresh.closed, "a panel's new connection is admitted and kept");
  ::close(fresh.fd);
  CloseAll(connections);
  return 0;
}
