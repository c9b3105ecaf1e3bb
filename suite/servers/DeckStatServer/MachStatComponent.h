#pragma once
// The machine status server's component: IMachStat over the machine tables that all
// components of the process share. The first component opens the socket with the machine
// filter, joins the group 0x8052 and takes the machine count from the configuration
// server's machine-control table; the last closes everything.

#include <cstdint>

#include "suite/lib/common/CUnknown.h"
#include "suite/schema/machstat.capnp.h"

namespace suite::deckstat {

class MachStatComponent final : public suite::common::CvComponent<suite::schema::IMachStat> {
 public:
  MachStatComponent();
  ~MachStatComponent() override;

  kj::Promise<std::string> InitializeOnLoop() override;

  kj::Promise<void> getState(GetStateContext context) override;
  kj::Promise<void> advise(AdviseContext context) override;
  kj::Promise<void> unadvise(UnadviseContext context) override;
  kj::Promise<void> getNumberOfMachines(GetNumberOfMachinesContext context) override;
  kj::Promise<void> getStateAndTime(GetStateAndTimeContext context) override;

 private:
  std::uint32_t id_;
  bool counted_ = false;
};

}  // namespace suite::deckstat
