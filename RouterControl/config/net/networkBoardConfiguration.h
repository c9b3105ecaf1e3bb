#pragma once
// The board's configuration side as start-up builds it: the BOOTP information, the
// control-center link (which brings the code and configuration up to date and restores
// the set), the configuration-version responder and the board-information responder.
//
// They run only when the boot line names a network interface that this host has; a
// board without one sends nothing, opens no port and restores the set on its boot disk
// when there is one.

#include <memory>
#include <string>

#include "RouterControl/core/boardConfigurationHooks.h"

namespace rc {

class BoardInfo;
class CfgUpload;
class CommandDeck;

class NetworkBoardConfiguration : public BoardConfiguration {
 public:
  NetworkBoardConfiguration();
  ~NetworkBoardConfiguration() override;

  int BootpInit() override;
  int CommandDeckInitialize() override;
  int CfgUploadInitialize() override;
  int RegisterBoardInfo(const char* name) override;
  std::string BoardName() override;

  bool Online() const { return online_; }

 private:
  bool online_;
  std::unique_ptr<CommandDeck> commandDeck_;
  std::unique_ptr<BoardInfo> boardInfo_;
  std::unique_ptr<CfgUpload> cfgUpload_;
};

// Makes start-up build the configuration side above, and registers its shell commands
// (bootpShow, enetInterfaceName, doReboot).
void installNetworkBoardConfiguration();

}  // namespace rc
