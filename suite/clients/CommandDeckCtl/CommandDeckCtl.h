#pragma once
// The control-center control: a client program's way into the control-center server. It
// lists the compiled sets, selects a set or restores the backup, sends board commands,
// reads the set names and takes part in the set-change handshake. Each member forwards to
// one method of the server; a failed call raises AutomationError 0x800A017C with the
// server's own text (at most 511 characters) or the member's own text.
//
// Every member but InitializeCtrl first starts the control: it creates the control's own
// server object on first use. Events are raised on the user-interface loop (the process's
// Delivery, ControlHost), one at a time. Used on the user-interface thread; instances are
// independent clients of the server.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/com/activation/ComPtr.h"
#include "platform/ui/Event.h"
#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/lib/clientkit/SinkCapability.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/commanddeck.capnp.h"
#include "suite/schema/errorinfo.capnp.h"

namespace suite::commanddeckctl {

class CommandDeckCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "COMMANDDECKCTL.CommandDeckCtlCtrl.1";
  static constexpr const char* kClassId = ids::kCommandDeckCtl.text();
  // The control-center server's class.
  static constexpr const char* kServerClassId = ids::kControlCenterServer.capitals();

  CommandDeckCtl();
  // Returns at once: the notify object is detached (its later calls raise nothing and fail)
  // and lives on only while the server still holds it.
  ~CommandDeckCtl() override;
  CommandDeckCtl(const CommandDeckCtl&) = delete;
  CommandDeckCtl& operator=(const CommandDeckCtl&) = delete;

  bool BackupExists();
  bool IsSetChanging();
  std::string ActiveSetName();
  std::string BackupSetName();
  bool ActiveSetExists();
  // The compiled sets' names in the server's order; one empty name when there is none.
  std::vector<std::string> GetConfigFiles();
  // Returns when the server has accepted; the outcome comes as SelectSetComplete.
  void SelectSet(const std::string& setname);
  // SelectSet, after which the server sends the new set's boards the command that has them
  // take it up (`requested` 1 reboots them all; another code has the set's board types decide:
  // reboot, activate or engage), before the outcome comes. A server without ICommandDeck2
  // raises its refusal.
  void SelectAndReboot(const std::string& setname, std::int16_t requested);
  void RestoreBackup();
  // The server reads `numboards` board numbers from `boardnums`.
  void SendCommand(std::int16_t command, std::int16_t numboards, std::span<const std::int16_t> boardnums);
  void SetClientTimeout(std::int16_t seconds);
  std::int32_t StartNotify(const std::string& description);
  void StopNotify(std::int32_t cookie);
  void ReadyForConfigChange(std::int32_t cookie);
  // Starts the control: 0 when started (or already), a negative code when its notify object
  // could not be made. A failed creation of the server object raises its code with
  // "Error creating a CommandDeckServer component".
  std::int32_t InitializeCtrl();
  // -1 when the server offers no BOOTP messages.
  std::int32_t StartBootpNotify();
  void StopBootpNotify(std::int32_t cookie);

  struct Events {
    platform::ui::Event<bool, const std::string&> SelectSetComplete;   // succeeded, errstring
    platform::ui::Event<bool, const std::string&> RestoreSetComplete;  // succeeded, errstring
    platform::ui::Event<> AllClientsReady;
    platform::ui::Event<const std::string&> ClientTimedOut;  // description
    platform::ui::Event<> ConfigChangeStarted;
    platform::ui::Event<> ConfigChangeCompleted;
    platform::ui::Event<const std::string&> Fatal;     // errstr
    platform::ui::Event<const std::string&> NonFatal;  // errstr
    platform::ui::Event<const std::string&> Info;      // infostr
  } on;

  clientkit::Dispatch dispatch() override;

  // What the notify object delivers, on the user-interface thread.
  struct Link;
  void completed(bool restore, bool succeeded);
  void raiseText(std::int32_t dispid, const std::string& text);
  void raiseSignal(std::int32_t dispid);

 private:
  void startGuard();
  [[noreturn]] void raiseFailure(const std::string& ownText);
  template <typename Send, typename Read>
  void forward(const std::string& ownText, Send&& send, Read&& read);
  // A failed creation raises its code with the text it is given; a failed call raises as
  // raiseFailure does.
  struct Raise {
    using Why = std::string;
    CommandDeckCtl* control;
    [[noreturn]] void operator()(const clientkit::CallFailure& failure, const std::string& text) const;
  };

  clientkit::ServerLink<schema::ICommandDeck, Raise> deck_{kServerClassId, "CommandDeckServer", Raise{this}};
  platform::com::ComPtr<schema::ICommandDeck2> deck2_;
  platform::com::ComPtr<schema::ICvErrorInfo> errorInfo_;
  std::unique_ptr<clientkit::SinkCapability> sink_;
  std::shared_ptr<Link> link_;
};

}  // namespace suite::commanddeckctl
