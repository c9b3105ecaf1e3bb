// A TWG connection's bytes: any bytes, cut into reads at the places the first byte chooses, go
// through the frame reader, the parser and the router picture of panel 11 (TNPDESK) of the
// two-router set, as on the board: behind the picture the ES-to-TWG bridge hands every request
// to a private ES control panel with its router device, whose takes and protects are filed as
// with the storyboard, run after each read into the matrix, and come home through the engine.
// Every reply is one sound TWG frame, and the picture keeps the size the set gave it.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/protocols/es/cycleHandler.h"
#include "RouterControl/protocols/twg/twgLanTask.h"
#include "RouterControl/protocols/twg/twgRouter.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "formats/tnp/npProtocol.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/routingEngine.h"

namespace {

struct Channel : rc::BoundaryInt {
  int SendMessage(BoundaryMessage* m) override {
    const char* bytes = reinterpret_cast<const char*>(m->body);
    fuzz::Require(rc::NpProtocol::FrameLength(bytes, m->length) == m->length, "a reply is one sound frame");
    return 0;
  }
};

fuzz::Engine& Engine() {
  static fuzz::Engine& engine = []() -> fuzz::Engine& {
    fuzz::Engine& e = fuzz::Engine::Started();
    rc::ActorAccumulator::SetScheduler(&fuzz::Engine::File, &fuzz::Engine::TakeBack);
    // The ES panel's repeating replies are filed on a schedule of their own whose frames never run.
    static rc::Cast urgent, routine;
    static rc::Schedule schedule;
    schedule.Engage(&urgent, &routine, 0, 48, bsp::syncFrameRateGet(), bsp::syncIsSmpteDropFrame() != 0);
    rc::CycleHandler::SetSchedule(&schedule);
    rc::TWGRouter::SetControllerMaker(nullptr);  // the board's bridge
    return e;
  }();
  return engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Engine& engine = Engine();
  Channel channel;
  {
    rc::ProtocolHandler handler(&channel, 11);
    const rc::TwgModel& m = handler.Router().Model();
    const int levels = m.levels, sources = m.sources, destinations = m.destinations;
    const std::size_t cut = size > 0 ? data[0] : 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t at = size > 0 ? 1 : 0;
    while (at < size) {
      const std::size_t n = std::min(size - at, cut == 0 ? size : cut % 97 + 1);
      handler.ProcessMessage(bytes + at, n);
      at += n;
      engine.Run();
      engine.Drain();
    }
    fuzz::Require(m.levels == levels && m.sources == sources && m.destinations == destinations,
                  "the picture keeps its size");
  }
  engine.Run();
  engine.Drain();
  return 0;
}
