#pragma once
// The control-center component: ICommandDeck (the compiled sets, set selection and
// restoration, board commands, the set-change handshake, the active and backup sets' names)
// and ICommandDeck2 (the BOOTP server's messages, and a selection that has the boards take the
// new set up). Every component shares the server-wide
// state of CommandDeckServer; each adds its instance number, the owner of its registrations.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "suite/lib/common/CUnknown.h"
#include "suite/schema/commanddeck.capnp.h"

namespace suite::commanddeck {

// A set name: a plain name of 1 to 8 characters (letters, digits, '_', '-', '$').
bool IsSetName(const std::string& name);
// The text of the ACTSET file in `folder` (its name in any letter case); nothing when there is none.
std::optional<std::string> ReadActset(const std::filesystem::path& folder);
// The set name of an ACTSET text: between its last '/' or '\' and its last '.' (the whole
// text when it has neither).
std::string SetNameOf(std::string text);

class CommandDeckComponent final : public suite::common::CvComponent<suite::schema::CommandDeckClass> {
 public:
  CommandDeckComponent() = default;
  ~CommandDeckComponent() override;

  platform::com::HRESULT Initialize() override;
  void onDisconnect() override;
  std::uint32_t instance() const { return instance_; }

  kj::Promise<void> getConfigFiles(GetConfigFilesContext context) override;
  kj::Promise<void> selectSet(SelectSetContext context) override;
  kj::Promise<void> restoreBackup(RestoreBackupContext context) override;
  kj::Promise<void> backupExists(BackupExistsContext context) override;
  kj::Promise<void> sendCommand(SendCommandContext context) override;
  kj::Promise<void> setClientTimeout(SetClientTimeoutContext context) override;
  kj::Promise<void> isSetChanging(IsSetChangingContext context) override;
  kj::Promise<void> startNotify(StartNotifyContext context) override;
  kj::Promise<void> stopNotify(StopNotifyContext context) override;
  kj::Promise<void> readyForConfigChange(ReadyForConfigChangeContext context) override;
  kj::Promise<void> activeSetName(ActiveSetNameContext context) override;
  kj::Promise<void> backupSetName(BackupSetNameContext context) override;
  kj::Promise<void> activeSetExists(ActiveSetExistsContext context) override;
  kj::Promise<void> startBootpNotify(StartBootpNotifyContext context) override;
  kj::Promise<void> selectAndReboot(SelectAndRebootContext context) override;
  kj::Promise<void> stopBootpNotify(StopBootpNotifyContext context) override;

 private:
  // Registers the caller's notify object as the requester and starts the marked change.
  template <typename Context>
  kj::Promise<void> StartChange(Context context, int kind, std::string setName,
                                std::optional<std::uint16_t> reboot = std::nullopt);
  // The checks of a selection's parameters; false when it was refused (and answered).
  template <typename Context>
  bool TakeSelection(Context& context, std::string& name);

  std::uint32_t instance_ = 0;
  bool attached_ = false;
};

}  // namespace suite::commanddeck
