#pragma once
// The registry component (ICorvaneRegistry): the installation root, the control network's
// ports, base address and multicast interface, and the code files the set activation
// recorded under "Code". The class builds its registry reader and reads the code files at
// its first instance, holding the set lock until its last instance goes; a reader that
// cannot be built leaves its text on that instance, whose creation succeeds all the same.

#include "suite/schema/setup.capnp.h"
#include "suite/servers/SetupServer/ConfigComponent.h"

namespace suite::setup {

class RegistryComponent final : public ConfigComponent<schema::ICorvaneRegistry> {
 public:
  explicit RegistryComponent(common::CUnknown* outer) : ConfigComponent(outer) {}
  ~RegistryComponent() override;

  kj::Promise<std::string> InitializeOnLoop() override;
  kj::Promise<void> getRootPath(GetRootPathContext context) override;
  kj::Promise<void> getRebootPort(GetRebootPortContext context) override;
  kj::Promise<void> getCommunicationPort(GetCommunicationPortContext context) override;
  kj::Promise<void> getBaseAddress(GetBaseAddressContext context) override;
  kj::Promise<void> getMulticastInterface(GetMulticastInterfaceContext context) override;
  kj::Promise<void> getNumCodeFiles(GetNumCodeFilesContext context) override;
  kj::Promise<void> getCodeFile(GetCodeFileContext context) override;
  kj::Promise<void> reloadCodeFiles(ReloadCodeFilesContext context) override;

 private:
  bool counted_ = false;
};

}  // namespace suite::setup
