#pragma once
// A facility of boards behind CommandDeck's control interfaces, for the window's tests: the
// active set's boards, the known images, the control center's sets, and a record of what
// the window asked (commands, acknowledgements, programs started). The controls it makes
// raise their events when the test calls raise...().

#include <arpa/inet.h>

#include <map>
#include <string>
#include <vector>

#include "suite/programs/CommandDeck/DeckControls.h"

namespace suite::commanddeck::testing {

struct FixtureBoard {
  std::string name;
  std::string type;
  std::string ip;
  std::string ethernet;
  std::int16_t configCrc = 0;  // the active set's CRC for the board
  HelloInfo hello{};
  CrcInfo crc{};
  PendingRebootInfo pending{};
  std::string appName;
};

struct Facility {
  std::vector<FixtureBoard> boards;
  std::vector<ConfigControls::Image> images;
  bool activeSet = true;
  bool backup = false;
  std::string activeName = "STUDIO", backupName;
  std::vector<std::string> sets = {"STUDIO", "SAMPLE"};
  bool changing = false;
  // What the window did.
  std::vector<std::pair<std::int16_t, std::vector<std::int16_t>>> commands;
  std::vector<std::string> selected;
  std::vector<std::int16_t> rebootRequested;  // per selection: the code it asked to be sent, 0 none
  int restores = 0;
  int acknowledgements = 0;
  int configLoads = 0;
  int clockSyncStarts = 0;
  int clockSyncs = 0;  // alive
  int boardRequests = 0;
  std::vector<std::vector<std::string>> programs;
  bool refreshFails = false;  // the active-set information refuses Refresh
  std::string sendFailure;    // SendCommand raises this when not empty
  // The live controls.
  BoardStatus* status = nullptr;
  TransferControl* transfer = nullptr;
  ControlCenter* center = nullptr;
};

// The address key of a dotted address (host byte order).
inline std::int32_t Key(const std::string& dotted) {
  in_addr a{};
  ::inet_pton(AF_INET, dotted.c_str(), &a);
  return static_cast<std::int32_t>(ntohl(a.s_addr));
}

class FixtureDeck final : public DeckControls {
 public:
  explicit FixtureDeck(Facility& f) : f_(f) {}
  std::unique_ptr<ConfigControls> MakeConfigControls() override;
  std::unique_ptr<BoardStatus> MakeBoardStatus() override;
  std::unique_ptr<ControlCenter> MakeControlCenter() override;
  std::unique_ptr<TransferControl> MakeTransferControl() override;
  std::unique_ptr<ClockSync> MakeClockSync() override;
  bool StartProgram(const std::vector<std::string>& argv) override {
    f_.programs.push_back(argv);
    return true;
  }

 private:
  Facility& f_;
};

}  // namespace suite::commanddeck::testing
