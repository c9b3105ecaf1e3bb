// A serial card's data area of any bytes, walked message by message as the serial channel
// task walks it, each whole message handed to the serial arbitrator of board 1 of the
// two-router set (its router ports' replies reach the serial router controls). The area is a
// buffer of exactly the bytes given, so a read past them is caught by the sanitizer.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/drivers/serial/serialChannelTask.h"
#include "RouterControl/protocols/controlArbitrator.h"
#include "RouterControl/protocols/test/recordingTranslator.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/twoRouterSet.h"

namespace {

struct QuietBoundary : rc::BoundaryInt {
  int SendMessage(BoundaryMessage*) override { return 0; }
};

struct DpmArbitrators {
  QuietBoundary channel;
  rc::test::RecordingFactory factory;
  std::unique_ptr<rc::ControlArbitrator> serial;
};

DpmArbitrators& BuiltDpm() {
  static DpmArbitrators* built = [] {
    fuzz::RestoreTwoRouterSet();
    auto* a = new DpmArbitrators;
    rc::ControlArbitrator::SetTranslatorFactory(&a->factory);
    a->serial = std::make_unique<rc::ControlArbitrator>(&a->channel, rc::ControlArbitrator::SERIAL);
    return a;
  }();
  return *built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DpmArbitrators& a = BuiltDpm();
  std::unique_ptr<std::uint8_t[]> area(new std::uint8_t[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(area.get(), data, size);
  std::size_t seen = 0;
  const rc::DataAreaWalk walk =
      rc::walkDataArea(area.get(), size, [&](rc::BoundaryInt::BoundaryMessage& message) {
        const std::size_t bytes = rc::BoundaryInt::kHeaderBytes + message.length;
        seen += bytes;
        fuzz::Require(seen <= size, "every message handed on lies inside the area");
        a.serial->ProcessMessage(&message, bytes);
      });
  fuzz::Require(walk.overrun == (seen != size), "the walk ends at the area's end or reports the overrun");
  return 0;
}
