#pragma once
// The router-system tables of the compiled set, one class each: machines, the boards of
// the control network, tally dependencies and relays, passwords, tie-line paths, and the
// protocol and baud rate of the boards' serial ports. Names go out as stored.

#include "Orin/crvtabs32/tables/BaudRate.h"
#include "Orin/crvtabs32/tables/MachineControlTable.h"
#include "Orin/crvtabs32/tables/NetworkDescription.h"
#include "Orin/crvtabs32/tables/Password.h"
#include "Orin/crvtabs32/tables/PathFinding.h"
#include "Orin/crvtabs32/tables/SerialProtocol.h"
#include "Orin/crvtabs32/tables/TallyDependency.h"
#include "Orin/crvtabs32/tables/TallyRelay.h"
#include "suite/schema/tables.capnp.h"
#include "suite/servers/SetupServer/TableComponent.h"

namespace suite::setup {

class MachineControlTable final : public TableComponent<schema::IMachineControlTable, crvtabs::MachineControlTable> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getDeviceName(GetDeviceNameContext context) override;
  kj::Promise<void> getNumMachines(GetNumMachinesContext context) override;
  kj::Promise<void> getBoard(GetBoardContext context) override;
  kj::Promise<void> isMachine(IsMachineContext context) override;
  kj::Promise<void> getLocalDevNum(GetLocalDevNumContext context) override;
};

class NetworkDescriptionTable final : public TableComponent<schema::INetDescTable, crvtabs::NetworkDescription> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getNumBoards(GetNumBoardsContext context) override;
  kj::Promise<void> getBoardName(GetBoardNameContext context) override;
  kj::Promise<void> getBoardAddress(GetBoardAddressContext context) override;
  kj::Promise<void> getBoardType(GetBoardTypeContext context) override;
  kj::Promise<void> isRedundant(IsRedundantContext context) override;
};

class TallyDependentTable final : public TableComponent<schema::ITallyDepnTable, crvtabs::TallyDependency> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getTallyNo(GetTallyNoContext context) override;
  kj::Promise<void> getOpto(GetOptoContext context) override;
  kj::Promise<void> getOutput(GetOutputContext context) override;
  kj::Promise<void> getDevice(GetDeviceContext context) override;
  kj::Promise<void> getRelay(GetRelayContext context) override;
  kj::Promise<void> getNumEntries(GetNumEntriesContext context) override;
};

class TallyRelayTable final : public TableComponent<schema::ITallyRelayTable, crvtabs::TallyRelay> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getTallyNo(GetTallyNoContext context) override;
  kj::Promise<void> getRelay(GetRelayContext context) override;
  kj::Promise<void> getInput(GetInputContext context) override;
  kj::Promise<void> getNumEntries(GetNumEntriesContext context) override;
};

// The passwords of the set, handed out as the set stores them to the peers the component
// layer admits; no failure text names one.
class PasswordComponent final : public TableComponent<schema::IPassword, crvtabs::Password> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getLevel(GetLevelContext context) override;
  kj::Promise<void> getPassword(GetPasswordContext context) override;
  kj::Promise<void> getNumPasswords(GetNumPasswordsContext context) override;
};

class PathFindingTable final : public TableComponent<schema::IPathFinding, crvtabs::PathFinding> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getPhysicalOutput(GetPhysicalOutputContext context) override;
  kj::Promise<void> getPhysicalInput(GetPhysicalInputContext context) override;
};

// The two lists of the serial-protocol class, built over one composite file.
struct SerialPorts {
  explicit SerialPorts(crvtabs::CompositeFile& file) : protocols(file), rates(file) {}
  crvtabs::SerialProtocol protocols;
  crvtabs::BaudRate rates;
};

class SerialProtocolComponent final : public TableComponent<schema::SerialProtocolTable, SerialPorts> {
 public:
  using TableComponent::TableComponent;
  kj::Promise<void> getProtocol(GetProtocolContext context) override;
  kj::Promise<void> getBaudRate(GetBaudRateContext context) override;
};

}  // namespace suite::setup
