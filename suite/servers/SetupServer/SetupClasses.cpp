#include "suite/servers/SetupServer/SetupClasses.h"

#include <strings.h>

#include <iostream>

#include "cli/program.h"
#include "platform/com/activation/RegisteredMessage.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/SetupServer/ActiveIniComponent.h"
#include "suite/servers/SetupServer/CompositeFileComponent.h"
#include "suite/servers/SetupServer/RegistryComponent.h"
#include "suite/servers/SetupServer/SetConfigFileComponent.h"
#include "suite/servers/SetupServer/SetConfigNotifyComponent.h"
#include "suite/servers/SetupServer/tables/KPDDevicesTable.h"
#include "suite/servers/SetupServer/tables/MasterControlTables.h"
#include "suite/servers/SetupServer/tables/PanelSets.h"
#include "suite/servers/SetupServer/tables/RouterSystemTables.h"
#include "suite/servers/SetupServer/tables/SwitcherDescriptionTable.h"
#include "suite/servers/SetupServer/tables/SwitcherIoTables.h"

namespace suite::setup {

using common::Factory;
using common::FactoryData;
using platform::com::ClassRegistration;

namespace {

ClassRegistration reg(const char* clsid, const char* name, const char* progId, const char* independent) {
  return {clsid, name, progId, independent, {}, false};
}

// A table class of this server, made alone or inside a set-file component.
template <typename C>
FactoryData Table(ClassRegistration r) {
  return Factory<C>(std::move(r), [](common::CUnknown* o) { return kj::heap<C>(o); });
}

std::vector<FactoryData> makeTable() {
  std::vector<FactoryData> t;
  t.push_back(common::ConsoleFactory(ids::kConfigurationConsole.capitals(), "TKSConsoleComponent:SetupServer",
                                     "TKSConsoleComponent.SetupServer.1", "TKSConsoleComponent.SetupServer"));
  t.push_back(Factory<CompositeFileComponent>(reg(ids::kConfigurationServer.capitals(), "Corvane Configuration Server",
                                                  "Corvane.Configuration.Server.1", "Corvane.Configuration.Server"),
                                              [](common::CUnknown* o) { return kj::heap<CompositeFileComponent>(o); }));
  t.push_back(Table<InputSetComponent>(
      reg(ids::kInputSet.capitals(), "Corvane Input Set", "Corvane.Input.Set.1", "Corvane.Input.Set")));
  t.push_back(Table<OutputSetComponent>(
      reg(ids::kOutputSet.capitals(), "Corvane Output Set", "Corvane.Output.Set.1", "Corvane.Output.Set")));
  t.push_back(Table<LevelSetComponent>(
      reg(ids::kLevelSet.capitals(), "Corvane Level Set", "Corvane.Level.Set.1", "Corvane.Level.Set")));
  t.push_back(Table<KPDDevicesTable>(reg(ids::kKPDDevicesTable.capitals(), "Corvane KPD Devices Table",
                                         "Corvane.KPD.Devices.Table.1", "Corvane.KPD.Devices.Table")));
  t.push_back(Table<SwitcherDescriptionTable>(
      reg(ids::kSwitcherDescriptionTable.capitals(), "Corvane Switcher Description Table",
          "Corvane.Switcher.Description.Table.1", "Corvane.Switcher.Description.Table")));
  t.push_back(Table<SwitcherOutputTable>(reg(ids::kSwitcherOutputTable.capitals(), "Corvane Switcher Output Table",
                                             "Corvane.Switcher.Output.Table.1", "Corvane.Switcher.Output.Table")));
  t.push_back(Table<SwitcherInputTable>(reg(ids::kSwitcherInputTable.capitals(), "Corvane Switcher Input Table",
                                            "Corvane.Switcher.Input.Table.1", "Corvane.Switcher.Input.Table")));
  t.push_back(Factory<RegistryComponent>(
      reg(ids::kRegistry.capitals(), "Corvane Registry", "Corvane.Registry.1", "Corvane.Registry"),
      [](common::CUnknown* o) { return kj::heap<RegistryComponent>(o); }));
  t.push_back(Table<MachineControlTable>(reg(ids::kMachineControlTable.capitals(), "Corvane Machine Control Table",
                                             "Corvane.Machine.Control.Table.1", "Corvane.Machine.Control.Table")));
  t.push_back(
      Table<NetworkDescriptionTable>(reg(ids::kNetworkDescriptionTable.capitals(), "Corvane Network Description Table",
                                         "Corvane.Network.Description.Table.1", "Corvane.Network.Description.Table")));
  t.push_back(Table<TallyDependentTable>(reg(ids::kTallyDependentTable.text(), "Corvane Tally Dependent Table",
                                             "Corvane.Tally.Dependent.Table.1", "Corvane.Tally.Dependent.Table")));
  // The version-independent ProgID is registered as the class has always had it.
  t.push_back(Table<TallyRelayTable>(reg(ids::kTallyRelayTable.text(), "Corvane Tally Relay Table",
                                         "Corvane.Tally.Relay.Table.1", "Corvane.Tally.Realy.Table")));
  t.push_back(Factory<ActiveIniComponent>(reg(ids::kActiveIniTable.capitals(), "Corvane Active Ini Table",
                                              "Corvane.Active.Ini.Table.1", "Corvane.Active.Ini.Table"),
                                          [](common::CUnknown* o) { return kj::heap<ActiveIniComponent>(o); }));
  t.push_back(Table<PathFindingTable>(reg(ids::kPathFindingTable.capitals(), "Corvane Path Finding Table",
                                          "Corvane.Path.Finding.Table.1", "Corvane.Path.Finding.Table")));
  t.push_back(Factory<SetConfigFileComponent>(reg(ids::kSetConfigComponent.capitals(), "Corvane Set Config Component",
                                                  "Corvane.Set.Config.Component.1", "Corvane.Set.Config.Component"),
                                              [] { return kj::heap<SetConfigFileComponent>(); }));
  t.push_back(Table<VantorPanelDefaultComponent>(
      reg(ids::kVantorPanelDefaultComponent.capitals(), "Corvane Vantor Control Panel Default Component",
          "Corvane.Vantor.Control.Panel.Default.Component.1", "Corvane.Vantor.Control.Panel.Default.Component")));
  t.push_back(Table<VantorLevelSetComponent>(
      reg(ids::kVantorLevelSetComponent.capitals(), "Corvane Vantor Level Set Component",
          "Corvane.Vantor.Level.Set.Component.1", "Corvane.Vantor.Level.Set.Component")));
  t.push_back(Table<VantorSystemTableComponent>(
      reg(ids::kVantorSystemTableComponent.capitals(), "Corvane Vantor System Table Component",
          "Corvane.Vantor.System.Table.Component.1", "Corvane.Vantor.System.Table.Component")));
  t.push_back(Table<VantorInputSetComponent>(
      reg(ids::kVantorInputSetComponent.capitals(), "Corvane Vantor Input Set Component",
          "Corvane.Vantor.Input.Set.Component.1", "Corvane.Vantor.Input.Set.Component")));
  t.push_back(Table<VantorControlDescriptionComponent>(
      reg(ids::kVantorControlDescriptionComponent.capitals(), "Corvane Vantor Control Description Component",
          "Corvane.Vantor.Control.Description.Component.1", "Corvane.Vantor.Control.Description.Component")));
  t.push_back(Table<VantorDelegationComponent>(
      reg(ids::kVantorDelegationComponent.capitals(), "Corvane Vantor System Delegation Component",
          "Corvane.Vantor.System.Delegation.Component.1", "Corvane.Vantor.System.Delegation.Component")));
  t.push_back(
      Table<SerialProtocolComponent>(reg(ids::kSerialProtocolComponent.capitals(), "Corvane Serial Protocol Component",
                                         "Corvane.Serial.Protocol.Component.1", "Corvane.Serial.Protocol.Component")));
  t.push_back(Table<PasswordComponent>(reg(ids::kPasswordComponent.text(), "Corvane Password Component",
                                           "Corvane.Password.Component.1", "Corvane.Password.Component")));
  t.push_back(Factory<SetConfigNotifyComponent>(
      reg(ids::kSetConfigNotifyComponent.capitals(), "Corvane Set Config Notify Component",
          "Corvane.Set.Config.Notify.1", "Corvane.Set.Config.Notify"),
      [](common::CUnknown* o) { return kj::heap<SetConfigNotifyComponent>(o); }));
  return t;
}

bool sameText(const std::string& a, const char* b) {
  return ::strcasecmp(a.c_str(), b) == 0;
}

// What the server keeps while it serves: its listening for the two messages.
struct Listening {
  platform::com::RegisteredMessage::Listening start, complete;
};

std::vector<FactoryData>& classes() {
  static std::vector<FactoryData> table = makeTable();
  return table;
}

}  // namespace

const std::vector<FactoryData>& SetupClasses() {
  return classes();
}

platform::com::ServerDescription SetupServerDescription(std::vector<FactoryData> more) {
  for (auto& entry : more) classes().push_back(std::move(entry));
  auto d = common::CFactory::Describe(kApplicationName, SetupClasses(), SetupCommandLine);
  d.onServing = []() -> std::shared_ptr<void> {
    auto l = std::make_shared<Listening>();
    l->start = platform::com::RegisteredMessage::Listen(SetConfigNotifyComponent::kStart,
                                                        SetConfigNotifyComponent::OnConfigNotifyStart);
    l->complete = platform::com::RegisteredMessage::Listen(SetConfigNotifyComponent::kComplete,
                                                           SetConfigNotifyComponent::OnConfigNotifyComplete);
    return l;
  };
  return d;
}

platform::com::ServerCommand SetupCommandLine(const std::vector<std::string>& args) {
  auto command = platform::com::standardCommandLine(args);
  if (command.exitCode)
    return command;
  bool reg = false, unreg = false, embedding = false;
  for (const auto& a : args) {
    if (a.empty() || (a[0] != '-' && a[0] != '/'))
      continue;
    const auto word = a.substr(1);
    if (sameText(word, "RegServer"))
      reg = true;
    else if (sameText(word, "UnregServer"))
      unreg = true;
    else if (sameText(word, "Embedding") || sameText(word, "Automation"))
      embedding = true;
  }
  command = {};
  command.embedding = embedding;
  if (reg && !embedding)
    command.registration.push_back(platform::com::ServerCommand::Step::Register);
  else if (unreg)
    command.registration.push_back(platform::com::ServerCommand::Step::Unregister);
  return command;
}

}  // namespace suite::setup
