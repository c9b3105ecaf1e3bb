#include "suite/servers/CommandDeckServer/server/CommandDeckServer.h"

#include "platform/com/common/Log.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/common/ConfigurationLock.h"
#include "suite/lib/common/ErrorRecord.h"
#include "suite/lib/failure/Failure.h"
#include "suite/servers/CommandDeckServer/activation/SetActivation.h"
#include "suite/servers/CommandDeckServer/server/CommandDeckComponent.h"

namespace suite::commanddeck {

using namespace platform::com;
using platform::registry::Hive;
using suite::schema::IBootpNotify;
using suite::schema::ICommandDeckNotify;

CommandDeckServer& CommandDeckServer::Get() {
  // Made on the server's loop at first use; lasts for the process.
  static auto* server = new CommandDeckServer;
  return *server;
}

CommandDeckServer::CommandDeckServer() {
  const auto limit = ServerLoop::current().settings().outstandingCallLimit;
  clients_ = std::make_unique<ClientList>(limit, "set-change client");
  requesters_ = std::make_unique<ClientList>(limit, "set-change requester");
  bootpList_ = std::make_unique<BootpList>(limit, "BOOTP client");
}

std::uint32_t CommandDeckServer::Attach() {
  const std::uint32_t instance = nextInstance_++;
  if (!setUp_) {
    try {
      SetUp();
      setUp_ = true;
    } catch (...) {
      TearDown();
      throw;
    }
  }
  ++components_;
  return instance;
}

void CommandDeckServer::SetUp() {
  platform::registry::SettingsStore store;
  starter_ = nullptr;
  settings_ = ReadInstallationSettings(store);
  try {
    socket_ = std::make_unique<suite::socket::CorvaneSocket>(true, settings_.rebootPort);
  } catch (const std::exception& e) {
    throw suite::common::FailureText(e.what());
  }
  auto timeout = store.number(Hive::LocalMachine, kProductKey, kClientTimeoutValue);
  if (!timeout) {
    clientTimeout_ = 10;
    store.setNumber(Hive::LocalMachine, kProductKey, kClientTimeoutValue, 10);
  } else {
    clientTimeout_ = static_cast<std::uint16_t>(*timeout);
  }
  boards_.Load(store);
  bootp_ = std::make_unique<BootpClient>(store, settings_, boards_, [](BootpClient::Kind kind, std::string text) {
    // From the BOOTP server's threads to the loop, in the order they came.
    ServerLoop::current().post([kind, text = std::move(text)] { Get().Relay(kind, text); });
  });
  bootp_->Start();
}

void CommandDeckServer::TearDown() {
  setUp_ = false;
  if (bootp_) {
    bootp_->Stop();
    bootp_.reset();
  }
  failureText_.clear();
  StopTimer();
  socket_.reset();
  boards_.Empty();
  starter_ = nullptr;
  clients_->MarkAllDead();
  requesters_->MarkAllDead();
  bootpList_->MarkAllDead();
}

void CommandDeckServer::Detach(CommandDeckComponent* component) {
  clients_->MarkOwnerDead(component);
  requesters_->MarkOwnerDead(component);
  bootpList_->MarkOwnerDead(component);
  if (starter_ == component)
    starter_ = nullptr;
  if (--components_ > 0) {
    CountReadiness();
    return;
  }
  // No client is left to wait for: a change still waiting goes on at once, and the state
  // goes when it has completed.
  if (inProgress_) {
    ReleaseWorker();
    return;
  }
  TearDown();
}

void CommandDeckServer::Disconnected(CommandDeckComponent* component) {
  clients_->MarkOwnerDead(component);
  bootpList_->MarkOwnerDead(component);
  CountReadiness();
}

bool CommandDeckServer::TryMark() {
  if (inProgress_)
    return false;
  inProgress_ = true;
  return true;
}

void CommandDeckServer::Start(Kind kind, std::string setName, CommandDeckComponent* starter,
                              std::optional<std::uint16_t> reboot) {
  starter_ = starter;
  reboot_ = reboot;
  released_ = false;
  {
    std::lock_guard lock(releaseMutex_);
    releaseSignal_ = false;
  }
  keepAlive_ = std::make_unique<Component>();
  worker_ = std::thread([this, kind, setName = std::move(setName)] { RunWorker(kind, setName); });
  // The announcement; the client timer runs from before the first call.
  bool any = false;
  clients_->forEachLive([&](auto&) { any = true; });
  if (!any) {
    ReleaseWorker();
    return;
  }
  timer_ = ServerLoop::current()
               .timer()
               .afterDelay(clientTimeout_ * kj::SECONDS)
               .then([] { ServerLoop::current().post([] { Get().OnClientTimeout(); }); })
               .eagerlyEvaluate(nullptr);
  clients_->fanOut([](ICommandDeckNotify::Client& sink) { return sink.configChangeStartedRequest().send(); });
}

void CommandDeckServer::StopTimer() {
  timer_.reset();
}

void CommandDeckServer::ReleaseWorker() {
  StopTimer();
  if (released_)
    return;
  released_ = true;
  std::lock_guard lock(releaseMutex_);
  releaseSignal_ = true;
  releaseChanged_.notify_all();
}

void CommandDeckServer::CountReadiness() {
  if (!inProgress_ || released_)
    return;
  bool all = true;
  clients_->forEachLive([&](auto& entry) { all = all && entry.fields.ready; });
  if (!all)
    return;
  // The requesters hear that every client is ready before the worker goes on: the change's
  // end, which the worker posts once it has done, is sent after it on every connection. (Posted
  // after the release, a change done at once ended first, and its readiness went unsaid.)
  OnAllClientsReady();
  ReleaseWorker();
}

void CommandDeckServer::OnAllClientsReady() {
  if (!inProgress_)
    return;
  requesters_->fanOut([](ICommandDeckNotify::Client& sink) { return sink.allClientsReadyRequest().send(); });
}

void CommandDeckServer::OnClientTimeout() {
  if (released_ || !inProgress_)
    return;
  std::string late;
  clients_->forEachLive([&](auto& entry) {
    if (entry.fields.ready)
      return;
    if (!late.empty())
      late += ", ";
    late += entry.fields.description;
  });
  ReleaseWorker();
  logLine("set change: the client time-out passed; not ready: " + late);
  if (late.size() > 0xFFFE)
    late.resize(0xFFFE);
  requesters_->fanOut([&](ICommandDeckNotify::Client& sink) {
    auto request = sink.clientTimedOutRequest();
    request.setLength(static_cast<std::uint16_t>(late.size() + 1));
    request.setText(late);
    return request.send();
  });
}

void CommandDeckServer::RunWorker(Kind kind, const std::string& setName) {
  {
    std::unique_lock lock(releaseMutex_);
    releaseChanged_.wait(lock, [&] { return releaseSignal_; });
  }
  std::string failure;
  try {
    auto& lock = suite::common::ConfigurationLock::Process();
    lock.Lock();
    try {
      platform::registry::SettingsStore store;
      SetActivation activation(SetActivation::Environment{store, settings_, ActivationPaths::OfInstallation(), boards_,
                                                          [this] {
                                                            if (bootp_)
                                                              bootp_->ResetAndWait();
                                                          },
                                                          [](const std::string& text) {
                                                            ServerLoop::current().post([text] {
                                                              logLine("set change: " + text);
                                                              suite::common::ReportFailure(text);
                                                            });
                                                          }});
      if (kind == Kind::Selection)
        activation.Select(setName);
      else
        activation.Restore();
    } catch (const std::exception& e) {
      failure = e.what();
    }
    lock.Unlock();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  bool failed = !failure.empty();
  ServerLoop::current().post(
      [kind, failed, failure = std::move(failure)]() mutable { Get().Complete(kind, failed, std::move(failure)); });
}

void CommandDeckServer::Complete(Kind kind, bool failed, std::string failure) {
  // The worker has posted its last message; its waits are bounded, so is this join.
  if (worker_.joinable())
    worker_.join();
  StopTimer();
  inProgress_ = false;
  released_ = false;
  logLine(std::string(kind == Kind::Selection ? "selection" : "restoration") +
          (failed ? " failed: " + failure : " completed"));
  if (failed) {
    failureText_ = failure;
    if (starter_ != nullptr)
      ServerLoop::current().tasks().add(starter_->SetErrorText(failureText_).ignoreResult());
  }
  if (kind == Kind::Selection && !failed && reboot_)
    TellBoards(*reboot_);
  reboot_.reset();
  const std::uint8_t success = failed ? 0 : 1;
  requesters_->fanOut([&](ICommandDeckNotify::Client& sink) -> kj::Promise<void> {
    if (kind == Kind::Selection) {
      auto request = sink.selectSetCompleteRequest();
      request.setSuccess(success);
      return request.send().ignoreResult();
    }
    auto request = sink.restoreSetCompleteRequest();
    request.setSuccess(success);
    return request.send().ignoreResult();
  });
  clients_->fanOut([](ICommandDeckNotify::Client& sink) { return sink.configChangeCompletedRequest().send(); });
  clients_->forEachLive([](auto& entry) { entry.fields.ready = false; });
  starter_ = nullptr;
  if (components_ == 0)
    TearDown();
  // Last: the process may end once nothing is left.
  ServerLoop::current().tasks().add(kj::evalLater([] { Get().keepAlive_.reset(); }));
}

void CommandDeckServer::TellBoards(std::uint16_t requested) {
  const auto entries = boards_.Entries();
  if (entries.empty())
    return;
  const BoardCommand command = CommandForNewSet(requested, entries);
  std::vector<std::uint16_t> all(entries.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint16_t>(i);
  try {
    socket_->Broadcast(settings_.rebootPort, boards_.CommandDatagram(static_cast<std::uint16_t>(command), all));
    logLine("selection: command " + std::to_string(static_cast<int>(command)) + " sent to the set's " +
            std::to_string(all.size()) + " boards");
  } catch (const std::exception& e) {
    logLine(std::string("selection: the command to the boards failed: ") + e.what());
    suite::common::ReportFailure(std::string("Error sending command: ") + e.what());
  }
}

void CommandDeckServer::Relay(BootpClient::Kind kind, const std::string& text) {
  if (text.empty())
    return;
  std::string copy = text.size() > 0xFFFE ? text.substr(0, 0xFFFE) : text;
  const auto length = static_cast<std::uint16_t>(copy.size() + 1);
  bootpList_->fanOut([&](IBootpNotify::Client& sink) -> kj::Promise<void> {
    switch (kind) {
      case BootpClient::Kind::Fatal: {
        auto request = sink.fatalRequest();
        request.setLength(length);
        request.setText(copy);
        return request.send().ignoreResult();
      }
      case BootpClient::Kind::NonFatal: {
        auto request = sink.nonFatalRequest();
        request.setLength(length);
        request.setText(copy);
        return request.send().ignoreResult();
      }
      case BootpClient::Kind::Info:
        break;
    }
    auto request = sink.infoRequest();
    request.setLength(length);
    request.setText(copy);
    return request.send().ignoreResult();
  });
}

}  // namespace suite::commanddeck
