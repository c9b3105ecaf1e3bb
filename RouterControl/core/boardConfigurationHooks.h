#pragma once
// What start-up needs of the board's configuration side: the BOOTP information, the
// control-center link (task tCntrlCtrd), the board-information responder (tBrdInfo), the
// configuration-upload responder (tcfgUpload) and the board's name from the network
// description. The configuration library installs its factory before start-up; without
// one, a least stand-in is used: every step succeeds, the three tasks wait for the
// engaged system and then for work that never comes, and the board is named after its model.

#include <functional>
#include <memory>
#include <string>

namespace rc {

class BoardConfiguration {
 public:
  virtual ~BoardConfiguration() = default;

  // Each returns 0, or non-zero when the step fails.
  virtual int BootpInit() = 0;
  virtual int CommandDeckInitialize() = 0;
  virtual int CfgUploadInitialize() = 0;
  // Registers the standard board-information function of that name ("generalBoardInfo",
  // "memBoardInfo", "crcBoardInfo", "pendingRebootBoardInfo").
  virtual int RegisterBoardInfo(const char* name) = 0;
  // The board's eight-character name as the network description holds it.
  virtual std::string BoardName() = 0;
};

// Builds the configuration objects in their order: BOOTP information, control-center
// link, board information, configuration upload.
using BoardConfigurationFactory = std::function<std::unique_ptr<BoardConfiguration>()>;

// Installs the factory start-up uses; an empty one restores the stand-in.
void setBoardConfigurationFactory(BoardConfigurationFactory factory);
std::unique_ptr<BoardConfiguration> makeBoardConfiguration();

}  // namespace rc
