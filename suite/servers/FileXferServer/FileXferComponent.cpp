// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/FileXferServer/FileXferComponent.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "platform/com/common/Log.h"
#include "platform/registry/InstallationRoot.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/NameLookup.h"
#include "suite/lib/common/Notification.h"
#include "suite/lib/installation/BoardTable.h"

namespace suite::filexfer {

using namespace platform::com;
using suite::schema::IFileXferNotify;

void ArmedUploads::Arm(std::uint32_t board, std::vector<std::string> names, std::chrono::seconds window,
                       Clock::time_point now) {
  armed_[board] = Arming{std::move(names), now + window};
}

bool ArmedUploads::MayWrite(std::uint32_t board, const std::string& name, Clock::time_point now) const {
  auto it = armed_.find(board);
  if (it == armed_.end() || now >= it->second.deadline)
    return false;
  for (const auto& n : it->second.names)
    if (platform::sys::equalsIgnoringCase(n, name))
      return true;
  return false;
}

BoardAddresses::BoardAddresses(std::filesystem::path root) : root_(std::move(root)) {}

BoardAddresses::Stamp BoardAddresses::Look() const {
  Stamp stamp;
  // The store's machine hive (SettingsStore.h); an SQLite file with a rollback journal, whose
  // header holds at byte 24 the counter every committed change moves.
  const auto file = root_ / "Config" / "Settings" / "machine.db";
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return stamp;
  struct stat st {};
  unsigned char counter[4] = {};
  if (::fstat(fd, &st) == 0) {
    stamp.present = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (::pread(fd, counter, sizeof counter, 24) == static_cast<ssize_t>(sizeof counter))
      stamp.counter = std::uint32_t{counter[0]} << 24 | std::uint32_t{counter[1]} << 16 |
                      std::uint32_t{counter[2]} << 8 | counter[3];
  }
  ::close(fd);
  return stamp;
}

void BoardAddresses::Load() {
  ++loads_;
  addresses_.clear();
  try {
    platform::registry::SettingsStore store(root_, platform::registry::SettingsStore::Mode::ReadOnly);
    suite::commanddeck::BoardTable boards;
    boards.Load(store);
    for (const auto& b : boards.Entries()) {
      in_addr a{};
      if (::inet_pton(AF_INET, b.address.c_str(), &a) == 1)
        addresses_.insert(ntohl(a.s_addr));
    }
  } catch (const std::exception& e) {
    logLine(std::string("the active set's boards cannot be read: ") + e.what());
  }
}

bool BoardAddresses::Contains(std::uint32_t address) {
  // Looked at before the read: a change landing during it is read again next time.
  auto now = Look();
  if (!stamp_ || !(*stamp_ == now)) {
    stamp_ = now;
    Load();
  }
  return addresses_.count(address) != 0;
}

namespace {

// What the process's components share; lives on the loop.
struct FileXferState final : TftpEvents {
  int live = 0;
  ArmedUploads armed;
  std::unique_ptr<NotificationList<IFileXferNotify>> sinks;
  std::unique_ptr<TftpServer> tftp;
  std::unique_ptr<BoardAddresses> boards;

  static FileXferState& Get() {
    static auto* state = new FileXferState;
    if (!state->sinks)
      state->sinks = std::make_unique<NotificationList<IFileXferNotify>>(
          ServerLoop::current().settings().outstandingCallLimit, "transfer subscriber");
    return *state;
  }

  void Started(std::uint32_t client, std::uint16_t transfer, const std::string& path, std::uint32_t size,
               bool write) override {
    sinks->fanOut([&](IFileXferNotify::Client& sink) {
      auto r = sink.transferStartedRequest();
      r.setClient(htonl(client));
      r.setTransfer(transfer);
      r.setPath(path);
      r.setSize(size);
      r.setWrite(write);
      return r.send();
    });
  }
  void Progress(std::uint32_t client, std::uint16_t transfer, std::uint32_t blocks, std::uint32_t bytes) override {
    sinks->fanOut([&](IFileXferNotify::Client& sink) {
      auto r = sink.transferProgressRequest();
      r.setClient(htonl(client));
      r.setTransfer(transfer);
      r.setBlocks(blocks);
      r.setBytes(bytes);
      return r.send();
    });
  }
  void Status(std::uint32_t client, std::uint16_t transfer, std::uint16_t status, std::uint32_t timeouts,
              const std::string& text) override {
    sinks->fanOut([&](IFileXferNotify::Client& sink) {
      auto r = sink.transferStatusRequest();
      r.setClient(htonl(client));
      r.setTransfer(transfer);
      r.setStatus(status);
      r.setTimeouts(timeouts);
      r.setText(text);
      return r.send();
    });
  }
};

}  // namespace

HRESULT FileXferComponent::Initialize() {
  auto& s = FileXferState::Get();
  if (s.live == 0) {
    platform::registry::SettingsStore store;
    TftpServer::Options options;
    options.port = static_cast<std::uint16_t>(
        store.number(platform::registry::Hive::LocalMachine, kFileXferKey, "Port").value_or(69));
    TftpRules rules;
    rules.root = platform::registry::installationRoot();
    rules.readFolder = "active";
    rules.writeFolder = "logdata";
    s.boards = std::make_unique<BoardAddresses>(platform::registry::installationRoot());
    rules.mayRead = [&s](std::uint32_t client) { return s.boards->Contains(client); };
    rules.mayWrite = [&s](std::uint32_t client, const std::string& name) { return s.armed.MayWrite(client, name); };
    try {
      s.tftp = std::make_unique<TftpServer>(ServerLoop::current().io(), options, std::move(rules), s,
                                            [](const std::string& text) { logLine("tftp: " + text); });
    } catch (const std::exception& e) {
      throw suite::common::FailureText(std::string("Could not start the TFTP server: ") + e.what());
    }
    logLine("tftp: serving " + platform::registry::installationRoot().string() + " on port " +
            std::to_string(s.tftp->port()));
  }
  ++s.live;
  counted_ = true;
  return S_OK;
}

FileXferComponent::~FileXferComponent() {
  if (!counted_)
    return;
  auto& s = FileXferState::Get();
  s.sinks->MarkOwnerDead(this);
  if (--s.live == 0) {
    s.tftp.reset();
    s.boards.reset();
  }
}

void FileXferComponent::onDisconnect() {
  FileXferState::Get().sinks->MarkOwnerDead(this);
}

kj::Promise<void> FileXferComponent::advise(AdviseContext context) {
  auto params = context.getParams();
  if (!params.hasNotifyIface()) {
    suite::common::Answer(context.getResults(), [] { suite::common::Check(false, "notifyiface"); });
    return kj::READY_NOW;
  }
  auto self = thisCap();
  return suite::common::QuerySink<IFileXferNotify>(params.getNotifyIface())
      .then([this, self, context](kj::Maybe<IFileXferNotify::Client> sink) mutable {
        auto results = context.getResults();
        KJ_IF_MAYBE (s, sink) {
          results.setCookie(static_cast<std::int32_t>(FileXferState::Get().sinks->add(kj::mv(*s), this)));
          setStatus(results.initStatus(), S_OK);
        } else {
          suite::common::Answer(results, [] { throw suite::common::FailureText(suite::common::SinkQueryFailure()); });
        }
      });
}

kj::Promise<void> FileXferComponent::unadvise(UnadviseContext context) {
  FileXferState::Get().sinks->MarkDead(static_cast<std::uint32_t>(context.getParams().getCookie()), this);
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> FileXferComponent::armUpload(ArmUploadContext context) {
  suite::common::Answer(context.getResults(), [&] {
    auto params = context.getParams();
    std::istringstream in(params.getNames().cStr());
    std::vector<std::string> names;
    for (std::string name; in >> name;) {
      suite::common::Check(platform::sys::isPlainName(name), "names", "An upload's name must be a plain file name");
      names.push_back(name);
    }
    suite::common::Check(!names.empty(), "names", "An upload needs a name");
    const auto board = ntohl(params.getBoard());
    FileXferState::Get().armed.Arm(board, names, std::chrono::seconds(params.getSeconds()));
    logLine("tftp: upload armed for " + std::to_string(board >> 24) + "." + std::to_string((board >> 16) & 0xFF) + "." +
            std::to_string((board >> 8) & 0xFF) + "." + std::to_string(board & 0xFF) + " for " +
            std::to_string(params.getSeconds()) + " s: " + params.getNames().cStr());
  });
  return kj::READY_NOW;
}

kj::Promise<void> FileXferComponent::disarm(DisarmContext context) {
  FileXferState::Get().armed.Disarm(ntohl(context.getParams().getBoard()));
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

}  // namespace suite::filexfer
