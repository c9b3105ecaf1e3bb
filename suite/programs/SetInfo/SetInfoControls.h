#pragma once
// What SetInfo's windows use of their outside components, by the members they call: the
// configuration-information server, the board status control's pending-reboot values and
// the transfer control that arms the boards' uploads. The program's are the suite's
// (SetInfoServer, CardWatchCtl, FileXferCtl); a member that fails raises an exception with
// the component's text. Used on the user-interface thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Event.h"
#include "suite/clients/controls/setinfo/SetInfoServer.h"

namespace suite::setinfo {

using controls::PcNetworkInfo;
using controls::SetInfoRecord;

class InfoServer {
 public:
  virtual ~InfoServer() = default;
  virtual void RequestInfo(bool broadcast) = 0;  // 1
  virtual void ResetLan() = 0;                   // 2
  virtual void UploadSets(std::int16_t board, const std::string& name, const std::array<std::uint8_t, 6>& mac,
                          std::uint16_t rebootPort, std::uint16_t commPort, std::uint32_t ip) = 0;  // 3
  virtual void StartLan() = 0;   // 4
  virtual void DetailOn() = 0;   // 5
  virtual void DetailOff() = 0;  // 6

  struct Events {
    platform::ui::Event<const SetInfoRecord&> SetInfo;
    platform::ui::Event<const std::string&> OperatorMessage;
    platform::ui::Event<const PcNetworkInfo&> PcInfo;
  } on;
};

class RebootStatus {
 public:
  virtual ~RebootStatus() = default;
  virtual std::int16_t BoardCount() = 0;  // 1
  // 12: the board's pending-reboot values for its code and its configuration.
  virtual void PendingReboot(std::int16_t board, std::int16_t& code, std::int16_t& config) = 0;
};

class UploadArming {
 public:
  virtual ~UploadArming() = default;
  // 7: lets the board (address, host byte order) write the names (separated by blanks) into
  // the installation's logdata folder for `seconds`.
  virtual void ArmUpload(std::int32_t board, const std::string& names, std::int32_t seconds) = 0;
};

class SetInfoControls {
 public:
  virtual ~SetInfoControls() = default;
  virtual std::unique_ptr<InfoServer> MakeInfoServer() = 0;
  virtual std::unique_ptr<RebootStatus> MakeRebootStatus() = 0;
  virtual std::unique_ptr<UploadArming> MakeUploadArming() = 0;
};

}  // namespace suite::setinfo
