// Datagrams of any bytes through the legacy link task's check and dispatch, on board 1 of the
// two-router set: the first byte chooses the board's state (odd: the partner takes control,
// and the board stays standby; then with bit 1 also set, the partner is lost and the board holds
// the frame from then on, handed it at its partner's loss), the rest is the datagram. The actors the requests
// make are filed as with the storyboard and run in the next frame, their lists go through the
// drivers into the matrix and home again, so every record must be free again after each
// datagram, and the counters of dropped messages only grow.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/drivers/legacy/legacyTask.h"
#include "RouterControl/routing/status/status.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/routingEngine.h"

namespace {

rc::LegacyTask& Task() {
  static rc::LegacyTask* task = [] {
    fuzz::Engine::Started();
    rc::LegacyTask::SetScheduler(&fuzz::Engine::File);
    rc::LegacyServer::SetSendHook([](const rc::LegacyServer::LegacyServerMessage& m) {
      fuzz::Require(m.length > 0 && m.length <= sizeof m.body, "a sent body fits its buffer");
      return 0;
    });
    auto* t = new rc::LegacyTask;  // never destroyed, as on the board
    t->Configure();
    t->ConnectPartnerCopies();
    return t;
  }();
  return *task;
}

std::unique_ptr<bsp::FrameArbiter> partner;
bool partnerLost = false;

void BecomeStandby() {
  if (partner != nullptr || partnerLost)
    return;
  partner = std::make_unique<bsp::FrameArbiter>(fuzz::ProcessFolder() / "frame", 1);
  partner->MarkEngaged();
  partner->WriteControl(bsp::FrameArbiter::kCtlEnable | bsp::FrameArbiter::kCtlSoftActivate);
  bsp::KxHardware::Instance().PollFrame();
  partner->WriteControl(bsp::FrameArbiter::kCtlEnable | bsp::FrameArbiter::kCtlTake);
  bsp::KxHardware::Instance().PollFrame();
  fuzz::Require(!bsp::kx7000IsActiveBoard(), "the partner holds the frame");
}

// The active partner dies: the frame comes to this board, which then takes the partner's last
// status records until its own first change.
void LosePartner() {
  if (partner == nullptr)
    return;
  partner.reset();
  partnerLost = true;
  bsp::KxHardware::Instance().PollFrame();
  bsp::KxHardware::Instance().PollFrame();
  fuzz::Require(bsp::kx7000IsActiveBoard() && bsp::kx7000ControlCause() == bsp::ControlCause::kPartnerLost,
                "the board holds the frame, handed it at its partner's loss");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rc::LegacyTask& task = Task();
  if (size == 0)
    return 0;
  if (data[0] & 1)
    BecomeStandby();
  if ((data[0] & 3) == 3)
    LosePartner();
  const auto before = task.Count();
  task.HandleDatagram(std::span(data + 1, size - 1), 0x0100007F);
  fuzz::Engine& engine = fuzz::Engine::Started();
  engine.Run();
  engine.Drain();
  const auto& after = task.Count();
  fuzz::Require(task.SwitchListsOutstanding() == 0 && task.SecurityListsOutstanding() == 0,
                "a request done leaves no record in use");
  fuzz::Require(after.shortDropped >= before.shortDropped && after.lengthDropped >= before.lengthDropped &&
                    after.countDropped >= before.countDropped,
                "dropped messages are counted");
  return 0;
}
