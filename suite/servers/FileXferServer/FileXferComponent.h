#pragma once
// The file-transfer server's component: IFileXfer, subscriptions of IFileXferNotify to the
// boards' TFTP transfers, and the uploads armed for a board. The first component starts the
// TFTP server on the installation ("SOFTWARE\Tarnwood\Corvane\FileXfer", "Port", 69): reads
// of active/ by the active set's boards, writes of armed names into logdata/. The last
// component stops it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/com/server/NotificationList.h"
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

// The addresses (host byte order) of the active set's boards, read from the settings store
// of `root` once and again only after the store's machine hive has changed: every committed
// change of the hive's file moves its change counter, which costs a stat and a read of four
// bytes to look at, where a read of the board table costs opening the store. Belongs to
// one thread.
class BoardAddresses {
 public:
  explicit BoardAddresses(std::filesystem::path root);
  bool Contains(std::uint32_t address);
  // How often the table was read, for the tests.
  std::uint64_t Loads() const { return loads_; }

 private:
  struct Stamp {
    bool present = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0;
    std::uint32_t counter = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp Look() const;
  void Load();

  std::filesystem::path root_;
  std::optional<Stamp> stamp_;
  std::set<std::uint32_t> addresses_;
  std::uint64_t loads_ = 0;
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
