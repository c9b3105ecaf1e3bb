#include "suite/servers/FileXferServer/FileXferComponent.h"

#include <arpa/inet.h>

#include <sstream>

#include "platform/com/Log.h"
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

namespace {

// What the process's components share; lives on the loop.
struct FileXferState final : TftpEvents {
  int live = 0;
  ArmedUploads armed;
  std::unique_ptr<NotificationList<IFileXferNotify>> sinks;
  std::unique_ptr<TftpServer> tftp;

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

// Whether the address (host byte order) is that of a board of the active set.
bool IsActiveBoard(std::uint32_t client) {
  try {
    platform::registry::SettingsStore store;
    suite::commanddeck::BoardTable boards;
    boards.Load(store);
    for (const auto& b : boards.Entries()) {
      in_addr a{};
      if (::inet_pton(AF_INET, b.address.c_str(), &a) == 1 && ntohl(a.s_addr) == client)
        return true;
    }
  } catch (const std::exception& e) {
    logLine(std::string("the active set's boards cannot be read: ") + e.what());
  }
  return false;
}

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
    rules.mayRead = IsActiveBoard;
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
  if (--s.live == 0)
    s.tftp.reset();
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
