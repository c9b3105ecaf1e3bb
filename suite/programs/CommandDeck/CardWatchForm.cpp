#include "suite/programs/CommandDeck/CardWatchForm.h"

#include "suite/programs/CommandDeck/CommandDeckForm.h"
#include "suite/programs/CommandDeck/ErrorPrompt.h"

namespace suite::commanddeck {

CardWatchForm::CardWatchForm(CommandDeckForm& main, std::unique_ptr<BoardStatus> control)
    : Form("CardWatchForm"), main_(main), control_(std::move(control)) {
  on.Load.connect([this] { FormLoad(); });
  on.Unload.connect([this](bool&) { FormUnload(); });
  control_->on.Crc.connect([this](std::int16_t board, const CrcInfo& c) {
    Trapped("An error occurred while handling a board CRC info change: <", main_.EndProgram,
            [&] { main_.UpdateBoardInfo(board, c.code, c.config, -1, -1); });
  });
  control_->on.Hello.connect([this](std::int16_t board, const HelloInfo& h) {
    Trapped("An error occurred while handling a board status change: <", main_.EndProgram,
            [&] { main_.UpdateHalloInfo(board, h.state, h.ticks); });
  });
  control_->on.PendingReboot.connect([this](std::int16_t board, const PendingRebootInfo& p) {
    Trapped("An error occurred while handling a board Pending Reboot info change: <", main_.EndProgram,
            [&] { main_.UpdateBoardInfo(board, -1, -1, p.code, p.config); });
  });
  CardWatchTimer.on.Timer.connect([this] {
    try {
      main_.UpdateCardWatch();
    } catch (const std::exception&) {
      // The next poll tries again.
    }
  });
}

CardWatchForm::~CardWatchForm() {
  if (Loaded())
    FormUnload();
}

void CardWatchForm::FormLoad() {
  notifyCookie_ = -1;
  notifyCookie_ = control_->StartNotify(-1, kMask);
  CardWatchTimer.SetInterval(10000);
  CardWatchTimer.SetEnabled(true);
}

void CardWatchForm::FormUnload() {
  CardWatchTimer.SetEnabled(false);
  if (notifyCookie_ != -1) {
    try {
      control_->StopNotify(-1, notifyCookie_);
    } catch (const std::exception&) {
    }
    notifyCookie_ = -1;
  }
}

}  // namespace suite::commanddeck
