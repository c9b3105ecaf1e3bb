// ES bodies of any bytes, each handed to an ES translator of every panel type (switch port,
// serial port, LAN device, control panel address) with the router device of panel 3 of the
// two-router set behind it, and decoded straight as the arguments of every command. The body
// sits in a buffer of exactly its bytes, so a read past them is caught by the sanitizer;
// every reply message must hold at most 253 bytes before its closing 0x02 (framed: plus the
// frame's 3 bytes), and a decoder takes no more than the bytes there are.
//
// The actors a body files are kept as the storyboard keeps them: after the body their frame
// comes (they run into the matrix and are deleted), then every event is cleared (`28 00`), so a
// clear that reached an actor that ran would be caught, and the engine brings every list home.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/core/storyboard/cast.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/protocols/es/cycleHandler.h"
#include "RouterControl/protocols/es/esArguments.h"
#include "RouterControl/protocols/es/esRtrTranslator.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/lists/switchListQueue.h"
#include "RouterControl/routing/lists/switchListStore.h"
#include "RouterControl/routing/status/status.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/routingEngine.h"

namespace {

// Checks every reply against the size limit.
struct Checked : rc::BoundaryInt {
  int SendMessage(BoundaryMessage* m) override {
    std::size_t limit = rc::es::kMaxReplyBody + 1;
    if (m->type == rc::es::kControlPanelChannel)
      limit += rc::es::kFrameOverhead;
    fuzz::Require(m->length <= limit, "a reply holds at most 253 bytes before its closing 0x02");
    return 0;
  }
};

void Parse(rc::EsRtrTranslator& translator, const std::uint8_t* data, std::size_t length) {
  std::unique_ptr<std::uint8_t[]> message(new std::uint8_t[rc::BoundaryInt::kHeaderBytes + length]);
  auto* m = reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(message.get());
  m->type = translator.PanelType() == rc::es::ES_CONTROL_PANEL ? rc::es::kControlPanelChannel : rc::es::kLanChannel;
  m->port = 0;
  m->index = 2;
  m->acknowledge = 1;
  m->length = static_cast<std::uint16_t>(length);
  if (length != 0)
    std::memcpy(message.get() + rc::BoundaryInt::kHeaderBytes, data, length);
  translator.SetEscpId(2);
  translator.ParseMessage(m);
}

struct Panels {
  Checked channel;
  rc::Cast urgent, routine;
  rc::Schedule schedule;
  std::vector<std::unique_ptr<rc::EsRtrTranslator>> translators;
};

Panels& Built() {
  static Panels* built = [] {
    fuzz::Engine::Started();
    rc::ActorAccumulator::SetScheduler(&fuzz::Engine::File, &fuzz::Engine::TakeBack);
    auto* p = new Panels;
    // Cycles are filed on a schedule of their own whose frames never run.
    p->schedule.Engage(&p->urgent, &p->routine, 0, 48, bsp::syncFrameRateGet(), bsp::syncIsSmpteDropFrame() != 0);
    rc::CycleHandler::SetSchedule(&p->schedule);
    for (auto type : {rc::es::ES_SWITCH_PORT, rc::es::ES_SERIAL_PORT, rc::es::ES_LAN_DEVICE, rc::es::ES_CONTROL_PANEL})
      p->translators.push_back(std::make_unique<rc::EsRtrTranslator>(&p->channel, 3, 3, type));
    return p;
  }();
  return *built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Panels& p = Built();
  // A LAN body is at most 255 bytes; serial bodies may be longer.
  const std::size_t length = size > 0xFFFF ? 0xFFFF : size;
  using PT = rc::ProtocolTranslator;
  for (std::uint32_t command = 0; command < PT::PROTOCOL_COMMAND_COUNT; ++command) {
    for (bool binaryTime : {false, true}) {
      std::size_t position = 0;
      rc::es::BodyReader in(data, length, position);
      PT::GenericDataType record{};
      rc::es::DecodeArguments(static_cast<PT::PROTOCOL_COMMAND>(command), in, {1, 2, 3, 4, 5}, binaryTime, record);
      fuzz::Require(position <= length, "a decoder takes no more than the body's bytes");
    }
  }
  static const std::uint8_t clearEvents[] = {0x28, 0x00};
  fuzz::Engine& engine = fuzz::Engine::Started();
  for (auto& translator : p.translators) {
    Parse(*translator, data, length);
    engine.Run();
    Parse(*translator, clearEvents, sizeof clearEvents);
    engine.Run();
    engine.Drain();
  }
  return 0;
}
