#pragma once
// The servers as LinkProbe reaches them: the real components of the suite, created in a
// fixed order at start-up (ConnectServers) and released in the same order. Each call names
// its component in the raised ServerError. The router sink's reports reach the reply slot
// on the user-interface loop. UI thread only.

#include <functional>
#include <memory>

#include "platform/com/ComPtr.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/programs/LinkProbe/Servers.h"
#include "suite/schema/fileaccess.capnp.h"
#include "suite/schema/routerstat.capnp.h"
#include "suite/schema/setup.capnp.h"
#include "suite/schema/tables.capnp.h"
#include "suite/clients/controls/ControlSinks.h"

namespace linkprobe {

class ComServers final : public LinkProbeServers {
 public:
  explicit ComServers(ReplySlot& slot);
  ~ComServers() override;

  // Connects in the program's order: the control-center component and its active-set
  // check (7505, 7017), the active set's CRC, the table components (7005, 7003, 7004,
  // 7000, 7016, 7010), the router status (7002), the file access (7014), the router sink
  // (7012) and the set-change registration under "LinkProbe". Raises ServerError with the
  // component whose step failed; `crcFailed` is set when the CRC could not be read.
  void ConnectServers(bool& crcFailed);
  // Releases every component in its order and ends the registration; twice is harmless.
  void ReleaseServers();
  bool IsSetChanging();
  std::uint16_t ActiveSetCrc() const { return crc_; }
  // Raised on the user-interface loop when the active set starts to change.
  std::function<void()> onSetChange = [] {};
  // The component's own error text of component `code`, handed out once.
  std::optional<std::string> ComponentText(int code);

  std::int16_t NumPanels() override;
  std::int32_t PanelId(std::int16_t panel) override;
  std::string PanelName(std::int16_t panel) override;
  std::int16_t MnemonicLength(std::int16_t panel) override;
  std::string PanelInputSet(std::int16_t panel) override;
  std::string PanelOutputSet(std::int16_t panel) override;
  std::string PanelLevelSet(std::int16_t panel) override;
  std::vector<SetCategory> InputSet(const std::string& name) override;
  std::vector<SetCategory> OutputSet(const std::string& name) override;
  std::vector<SetEntry> LevelSet(const std::string& name) override;
  std::int16_t LevelCount() override;
  std::string SwitcherName(std::int16_t level) override;
  std::string LevelName(std::int16_t level) override;
  std::int16_t InputPhysicalNumber(std::int16_t input, std::int16_t level) override;
  std::int16_t OutputPhysicalNumber(std::int16_t output, std::int16_t level) override;
  std::int16_t NumInputs() override;
  std::string InputName(std::int16_t input) override;
  bool IsIndirect(std::int16_t input, std::int16_t level) override;
  bool IsGroup(std::int16_t input, std::int16_t level) override;
  std::int16_t NumOutputs() override;
  std::string OutputName(std::int16_t output) override;
  std::pair<std::int16_t, std::int16_t> PathSource(std::int16_t physicalInput, std::int16_t level) override;
  std::pair<std::uint16_t, std::uint16_t> GetStatus(std::uint16_t output, std::uint16_t level) override;
  std::int32_t RequestPhysicalStatus(std::uint16_t physicalOutput, std::uint16_t level) override;

  platform::com::ComPtr<suite::schema::IFileAccess>& FileAccess() { return fileAccess_; }

 private:
  ReplySlot& slot_;
  std::uint16_t crc_ = 0xFFFF;
  std::unique_ptr<suite::commanddeckctl::CommandDeckCtl> deck_;
  std::int32_t notifyCookie_ = 0;
  int changeId_ = 0;
  platform::com::ComPtr<suite::schema::IKPDDevices> kpd_;
  platform::com::ComPtr<suite::schema::ISwitcherInput> inputs_;
  platform::com::ComPtr<suite::schema::ISwitcherOutput> outputs_;
  platform::com::ComPtr<suite::schema::ISwitcherDescription> description_;
  platform::com::ComPtr<suite::schema::ICorvaneRegistry> registry_;
  platform::com::ComPtr<suite::schema::IPathFinding> pathFinding_;
  platform::com::ComPtr<suite::schema::IRouterStatus> routerStatus_;
  platform::com::ComPtr<suite::schema::IFileAccess> fileAccess_;
  std::unique_ptr<suite::controls::NotifyObject<suite::controls::RouterNotice>> routerSink_;
};

}  // namespace linkprobe
