#include "suite/servers/SetupServer/tables/RouterSystemTables.h"

#include "suite/servers/SetupServer/tables/Describe.h"

namespace suite::setup {

namespace {

constexpr const char* kMachines = "machinecontroltable";
constexpr const char* kBoards = "netdesctable";
constexpr const char* kTallies = "tallydepntable";
constexpr const char* kRelays = "tallyrelaytable";
constexpr const char* kPasswords = "password";
constexpr const char* kPasswordIndex = "index < ((Password *)password)->GetNumElements()";
constexpr const char* kPaths = "pathfinding";

using Machines = crvtabs::MachineControlTable;
using Boards = crvtabs::NetworkDescription;
using Tallies = crvtabs::TallyDependency;
using Relays = crvtabs::TallyRelay;
using Passwords = crvtabs::Password;
using Paths = crvtabs::PathFinding;

template <typename Params>
bool PasswordInRange(const Passwords& t, const Params& p) {
  return p.getIndex() < t.GetNumElements();
}

}  // namespace

kj::Promise<void> MachineControlTable::getDeviceName(GetDeviceNameContext context) {
  using R = ResultsOf<GetDeviceNameContext>;
  static const auto accessor = IndexName<GetDeviceNameContext, Machines>(
      kMachines, "namelen", "name", "*name", &R::setNameLen, &R::setName, &Machines::GetDeviceName, Blanks::kKept);
  return Serve(context, accessor);
}

kj::Promise<void> MachineControlTable::getNumMachines(GetNumMachinesContext context) {
  static const auto accessor = Count<GetNumMachinesContext, Machines>(
      kMachines, "num_machines", &ResultsOf<GetNumMachinesContext>::setNumMachines, &Machines::GetNumElements);
  return Serve(context, accessor);
}

kj::Promise<void> MachineControlTable::getBoard(GetBoardContext context) {
  static const auto accessor = IndexValue<GetBoardContext, Machines>(
      kMachines, "boardnum", &ResultsOf<GetBoardContext>::setBoardNum, &Machines::GetBoard);
  return Serve(context, accessor);
}

kj::Promise<void> MachineControlTable::isMachine(IsMachineContext context) {
  static const auto accessor = IndexFlag<IsMachineContext, Machines>(
      kMachines, "ismachine", &ResultsOf<IsMachineContext>::setIsMachine, &Machines::IsMachine);
  return Serve(context, accessor);
}

kj::Promise<void> MachineControlTable::getLocalDevNum(GetLocalDevNumContext context) {
  static const auto accessor = IndexValue<GetLocalDevNumContext, Machines>(
      kMachines, "devnum", &ResultsOf<GetLocalDevNumContext>::setDevNum, &Machines::GetLocalDevNum);
  return Serve(context, accessor);
}

kj::Promise<void> NetworkDescriptionTable::getNumBoards(GetNumBoardsContext context) {
  static const auto accessor = Count<GetNumBoardsContext, Boards>(
      kBoards, "numboards", &ResultsOf<GetNumBoardsContext>::setNumBoards, &Boards::GetNumElements);
  return Serve(context, accessor);
}

kj::Promise<void> NetworkDescriptionTable::getBoardName(GetBoardNameContext context) {
  using R = ResultsOf<GetBoardNameContext>;
  static const auto accessor =
      IndexName<GetBoardNameContext, Boards>(kBoards, "namelen", "boardname", "*boardname", &R::setNameLen,
                                             &R::setBoardName, &Boards::GetBoardName, Blanks::kKept);
  return Serve(context, accessor);
}

kj::Promise<void> NetworkDescriptionTable::getBoardAddress(GetBoardAddressContext context) {
  using R = ResultsOf<GetBoardAddressContext>;
  static const auto accessor = Describe<GetBoardAddressContext>().Table(kBoards).Given("addrlen").Given("addr").Bytes(
      &R::setAddrLen, &R::setAddr, 6, [](const Boards& t, const auto& p) {
        return reinterpret_cast<const std::uint8_t*>(t.GetBoardAddress(p.getBoardNum()));
      });
  return Serve(context, accessor);
}

kj::Promise<void> NetworkDescriptionTable::getBoardType(GetBoardTypeContext context) {
  static const auto accessor = IndexValue<GetBoardTypeContext, Boards>(
      kBoards, "boardtype", &ResultsOf<GetBoardTypeContext>::setBoardType, &Boards::GetBoardType);
  return Serve(context, accessor);
}

kj::Promise<void> NetworkDescriptionTable::isRedundant(IsRedundantContext context) {
  static const auto accessor = IndexFlag<IsRedundantContext, Boards>(
      kBoards, "isredundant", &ResultsOf<IsRedundantContext>::setIsRedundant, &Boards::IsRedundant);
  return Serve(context, accessor);
}

kj::Promise<void> TallyDependentTable::getTallyNo(GetTallyNoContext context) {
  static const auto accessor = IndexValue<GetTallyNoContext, Tallies>(
      kTallies, "tally_no", &ResultsOf<GetTallyNoContext>::setTallyNo, &Tallies::GetTallyNo);
  return Serve(context, accessor);
}

kj::Promise<void> TallyDependentTable::getOpto(GetOptoContext context) {
  static const auto accessor =
      IndexValue<GetOptoContext, Tallies>(kTallies, "opto", &ResultsOf<GetOptoContext>::setOpto, &Tallies::GetOpto);
  return Serve(context, accessor);
}

kj::Promise<void> TallyDependentTable::getOutput(GetOutputContext context) {
  static const auto accessor = IndexValue<GetOutputContext, Tallies>(
      kTallies, "output", &ResultsOf<GetOutputContext>::setOutput, &Tallies::GetOutput);
  return Serve(context, accessor);
}

kj::Promise<void> TallyDependentTable::getDevice(GetDeviceContext context) {
  static const auto accessor = IndexValue<GetDeviceContext, Tallies>(
      kTallies, "device", &ResultsOf<GetDeviceContext>::setDevice, &Tallies::GetDevice);
  return Serve(context, accessor);
}

kj::Promise<void> TallyDependentTable::getRelay(GetRelayContext context) {
  static const auto accessor = IndexValue<GetRelayContext, Tallies>(
      kTallies, "relay", &ResultsOf<GetRelayContext>::setRelay, &Tallies::GetRelay);
  return Serve(context, accessor);
}

kj::Promise<void> TallyDependentTable::getNumEntries(GetNumEntriesContext context) {
  static const auto accessor = Count<GetNumEntriesContext, Tallies>(
      kTallies, "numboards", &ResultsOf<GetNumEntriesContext>::setNumEntries, &Tallies::GetNumElements);
  return Serve(context, accessor);
}

kj::Promise<void> TallyRelayTable::getTallyNo(GetTallyNoContext context) {
  static const auto accessor = IndexValue<GetTallyNoContext, Relays>(
      kRelays, "tally_no", &ResultsOf<GetTallyNoContext>::setTallyNo, &Relays::GetTallyNo);
  return Serve(context, accessor);
}

kj::Promise<void> TallyRelayTable::getRelay(GetRelayContext context) {
  static const auto accessor =
      IndexValue<GetRelayContext, Relays>(kRelays, "relay", &ResultsOf<GetRelayContext>::setRelay, &Relays::GetRelay);
  return Serve(context, accessor);
}

kj::Promise<void> TallyRelayTable::getInput(GetInputContext context) {
  static const auto accessor =
      IndexValue<GetInputContext, Relays>(kRelays, "input", &ResultsOf<GetInputContext>::setInput, &Relays::GetInput);
  return Serve(context, accessor);
}

kj::Promise<void> TallyRelayTable::getNumEntries(GetNumEntriesContext context) {
  static const auto accessor = Count<GetNumEntriesContext, Relays>(
      kRelays, "numboards", &ResultsOf<GetNumEntriesContext>::setNumEntries, &Relays::GetNumElements);
  return Serve(context, accessor);
}

kj::Promise<void> PasswordComponent::getLevel(GetLevelContext context) {
  static const auto accessor =
      Describe<GetLevelContext>()
          .Given("level")
          .Table(kPasswords)
          .Range(kPasswordIndex, [](const Passwords& t, const auto& p) { return PasswordInRange(t, p); })
          .Number(&ResultsOf<GetLevelContext>::setLevel,
                  [](const Passwords& t, const auto& p) { return t.GetLevel(static_cast<int>(p.getIndex())); });
  return Serve(context, accessor);
}

kj::Promise<void> PasswordComponent::getPassword(GetPasswordContext context) {
  using R = ResultsOf<GetPasswordContext>;
  // At most the 6 stored characters, up to a NUL among them; trailing blanks stay.
  static const auto accessor =
      Describe<GetPasswordContext>()
          .Table(kPasswords)
          .Range(kPasswordIndex, [](const Passwords& t, const auto& p) { return PasswordInRange(t, p); })
          .Given("psize")
          .Given("passwd")
          .Given("sptr")
          .Text(&R::setPSize, &R::setPasswd, 7, "*passwd",
                [](const Passwords& t, const auto& p) { return std::string_view(t.GetPassword(p.getIndex()), 6); });
  return Serve(context, accessor);
}

kj::Promise<void> PasswordComponent::getNumPasswords(GetNumPasswordsContext context) {
  static const auto accessor = Describe<GetNumPasswordsContext>()
                                   .Given("numpasswords")
                                   .Table(kPasswords)
                                   .Number(&ResultsOf<GetNumPasswordsContext>::setNumPasswords,
                                           [](const Passwords& t, const auto&) { return t.GetNumElements(); });
  return Serve(context, accessor);
}

kj::Promise<void> PathFindingTable::getPhysicalOutput(GetPhysicalOutputContext context) {
  // The sending end of the tie line that arrives at a physical input of a level; -1 and -1
  // when none does, which is no failure.
  static const auto accessor = Describe<GetPhysicalOutputContext>()
                                   .Table(kPaths)
                                   .Given("physical_output")
                                   .Given("src_level")
                                   .Out([](const Paths& t, const auto& p, auto& r) {
                                     r.setPhysicalOutput(-1);
                                     r.setSrcLevel(-1);
                                     crvtabs::path_info path;
                                     path.physicalInput = Record(p.getPhysicalInput());
                                     path.destinationLevel = Record(p.getDestLevel());
                                     if (t.GetPathInfo(path) != 0) {
                                       r.setPhysicalOutput(static_cast<std::int16_t>(path.physicalOutput));
                                       r.setSrcLevel(static_cast<std::int16_t>(path.sourceLevel));
                                     }
                                   });
  return Serve(context, accessor);
}

kj::Promise<void> PathFindingTable::getPhysicalInput(GetPhysicalInputContext context) {
  // The receiving end of the tie line that leaves a physical output of a level.
  static const auto accessor = Describe<GetPhysicalInputContext>()
                                   .Table(kPaths)
                                   .Given("physical_input")
                                   .Given("dest_level")
                                   .Out([](const Paths& t, const auto& p, auto& r) {
                                     r.setPhysicalInput(-1);
                                     r.setDestLevel(-1);
                                     crvtabs::path_info path;
                                     path.physicalOutput = Record(p.getPhysicalOutput());
                                     path.sourceLevel = Record(p.getSrcLevel());
                                     if (t.GetPathInfo(path) != 0) {
                                       r.setPhysicalInput(static_cast<std::int16_t>(path.physicalInput));
                                       r.setDestLevel(static_cast<std::int16_t>(path.destinationLevel));
                                     }
                                   });
  return Serve(context, accessor);
}

kj::Promise<void> SerialProtocolComponent::getProtocol(GetProtocolContext context) {
  static const auto accessor =
      Describe<GetProtocolContext>()
          .Table("serialprotocol")
          .Given("protocol")
          .Number(&ResultsOf<GetProtocolContext>::setProtocol, [](const SerialPorts& t, const auto& p) {
            return t.protocols.GetProtocol(p.getBoardNum(), p.getPort());
          });
  return Serve(context, accessor);
}

kj::Promise<void> SerialProtocolComponent::getBaudRate(GetBaudRateContext context) {
  static const auto accessor =
      Describe<GetBaudRateContext>()
          .Table("baudrate")
          .Given("pbaudrate")
          .Number(&ResultsOf<GetBaudRateContext>::setBaudRate, [](const SerialPorts& t, const auto& p) {
            return t.rates.GetBaudRate(p.getBoardNum(), p.getPort());
          });
  return Serve(context, accessor);
}

}  // namespace suite::setup
