#pragma once
// CommandDeck's controls as the program has them: the suite's client classes over the
// suite's servers (configuration, board status, control center, file transfer and time
// synchronisation), and the telnet program started from an argument vector. UI thread only.

#include "platform/sys/Process.h"
#include "suite/programs/CommandDeck/DeckControls.h"

namespace suite::commanddeck {

class ServerControls final : public DeckControls {
 public:
  std::unique_ptr<ConfigControls> MakeConfigControls() override;
  std::unique_ptr<BoardStatus> MakeBoardStatus() override;
  std::unique_ptr<ControlCenter> MakeControlCenter() override;
  std::unique_ptr<TransferControl> MakeTransferControl() override;
  std::unique_ptr<ClockSync> MakeClockSync() override;
  bool StartProgram(const std::vector<std::string>& argv) override;

 private:
  std::vector<platform::sys::Process> sessions_;  // the telnet sessions started
};

}  // namespace suite::commanddeck
