#include "suite/clients/controls/deckcontrol/DeckSimulatorCtl.h"

namespace suite::controls {

DeckSimulatorCtl::DeckSimulatorCtl() : server_("Corvane.Machine.Control.Simulator", "machine-control simulator") {}

void DeckSimulatorCtl::Connect() {
  server_.get();
}

DeckSimulatorCtl::Machine DeckSimulatorCtl::GetMachine(std::int16_t machine) {
  Machine m;
  server_.call(
      "Could not get the machine.",
      [&](auto& c) {
        auto r = c.getMachineRequest();
        r.setMachineNum(machine);
        return r;
      },
      [&](auto& r) {
        m = {r.getName().cStr(),     r.getLinked(),       r.getTransport().cStr(), r.getSpeed(),
             r.getTimeCode().cStr(), r.getFailTimeCode(), r.getDropRelease()};
      });
  return m;
}

void DeckSimulatorCtl::SetFault(std::int16_t machine, const std::string& fault, bool on) {
  server_.call(
      "Could not set the machine's fault.",
      [&](auto& c) {
        auto r = c.setFaultRequest();
        r.setMachineNum(machine);
        r.setFault(fault);
        r.setOn(on);
        return r;
      },
      [](auto&) {});
}

void DeckSimulatorCtl::SetLinkageMaster(bool on) {
  server_.call(
      "Could not set the linkage master.",
      [&](auto& c) {
        auto r = c.setLinkageMasterRequest();
        r.setOn(on);
        return r;
      },
      [](auto&) {});
}

std::vector<DeckSimulatorCtl::Command> DeckSimulatorCtl::Commands() {
  std::vector<Command> commands;
  server_.call(
      "Could not get the machines' commands.", [](auto& c) { return c.getCommandsRequest(); },
      [&](auto& r) {
        for (auto c : r.getCommands()) commands.push_back({c.getMachineNum(), c.getCommand(), c.getParameter()});
      });
  return commands;
}

}  // namespace suite::controls
