#pragma once
// The machine-control server's components over the one simulator that all components of
// the process share: IDeckControl for the panels (each component is one panel: it holds its
// links, and the statuses of its machines go to its notify objects) and IDeckSimulator for
// the simulator's driver. The first component reads the machines of the active set's
// machine-control table from the configuration server; the simulator's machines then stay
// while the table names the same machines, so that an injected fault outlives a driver's
// visit. A component that goes releases its links.

#include <cstdint>

#include "suite/lib/common/CUnknown.h"
#include "suite/schema/deckcontrol.capnp.h"

namespace suite::deckcontrol {

class DeckControlComponent final : public suite::common::CvComponent<suite::schema::IDeckControl> {
 public:
  DeckControlComponent();
  ~DeckControlComponent() override;

  kj::Promise<std::string> InitializeOnLoop() override;

  kj::Promise<void> advise(AdviseContext context) override;
  kj::Promise<void> unadvise(UnadviseContext context) override;
  kj::Promise<void> link(LinkContext context) override;
  kj::Promise<void> release(ReleaseContext context) override;
  kj::Promise<void> command(CommandContext context) override;
  kj::Promise<void> getTimeCode(GetTimeCodeContext context) override;

 private:
  std::uint32_t id_;
  bool counted_ = false;
};

class DeckSimulatorComponent final : public suite::common::CvComponent<suite::schema::IDeckSimulator> {
 public:
  ~DeckSimulatorComponent() override;
  kj::Promise<std::string> InitializeOnLoop() override;

  kj::Promise<void> getMachine(GetMachineContext context) override;
  kj::Promise<void> setFault(SetFaultContext context) override;
  kj::Promise<void> setLinkageMaster(SetLinkageMasterContext context) override;
  kj::Promise<void> getLinkageMaster(GetLinkageMasterContext context) override;
  kj::Promise<void> getCommands(GetCommandsContext context) override;

 private:
  bool counted_ = false;
};

}  // namespace suite::deckcontrol
