#pragma once
// The servers as LinkProbe reaches them: the suite's client classes over the real
// components, created in a fixed order at start-up (ConnectServers) and released in the same
// order. Each call names its component in the raised ServerError. The router sink's reports reach the reply slot
// on the user-interface loop. UI thread only.

#include <functional>
#include <memory>

#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/clients/controls/filegate/FileAccessCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/clients/controls/setup/CrvRegCtl.h"
#include "suite/clients/controls/setup/KPDDevicesCtl.h"
#include "suite/clients/controls/setup/PathFindingCtl.h"
#include "suite/clients/controls/setup/SwitcherDescTableCtl.h"
#include "suite/clients/controls/setup/SwitcherInTableCtl.h"
#include "suite/clients/controls/setup/SwitcherOutTableCtl.h"
#include "suite/programs/LinkProbe/Servers.h"

namespace linkprobe {

class ComServers final : public LinkProbeServers {
 public:
  explicit ComServers(ReplySlot& slot);
  ~ComServers() override;

  // Connects in the program's order: the control-center component and its active-set
  // check (7505, 7017), the active set's CRC, the table components (7005, 7003, 7004,
  // 7000, 7016, 7010), the router status (7002), the file access (7014) and the set-change
  // registration under "LinkProbe" (7012). Raises ServerError with the component whose step
  // failed; `crcFailed` is set when the CRC could not be read.
  void ConnectServers(bool& crcFailed);
  // Releases every component in its order and ends the registration; twice is harmless.
  void ReleaseServers();
  bool IsSetChanging();
  std::uint16_t ActiveSetCrc() const { return crc_; }
  // Raised on the user-interface loop when the active set starts to change.
  std::function<void()> onSetChange = [] {};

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

  // The file access, without a component once the servers are released.
  suite::controls::FileAccessCtl& FileAccess() { return fileAccess_; }

 private:
  ReplySlot& slot_;
  std::uint16_t crc_ = 0xFFFF;
  std::unique_ptr<suite::commanddeckctl::CommandDeckCtl> deck_;
  std::int32_t notifyCookie_ = 0;
  int changeId_ = 0;
  std::unique_ptr<suite::controls::KPDDevicesCtl> kpd_;
  std::unique_ptr<suite::controls::SwitcherInTableCtl> inputs_;
  std::unique_ptr<suite::controls::SwitcherOutTableCtl> outputs_;
  std::unique_ptr<suite::controls::SwitcherDescTableCtl> description_;
  std::unique_ptr<suite::controls::CrvRegCtl> registry_;
  std::unique_ptr<suite::controls::PathFindingCtl> pathFinding_;
  // Its physical-status answers reach the reply slot.
  std::unique_ptr<suite::controls::MatrixStatusCtl> routerStatus_;
  suite::controls::FileAccessCtl fileAccess_;
};

}  // namespace linkprobe
