#pragma once
// The file-transfer server's component: IFileXfer, subscriptions of IFileXferNotify to the
// boards' TFTP transfers, and the uploads armed for a board. The first component starts the
// TFTP server on the installation ("SOFTWARE\Tarnwood\Corvane\FileXfer", "Port", 69): reads
// of active/ by the active set's boards, writes of armed names into logdata/. The last
// component stops it.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/NotificationList.h"
#include "suite/lib/common/CUnknown.h"
#include "suite/schema/filexfer.capnp.h"
#include "suite/servers/FileXferServer/tftp/TftpServer.h"

namespace suite::filexfer {

inline constexpr const char* kFileXferKey = "SOFTWARE\\Tarnwood\\Corvane\\FileXfer";

// The uploads armed per board address (host byte order), until their deadlines.
class ArmedUploads {
 public:
  using Clock = std::chrono::steady_clock;
  void Arm(std::uint32_t board, std::vector<std::string> names, std::chrono::seconds window,
           Clock::time_point now = Clock::now());
  void Disarm(std::uint32_t board) { armed_.erase(board); }
  // Whether the board may write the name (ignoring letter case) at `now`.
  bool MayWrite(std::uint32_t board, const std::string& name, Clock::time_point now = Clock::now()) const;

 private:
  struct Arming {
    std::vector<std::string> names;
    Clock::time_point deadline;
  };
  std::map<std::uint32_t, Arming> armed_;
};

class FileXferComponent final : public suite::common::CvComponent<suite::schema::IFileXfer> {
 public:
  ~FileXferComponent() override;
  platform::com::HRESULT Initialize() override;
  void onDisconnect() override;

  kj::Promise<void> advise(AdviseContext context) override;
  kj::Promise<void> unadvise(UnadviseContext context) override;
  kj::Promise<void> armUpload(ArmUploadContext context) override;
  kj::Promise<void> disarm(DisarmContext context) override;

 private:
  bool counted_ = false;
};

}  // namespace suite::filexfer
