#include "suite/servers/CommandDeckServer/server/CommandDeckComponent.h"

#include <fstream>
#include <sstream>

#include "platform/registry/SettingsStore.h"
#include "platform/sys/NameLookup.h"
#include "suite/lib/common/Notification.h"
#include "suite/servers/CommandDeckServer/activation/SetActivation.h"
#include "suite/servers/CommandDeckServer/server/CommandDeckServer.h"

namespace suite::commanddeck {

namespace fs = std::filesystem;
using namespace platform::com;
using suite::common::Answer;
using suite::common::Check;
using suite::common::FailureText;
using suite::schema::IBootpNotify;
using suite::schema::ICommandDeckNotify;

namespace {

constexpr const char* kChanging = "The configuration is changing.";
constexpr const char* kActsetMissing = "stat(actsetPathStr,&statbuf) == 0";

// Answers a name call: size = the ACTSET text's length + 1, name = its set name.
template <typename Results>
void SetName(Results results, const std::string& text) {
  results.setSize(static_cast<std::uint16_t>(std::min<std::size_t>(text.size() + 1, 0xFFFF)));
  results.setName(SetNameOf(text));
}

// Replies E_FAIL with `text` through the component convention.
template <typename Results>
void Fail(Results results, const std::string& text) {
  Answer(results, [&] { throw FailureText(text); });
}

}  // namespace

bool IsSetName(const std::string& name) {
  if (name.empty() || name.size() > 8 || !platform::sys::isPlainName(name))
    return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '$')
      return false;
  return true;
}

std::optional<std::string> ReadActset(const fs::path& folder) {
  auto path = platform::sys::findIgnoringCase(folder, "ACTSET");
  if (!path)
    return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string SetNameOf(std::string text) {
  auto dot = text.rfind('.');
  auto separator = text.find_last_of("/\\");
  if (dot == std::string::npos && separator == std::string::npos) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
  if (dot != std::string::npos)
    text.resize(dot);
  separator = text.find_last_of("/\\");
  return separator == std::string::npos ? text : text.substr(separator + 1);
}

HRESULT CommandDeckComponent::Initialize() {
  instance_ = CommandDeckServer::Get().Attach();
  attached_ = true;
  return S_OK;
}

CommandDeckComponent::~CommandDeckComponent() {
  if (attached_)
    CommandDeckServer::Get().Detach(this);
}

void CommandDeckComponent::onDisconnect() {
  CommandDeckServer::Get().Disconnected(this);
}

kj::Promise<void> CommandDeckComponent::getConfigFiles(GetConfigFilesContext context) {
  Answer(context.getResults(), [&] {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ActivationPaths::OfInstallation().compiledSets, ec)) {
      if (entry.is_directory(ec))
        continue;
      auto file = entry.path().filename().string();
      auto dot = file.find('.');
      if (dot == std::string::npos || !platform::sys::equalsIgnoringCase(entry.path().extension().string(), ".cfg"))
        continue;
      auto name = file.substr(0, dot);
      if (IsSetName(name))
        names.push_back(name);
    }
    auto results = context.getResults();
    results.setCount(static_cast<std::uint16_t>(names.size()));
    if (names.empty()) {
      results.setSize(0);
      return;
    }
    std::string block;
    auto offsets = results.initOffsets(static_cast<unsigned>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
      offsets.set(static_cast<unsigned>(i), static_cast<std::uint16_t>(block.size()));
      block += names[i];
      block += '\0';
    }
    block += '\0';
    results.setSize(static_cast<std::uint16_t>(block.size()));
    results.setNames(kj::arrayPtr(reinterpret_cast<const kj::byte*>(block.data()), block.size()));
  });
  return kj::READY_NOW;
}

template <typename Context>
kj::Promise<void> CommandDeckComponent::StartChange(Context context, int kind, std::string setName,
                                                    std::optional<std::uint16_t> reboot) {
  auto& server = CommandDeckServer::Get();
  auto self = thisCap();
  return suite::common::QuerySink<ICommandDeckNotify>(context.getParams().getNotifyIface())
      .then([this, self, context, kind, setName, reboot](kj::Maybe<ICommandDeckNotify::Client> sink) mutable {
        auto& server = CommandDeckServer::Get();
        KJ_IF_MAYBE (s, sink) {
          server.requesters().MarkAllDead();
          server.requesters().add(kj::mv(*s), this);
          server.Start(kind == 0 ? CommandDeckServer::Kind::Selection : CommandDeckServer::Kind::Restoration, setName,
                       this, reboot);
          setStatus(context.getResults().initStatus(), S_OK);
        } else {
          server.Unmark();
          Fail(context.getResults(), suite::common::SinkQueryFailure());
        }
      });
  (void)server;
}

template <typename Context>
bool CommandDeckComponent::TakeSelection(Context& context, std::string& name) {
  auto& server = CommandDeckServer::Get();
  if (!server.TryMark()) {
    Fail(context.getResults(), kInProgress);
    return false;
  }
  auto params = context.getParams();
  name = params.hasSetName() ? std::string(params.getSetName().cStr()) : std::string();
  try {
    Check(params.getNameSize() != 0, "namesize");
    // The name becomes a path: only a plain set name is taken.
    Check(params.hasSetName() && IsSetName(name), "setname");
    Check(params.hasNotifyIface(), "notifyiface");
  } catch (const FailureText& e) {
    server.Unmark();
    Fail(context.getResults(), e.what());
    return false;
  }
  return true;
}

kj::Promise<void> CommandDeckComponent::selectSet(SelectSetContext context) {
  std::string name;
  if (!TakeSelection(context, name))
    return kj::READY_NOW;
  return StartChange(context, 0, name);
}

kj::Promise<void> CommandDeckComponent::selectAndReboot(SelectAndRebootContext context) {
  std::string name;
  if (!TakeSelection(context, name))
    return kj::READY_NOW;
  // A code outside 16 bits asks for no command of the table: the set decides.
  const std::int32_t code = context.getParams().getRebootCode();
  const auto requested = (code < 0 || code > 0xFFFF) ? std::uint16_t{0} : static_cast<std::uint16_t>(code);
  return StartChange(context, 0, name, requested);
}

kj::Promise<void> CommandDeckComponent::restoreBackup(RestoreBackupContext context) {
  auto& server = CommandDeckServer::Get();
  if (!server.TryMark()) {
    Fail(context.getResults(), kInProgress);
    return kj::READY_NOW;
  }
  if (!context.getParams().hasNotifyIface()) {
    server.Unmark();
    Answer(context.getResults(), [] { Check(false, "notifyiface"); });
    return kj::READY_NOW;
  }
  return StartChange(context, 1, {});
}

kj::Promise<void> CommandDeckComponent::backupExists(BackupExistsContext context) {
  platform::registry::SettingsStore store;
  auto paths = ActivationPaths::OfInstallation();
  SetActivation activation(SetActivation::Environment{
      store, CommandDeckServer::Get().settings(), paths, CommandDeckServer::Get().boards(), {}, {}});
  auto results = context.getResults();
  results.setExists(activation.BackupExists() ? 1 : 0);
  setStatus(results.initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> CommandDeckComponent::sendCommand(SendCommandContext context) {
  Answer(context.getResults(), [&] {
    auto& server = CommandDeckServer::Get();
    if (server.IsBusy())
      throw FailureText(kInProgress);
    auto params = context.getParams();
    const std::int32_t command = params.getCommand();
    const std::uint16_t count = params.getCount();
    std::vector<std::uint16_t> boards;
    if (params.hasBoardNumbers())
      for (auto b : params.getBoardNumbers()) boards.push_back(b);
    // A count the list does not hold: the list is missing for the boards named.
    if (count > 0 && boards.size() < count)
      Check(false, "boardnums");
    boards.resize(std::min<std::size_t>(boards.size(), count));
    // A code outside 16 bits is no command of the table.
    const auto code = (command < 0 || command > 0xFFFF) ? std::uint16_t{0} : static_cast<std::uint16_t>(command);
    auto datagram = server.boards().CommandDatagram(code, boards);
    server.socket().Broadcast(server.settings().rebootPort, datagram);
  });
  return kj::READY_NOW;
}

kj::Promise<void> CommandDeckComponent::setClientTimeout(SetClientTimeoutContext context) {
  Answer(context.getResults(), [&] {
    auto seconds = context.getParams().getSeconds();
    CommandDeckServer::Get().setClientTimeout(seconds);
    try {
      platform::registry::SettingsStore store;
      store.setNumber(platform::registry::Hive::LocalMachine, kProductKey, kClientTimeoutValue, seconds);
    } catch (const std::exception&) {
      Check(false, "hKey", "Could not open the corvane registry");
    }
  });
  return kj::READY_NOW;
}

kj::Promise<void> CommandDeckComponent::isSetChanging(IsSetChangingContext context) {
  auto results = context.getResults();
  results.setChanging(CommandDeckServer::Get().IsBusy() ? 1 : 0);
  setStatus(results.initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> CommandDeckComponent::startNotify(StartNotifyContext context) {
  auto params = context.getParams();
  try {
    Check(params.hasNotifyIface(), "notifyiface");
    Check(params.hasDescription(), "description");
    Check(params.getDescriptionSize() != 0, "descsize");
  } catch (const FailureText& e) {
    Fail(context.getResults(), e.what());
    return kj::READY_NOW;
  }
  std::string description = params.getDescription().cStr();
  auto self = thisCap();
  return suite::common::QuerySink<ICommandDeckNotify>(params.getNotifyIface())
      .then([this, self, context, description](kj::Maybe<ICommandDeckNotify::Client> sink) mutable {
        KJ_IF_MAYBE (s, sink) {
          auto cookie = CommandDeckServer::Get().clients().add(kj::mv(*s), this, {description, false});
          context.getResults().setCookie(static_cast<std::int32_t>(cookie));
          setStatus(context.getResults().initStatus(), S_OK);
        } else {
          Fail(context.getResults(), suite::common::SinkQueryFailure());
        }
      });
}

kj::Promise<void> CommandDeckComponent::stopNotify(StopNotifyContext context) {
  auto& server = CommandDeckServer::Get();
  server.clients().MarkDead(static_cast<std::uint32_t>(context.getParams().getCookie()), this);
  server.CountReadiness();
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> CommandDeckComponent::readyForConfigChange(ReadyForConfigChangeContext context) {
  Answer(context.getResults(), [&] {
    auto& server = CommandDeckServer::Get();
    Check(server.IsBusy(), "IsBusy()", "There is no configuration change in progress.");
    const auto cookie = static_cast<std::uint32_t>(context.getParams().getCookie());
    bool foreign = false;
    server.clients().forEachLive([&](auto& entry) {
      if (entry.cookie == cookie && entry.owner != this)
        foreign = true;
    });
    Check(!foreign, "ccn.InstanceID() == instanceID", "A client attempted to access another client's notification.");
    server.clients().forEachLive([&](auto& entry) {
      if (entry.cookie == cookie)
        entry.fields.ready = true;
    });
    server.CountReadiness();
  });
  return kj::READY_NOW;
}

kj::Promise<void> CommandDeckComponent::activeSetName(ActiveSetNameContext context) {
  Answer(context.getResults(), [&] {
    Check(!CommandDeckServer::Get().IsBusy(), "!IsBusy()", kChanging);
    auto text = ReadActset(ActivationPaths::OfInstallation().active);
    Check(text.has_value(), kActsetMissing, "Could not get the name of the active set.");
    SetName(context.getResults(), *text);
  });
  return kj::READY_NOW;
}

kj::Promise<void> CommandDeckComponent::backupSetName(BackupSetNameContext context) {
  Answer(context.getResults(), [&] {
    Check(!CommandDeckServer::Get().IsBusy(), "!IsBusy()", kChanging);
    auto text = ReadActset(ActivationPaths::OfInstallation().backup());
    Check(text.has_value(), kActsetMissing);
    SetName(context.getResults(), *text);
  });
  return kj::READY_NOW;
}

kj::Promise<void> CommandDeckComponent::activeSetExists(ActiveSetExistsContext context) {
  Answer(context.getResults(), [&] {
    Check(!CommandDeckServer::Get().IsBusy(), "!IsBusy()", kChanging);
    auto found = platform::sys::findIgnoringCase(ActivationPaths::OfInstallation().active, "ACTSET");
    context.getResults().setExists(found ? 1 : 0);
  });
  return kj::READY_NOW;
}

kj::Promise<void> CommandDeckComponent::startBootpNotify(StartBootpNotifyContext context) {
  if (!context.getParams().hasNotifyIface()) {
    Answer(context.getResults(), [] { Check(false, "bpn", "Could not create a Bootp notification"); });
    return kj::READY_NOW;
  }
  auto self = thisCap();
  return suite::common::QuerySink<IBootpNotify>(context.getParams().getNotifyIface())
      .then([this, self, context](kj::Maybe<IBootpNotify::Client> sink) mutable {
        KJ_IF_MAYBE (s, sink) {
          auto cookie = CommandDeckServer::Get().bootpClients().add(kj::mv(*s), this);
          context.getResults().setCookie(static_cast<std::int32_t>(cookie));
          setStatus(context.getResults().initStatus(), S_OK);
        } else {
          Answer(context.getResults(), [] { Check(false, "bpn", "Could not create a Bootp notification"); });
        }
      });
}

kj::Promise<void> CommandDeckComponent::stopBootpNotify(StopBootpNotifyContext context) {
  CommandDeckServer::Get().bootpClients().MarkDead(static_cast<std::uint32_t>(context.getParams().getCookie()), this);
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

}  // namespace suite::commanddeck
