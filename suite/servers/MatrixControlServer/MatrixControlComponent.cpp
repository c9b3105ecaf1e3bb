#include "suite/servers/MatrixControlServer/MatrixControlComponent.h"

#include <optional>
#include <vector>

#include "formats/lanAddress.h"
#include "platform/com/common/Log.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/messages/LockProtectRequest.h"
#include "suite/lib/CorvaneSocket/messages/LogicalSwitch.h"
#include "suite/lib/CorvaneSocket/messages/PhysicalSwitch.h"

namespace suite::matrixcontrol {

using platform::com::HRESULT;
using platform::com::S_OK;
using Words = std::vector<std::uint16_t>;

namespace {

constexpr const char* kSettingsKey = "Software\\Tarnwood\\Corvane\\MatrixControlServer";

// What the components of one process share; lives on the loop.
struct Shared {
  std::unique_ptr<suite::socket::CorvaneSocket> socket;
  std::uint16_t port = 0;
  int liveComponents = 0;
  std::int16_t property = 0;
};

Shared& shared() {
  static Shared s;
  return s;
}

template <typename List>
Words words(List list) {
  Words out;
  out.reserve(list.size());
  for (auto w : list) out.push_back(w);
  return out;
}

void sendToBoards(const suite::socket::LanMessage& message) {
  auto& s = shared();
  if (!s.socket)
    throw suite::common::FailureText("The router control server has no socket.");
  s.socket->SendToGroup(formats::kGroupRequests, s.port, message.GetBytes());
}

// Runs `body`, answering its failure (a refused message or a failed check) with its text.
template <typename Context, typename Body>
kj::Promise<void> request(Context& context, Body&& body) {
  suite::common::Answer(context.getResults(), [&] {
    try {
      body();
    } catch (const suite::socket::SocketException& e) {
      throw suite::common::FailureText(e.what());
    }
  });
  return kj::READY_NOW;
}

void requireEntries(std::size_t n, std::initializer_list<std::size_t> others) {
  suite::common::Check(n > 0, "count > 0", "A request needs at least one entry.");
  for (auto size : others)
    suite::common::Check(size == n, "lists of equal length", "The request's lists differ in length.");
}

}  // namespace

RequestSettings RequestSettings::Read() {
  RequestSettings settings;
  try {
    platform::registry::SettingsStore store({}, platform::registry::SettingsStore::Mode::ReadOnly);
    using platform::registry::Hive;
    if (auto panel = store.number(Hive::LocalMachine, kSettingsKey, "Panel"))
      settings.panel = static_cast<std::uint16_t>(*panel);
    if (auto level = store.number(Hive::LocalMachine, kSettingsKey, "Password Level"))
      settings.passwordLevel = static_cast<std::uint16_t>(*level);
  } catch (const std::exception& e) {
    platform::com::logLine(std::string("router control settings unreadable, defaults used: ") + e.what());
  }
  return settings;
}

HRESULT MatrixControlComponent::Initialize() {
  auto& s = shared();
  if (s.liveComponents == 0) {
    try {
      // A socket of its own port: it only sends, and leaves the communication port's
      // datagrams to the status servers.
      auto socket = std::make_unique<suite::socket::CorvaneSocket>(true, 0);
      s.port = socket->GetCommunicationPort();
      s.socket = std::move(socket);
    } catch (const std::exception& e) {
      throw suite::common::FailureText(e.what());
    }
  }
  ++s.liveComponents;
  counted_ = true;
  return S_OK;
}

MatrixControlComponent::~MatrixControlComponent() {
  if (counted_ && --shared().liveComponents == 0)
    shared().socket.reset();
}

kj::Promise<void> MatrixControlComponent::getProperty(GetPropertyContext context) {
  auto results = context.getResults();
  results.setValue(shared().property);
  platform::com::setStatus(results.initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> MatrixControlComponent::putProperty(PutPropertyContext context) {
  shared().property = context.getParams().getValue();
  platform::com::setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> MatrixControlComponent::switchList(SwitchListContext context) {
  return request(context, [&] {
    auto p = context.getParams();
    const Words levels = words(p.getLevels()), inputs = words(p.getInputs()), outputs = words(p.getOutputs()),
                modes = words(p.getModes());
    if (!modes.empty())
      requireEntries(levels.size(), {inputs.size(), outputs.size(), modes.size()});
    else
      requireEntries(levels.size(), {inputs.size(), outputs.size()});
    const auto settings = RequestSettings::Read();
    std::optional<std::span<const std::uint16_t>> withModes;
    if (!modes.empty())
      withModes = std::span<const std::uint16_t>(modes);
    // A soft panel names the panel of the set it stands for; any other client takes the
    // server's setting.
    const std::uint16_t panel = p.getPanel() >= 0 ? static_cast<std::uint16_t>(p.getPanel()) : settings.panel;
    sendToBoards(suite::socket::LogicalSwitch(panel, settings.passwordLevel, levels, inputs, outputs, withModes));
  });
}

kj::Promise<void> MatrixControlComponent::physicalSwitch(PhysicalSwitchContext context) {
  return request(context, [&] {
    auto p = context.getParams();
    const Words levels = words(p.getLevels()), inputs = words(p.getInputs()), outputs = words(p.getOutputs());
    requireEntries(levels.size(), {inputs.size(), outputs.size()});
    const auto settings = RequestSettings::Read();
    sendToBoards(suite::socket::PhysicalSwitch(settings.panel, settings.passwordLevel, levels, inputs, outputs));
  });
}

kj::Promise<void> MatrixControlComponent::securityRequests(SecurityRequestsContext context) {
  return request(context, [&] {
    auto p = context.getParams();
    const Words codes = words(p.getCodes()), levels = words(p.getLevels()), outputs = words(p.getOutputs());
    requireEntries(codes.size(), {levels.size(), outputs.size()});
    const auto settings = RequestSettings::Read();
    const Words panels(codes.size(), settings.panel), passwords(codes.size(), settings.passwordLevel);
    sendToBoards(suite::socket::LockProtectRequest(codes, levels, outputs, panels, passwords));
  });
}

kj::Promise<void> MatrixControlComponent::restoreList(RestoreListContext context) {
  return request(context, [&] {
    auto p = context.getParams();
    const Words levels = words(p.getLevels()), inputs = words(p.getInputs()), outputs = words(p.getOutputs()),
                codes = words(p.getCodes()), panels = words(p.getPanels());
    requireEntries(levels.size(), {inputs.size(), outputs.size(), codes.size(), panels.size()});
    for (auto code : codes)
      suite::common::Check(code == 0 || code == 1 || code == 3, "code == 0 || code == 1 || code == 3",
                           "A restore entry's security code is 0, 1 or 3.");
    const auto settings = RequestSettings::Read();
    // Both messages are built before either is sent: a refused one sends nothing.
    const suite::socket::LogicalSwitch2 takes(panels, settings.passwordLevel, levels, inputs, outputs);
    Words secCodes, secLevels, secOutputs, secPanels;
    for (std::size_t i = 0; i < codes.size(); ++i) {
      if (codes[i] == 0)
        continue;
      secCodes.push_back(codes[i]);
      secLevels.push_back(levels[i]);
      secOutputs.push_back(outputs[i]);
      secPanels.push_back(panels[i]);
    }
    const Words passwords(secCodes.size(), settings.passwordLevel);
    std::optional<suite::socket::LockProtectRequest> security;
    if (!secCodes.empty())
      security.emplace(secCodes, secLevels, secOutputs, secPanels, passwords);
    sendToBoards(takes);
    if (security)
      sendToBoards(*security);
  });
}

}  // namespace suite::matrixcontrol
