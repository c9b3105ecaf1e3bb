#include "suite/servers/SetupServer/SetupClasses.h"

#include <strings.h>

#include <iostream>

#include "cli/program.h"
#include "platform/com/RegisteredMessage.h"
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
  t.push_back(common::ConsoleFactory("{E5D1DC80-D420-11D3-BE6D-00105A16F164}", "TKSConsoleComponent:SetupServer",
                                     "TKSConsoleComponent.SetupServer.1", "TKSConsoleComponent.SetupServer"));
  t.push_back(
      Factory<CompositeFileComponent>(reg("{8B4CFA72-793A-11D0-98C6-0060974F96EB}", "Corvane Configuration Server",
                                          "Corvane.Configuration.Server.1", "Corvane.Configuration.Server"),
                                      [](common::CUnknown* o) { return kj::heap<CompositeFileComponent>(o); }));
  t.push_back(Table<InputSetComponent>(
      reg("{4DA9C851-81F5-11D0-98CC-0060974F96EB}", "Corvane Input Set", "Corvane.Input.Set.1", "Corvane.Input.Set")));
  t.push_back(Table<OutputSetComponent>(reg("{4DA9C853-81F5-11D0-98CC-0060974F96EB}", "Corvane Output Set",
                                            "Corvane.Output.Set.1", "Corvane.Output.Set")));
  t.push_back(Table<LevelSetComponent>(
      reg("{4DA9C855-81F5-11D0-98CC-0060974F96EB}", "Corvane Level Set", "Corvane.Level.Set.1", "Corvane.Level.Set")));
  t.push_back(Table<KPDDevicesTable>(reg("{006D72F1-845A-11D0-98CD-0060974F96EB}", "Corvane KPD Devices Table",
                                         "Corvane.KPD.Devices.Table.1", "Corvane.KPD.Devices.Table")));
  t.push_back(Table<SwitcherDescriptionTable>(
      reg("{006D72F3-845A-11D0-98CD-0060974F96EB}", "Corvane Switcher Description Table",
          "Corvane.Switcher.Description.Table.1", "Corvane.Switcher.Description.Table")));
  t.push_back(Table<SwitcherOutputTable>(reg("{006D72F5-845A-11D0-98CD-0060974F96EB}", "Corvane Switcher Output Table",
                                             "Corvane.Switcher.Output.Table.1", "Corvane.Switcher.Output.Table")));
  t.push_back(Table<SwitcherInputTable>(reg("{006D72F7-845A-11D0-98CD-0060974F96EB}", "Corvane Switcher Input Table",
                                            "Corvane.Switcher.Input.Table.1", "Corvane.Switcher.Input.Table")));
  t.push_back(Factory<RegistryComponent>(
      reg("{006D72F9-845A-11D0-98CD-0060974F96EB}", "Corvane Registry", "Corvane.Registry.1", "Corvane.Registry"),
      [](common::CUnknown* o) { return kj::heap<RegistryComponent>(o); }));
  t.push_back(Table<MachineControlTable>(reg("{152EEDB1-AA01-11D0-98E5-0060974F96EB}", "Corvane Machine Control Table",
                                             "Corvane.Machine.Control.Table.1", "Corvane.Machine.Control.Table")));
  t.push_back(
      Table<NetworkDescriptionTable>(reg("{152EEDB3-AA01-11D0-98E5-0060974F96EB}", "Corvane Network Description Table",
                                         "Corvane.Network.Description.Table.1", "Corvane.Network.Description.Table")));
  t.push_back(Table<TallyDependentTable>(reg("{046F6EE0-05E0-11D4-B194-00500476870B}", "Corvane Tally Dependent Table",
                                             "Corvane.Tally.Dependent.Table.1", "Corvane.Tally.Dependent.Table")));
  // The version-independent ProgID is registered as the class has always had it.
  t.push_back(Table<TallyRelayTable>(reg("{DB8EDAC0-5C84-46FC-A216-51D1A637FA32}", "Corvane Tally Relay Table",
                                         "Corvane.Tally.Relay.Table.1", "Corvane.Tally.Realy.Table")));
  t.push_back(Factory<ActiveIniComponent>(reg("{0DF8DE50-D6AA-11D0-98EC-0060974F96EB}", "Corvane Active Ini Table",
                                              "Corvane.Active.Ini.Table.1", "Corvane.Active.Ini.Table"),
                                          [](common::CUnknown* o) { return kj::heap<ActiveIniComponent>(o); }));
  t.push_back(Table<PathFindingTable>(reg("{0DF8DE52-D6AA-11D0-98EC-0060974F96EB}", "Corvane Path Finding Table",
                                          "Corvane.Path.Finding.Table.1", "Corvane.Path.Finding.Table")));
  t.push_back(
      Factory<SetConfigFileComponent>(reg("{C312D7F1-2BC1-11D1-BF20-0060083188E7}", "Corvane Set Config Component",
                                          "Corvane.Set.Config.Component.1", "Corvane.Set.Config.Component"),
                                      [] { return kj::heap<SetConfigFileComponent>(); }));
  t.push_back(Table<VantorPanelDefaultComponent>(
      reg("{C312D7F9-2BC1-11D1-BF20-0060083188E7}", "Corvane Vantor Control Panel Default Component",
          "Corvane.Vantor.Control.Panel.Default.Component.1", "Corvane.Vantor.Control.Panel.Default.Component")));
  t.push_back(Table<VantorLevelSetComponent>(
      reg("{C312D7FA-2BC1-11D1-BF20-0060083188E7}", "Corvane Vantor Level Set Component",
          "Corvane.Vantor.Level.Set.Component.1", "Corvane.Vantor.Level.Set.Component")));
  t.push_back(Table<VantorSystemTableComponent>(
      reg("{C312D7FB-2BC1-11D1-BF20-0060083188E7}", "Corvane Vantor System Table Component",
          "Corvane.Vantor.System.Table.Component.1", "Corvane.Vantor.System.Table.Component")));
  t.push_back(Table<VantorInputSetComponent>(
      reg("{C312D7FC-2BC1-11D1-BF20-0060083188E7}", "Corvane Vantor Input Set Component",
          "Corvane.Vantor.Input.Set.Component.1", "Corvane.Vantor.Input.Set.Component")));
  t.push_back(Table<VantorControlDescriptionComponent>(
      reg("{C312D7FE-2BC1-11D1-BF20-0060083188E7}", "Corvane Vantor Control Description Component",
          "Corvane.Vantor.Control.Description.Component.1", "Corvane.Vantor.Control.Description.Component")));
  t.push_back(Table<VantorDelegationComponent>(
      reg("{C312D800-2BC1-11D1-BF20-0060083188E7}", "Corvane Vantor System Delegation Component",
          "Corvane.Vantor.System.Delegation.Component.1", "Corvane.Vantor.System.Delegation.Component")));
  t.push_back(
      Table<SerialProtocolComponent>(reg("{C312D802-2BC1-11D1-BF20-0060083188E7}", "Corvane Serial Protocol Component",
                                         "Corvane.Serial.Protocol.Component.1", "Corvane.Serial.Protocol.Component")));
  t.push_back(Table<PasswordComponent>(reg("{C312D80A-2BC1-11D1-BF20-0060083188E7}", "Corvane Password Component",
                                           "Corvane.Password.Component.1", "Corvane.Password.Component")));
  t.push_back(Factory<SetConfigNotifyComponent>(
      reg("{C312D7F4-2BC1-11D1-BF20-0060083188E7}", "Corvane Set Config Notify Component",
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
