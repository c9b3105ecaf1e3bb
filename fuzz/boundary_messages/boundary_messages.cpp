// Bytes cut into boundary messages as the serial channel steps through a card's area (each
// message length + 6 bytes) and routed by the serial, ES LAN and TNP arbitrators of board 1 of
// the two-router set to translators that read every body byte the message claims. The area
// is a buffer of exactly the bytes given, so a read past them is caught by the sanitizer.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/protocols/controlArbitrator.h"
#include "RouterControl/protocols/test/recordingTranslator.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/twoRouterSet.h"

namespace {

struct Quiet : rc::BoundaryInt {
  int SendMessage(BoundaryMessage*) override { return 0; }
};

struct Arbitrators {
  Quiet channel;
  rc::test::RecordingFactory factory;
  std::unique_ptr<rc::ControlArbitrator> serial, esLan, npLan;
};

Arbitrators& Built() {
  static Arbitrators* built = [] {
    fuzz::RestoreTwoRouterSet();
    auto* a = new Arbitrators;
    rc::ControlArbitrator::SetTranslatorFactory(&a->factory);
    a->serial = std::make_unique<rc::ControlArbitrator>(&a->channel, rc::ControlArbitrator::SERIAL);
    a->esLan = std::make_unique<rc::ControlArbitrator>(&a->channel, rc::ControlArbitrator::ES_LAN);
    a->npLan = std::make_unique<rc::ControlArbitrator>(&a->channel, rc::ControlArbitrator::NP_LAN);
    return a;
  }();
  return *built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Arbitrators& a = Built();
  for (rc::ControlArbitrator* arbitrator : {a.serial.get(), a.esLan.get(), a.npLan.get()}) {
    std::unique_ptr<std::uint8_t[]> area(new std::uint8_t[size == 0 ? 1 : size]);
    if (size != 0) std::memcpy(area.get(), data, size);
    const int routed = arbitrator->ProcessArea(area.get(), size);
    fuzz::Require(routed >= 0 && static_cast<std::size_t>(routed) <= size / rc::BoundaryInt::kHeaderBytes,
                  "no more messages routed than the area holds");
  }
  return 0;
}
