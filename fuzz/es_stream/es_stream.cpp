// Streams of ES messages to the four ES translators of panel 3 of the two-router set (switch
// port, serial port, LAN device, control panel address), with the storyboard's frames and the
// feedback pass between them as the input says, so that events, takes and clears of several
// messages meet. The oracle: every switch list is back in the pool once every panel has
// cleared all its events ("28 00") and the frames have run, and no reply exceeds its size.
//
// Input: messages [selector][length][body]; the selector's bits 0-1 pick the translator, bits
// 2-3 what passes after the message: 0 nothing (the next message comes in the same frame),
// 1 the frame of the filed actors (they run and are deleted), 2 that frame and the feedback
// pass (lists home), 3 only the feedback pass (filed actors keep waiting).
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/storyboard/cast.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/protocols/es/cycleHandler.h"
#include "RouterControl/protocols/es/esArguments.h"
#include "RouterControl/protocols/es/esRtrTranslator.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/lists/switchListQueue.h"
#include "RouterControl/routing/lists/switchListStore.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/routingEngine.h"

namespace {

struct StreamChannel : rc::BoundaryInt {
  int SendMessage(BoundaryMessage* m) override {
    std::size_t limit = rc::es::kMaxReplyBody + 1;
    if (m->type == rc::es::kControlPanelChannel)
      limit += rc::es::kFrameOverhead;
    fuzz::Require(m->length <= limit, "a reply holds at most 253 bytes before its closing 0x02");
    return 0;
  }
};

void StreamParse(rc::EsRtrTranslator& translator, const std::uint8_t* data, std::size_t length) {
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

struct StreamPanels {
  StreamChannel channel;
  rc::Cast urgent, routine;
  rc::Schedule schedule;
  std::vector<std::unique_ptr<rc::EsRtrTranslator>> translators;
};

StreamPanels& StreamBuilt() {
  static StreamPanels* built = [] {
    fuzz::Engine::Started();
    rc::ActorAccumulator::SetScheduler(&fuzz::Engine::File, &fuzz::Engine::TakeBack);
    auto* p = new StreamPanels;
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
  StreamPanels& p = StreamBuilt();
  fuzz::Engine& engine = fuzz::Engine::Started();
  std::size_t at = 0;
  for (int messages = 0; at + 2 <= size && messages < 48; ++messages) {
    const std::uint8_t selector = data[at];
    std::size_t n = data[at + 1];
    at += 2;
    if (n > size - at)
      n = size - at;
    StreamParse(*p.translators[selector & 3], data + at, n);
    at += n;
    switch ((selector >> 2) & 3) {
      case 1:
        engine.Run();
        break;
      case 2:
        engine.Run();
        engine.Drain();
        break;
      case 3:
        engine.Drain();
        break;
      default:
        break;
    }
  }
  static const std::uint8_t clearEvents[] = {0x28, 0x00};
  for (auto& translator : p.translators)
    StreamParse(*translator, clearEvents, sizeof clearEvents);
  engine.Run();
  engine.Run();
  engine.Drain();
  using Base = rc::RouterControlBase;
  fuzz::Require(Base::GetSwitchListStore()->Available() == static_cast<std::int32_t>(rc::SwitchListQueue::kSlots),
                "every switch list is home once every event is cleared and the frames have run");
  return 0;
}
