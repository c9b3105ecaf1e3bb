#pragma once
// The transfer control: the boards' TFTP transfers reported by the file-transfer server,
// and the uploads a program arms for a board. After StartNotify the events come for every
// transfer until StopNotify; addresses are address keys (the board's IPv4 address as a
// number, host byte order: 10.1.2.3 is 0x0A010203) and paths use "/". Used on the
// user-interface thread.

#include <cstdint>
#include <string>

#include "platform/ui/Event.h"
#include "suite/clients/controls/shared/ControlSinks.h"
#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/filexfer.capnp.h"

namespace suite::controls {

class FileXferCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "FILEXFERCTL.FileXferCtlCtrl.1";

  FileXferCtl();

  std::int32_t StartNotify();            // 1: the cookie
  void StopNotify(std::int32_t cookie);  // 2
  // 3: the drive of the transfer folder. Folders here have no drive letters: kept, unused.
  void SetDrive(const std::string& letter);
  const std::string& Drive() const { return drive_; }
  // 6: the host is ready for the events of the cookie (they are delivered on its loop
  // already, in order): checks the cookie is this control's.
  void Resume(std::int32_t cookie);
  // 7: lets the board (address key) upload the names (plain names separated by blanks)
  // for `seconds`.
  void ArmUpload(std::int32_t board, const std::string& names, std::int32_t seconds);

  struct Events {
    // 1: address, transfer, status (2 succeeded, 3 failed, 4 a packet timed out), text
    platform::ui::Event<std::int32_t, std::int16_t, std::int16_t, const std::string&> Status;
    // 2: address, transfer, bytes done, blocks done
    platform::ui::Event<std::int32_t, std::int16_t, std::int32_t, std::int32_t> Progress;
    // 3: address, transfer, path, size
    platform::ui::Event<std::int32_t, std::int16_t, const std::string&, std::int32_t> Started;
  } on;

  clientkit::Dispatch dispatch() override;

 private:
  void raise(const TransferNotice& n);

  clientkit::ServerLink<schema::IFileXfer> server_;
  NotifyObject<TransferNotice> sink_;
  std::int32_t cookie_ = -1;
  std::string drive_;
};

}  // namespace suite::controls
