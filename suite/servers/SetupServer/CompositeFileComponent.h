#pragma once
// The composite-file component (ICompositeFile): the length of a named list, whether the file
// is a complete configuration file and the CRC in its header, of the active set (under the
// set lock) or of the named set of its outer set-file component.

#include "suite/schema/setup.capnp.h"
#include "suite/servers/SetupServer/CompositeFiles.h"
#include "suite/servers/SetupServer/ConfigComponent.h"

namespace suite::setup {

class CompositeFileComponent final : public ConfigComponent<schema::ICompositeFile> {
 public:
  explicit CompositeFileComponent(common::CUnknown* outer) : ConfigComponent(outer) {}

  kj::Promise<std::string> InitializeOnLoop() override;
  kj::Promise<void> findList(FindListContext context) override;
  kj::Promise<void> isCompleteCfg(IsCompleteCfgContext context) override;
  kj::Promise<void> completeCfgCrc(CompleteCfgCrcContext context) override;

 private:
  FileUse file_;
};

}  // namespace suite::setup
