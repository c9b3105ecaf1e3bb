#pragma once
// The set-file component (ISetConfigFile): opens the compiled file of a named set and makes
// configuration components over it in this server, as their outer object, so that they
// read that file and take no set lock. The file it hands out is meant for those components
// alone: over the wire GetConfigFile and ReleaseConfigFile fail.

#include <memory>

#include "suite/schema/setup.capnp.h"
#include "suite/servers/SetupServer/CompositeFiles.h"
#include "suite/servers/SetupServer/ConfigComponent.h"

namespace suite::setup {

class SetConfigFileComponent final : public common::CvComponent<schema::ISetConfigFile>, public OuterObject {
 public:
  SetConfigFileComponent() = default;

  // A use of the opened file for a component made inside this one; throws the check
  // "compositefile" when no file is open.
  FileUse GetConfigFile();
  capnp::Capability::Client KeepAlive() override { return thisCap(); }

  kj::Promise<void> openConfigFile(OpenConfigFileContext context) override;
  kj::Promise<void> getConfigFile(GetConfigFileContext context) override;
  kj::Promise<void> releaseConfigFile(ReleaseConfigFileContext context) override;
  kj::Promise<void> createConfigObject(CreateConfigObjectContext context) override;

 private:
  struct Opened {
    std::shared_ptr<crvtabs::CompositeFile> file;
    int users = 0;
  };
  void ReleaseConfigFile(const std::shared_ptr<Opened>& opened);

  // The file of the last OpenConfigFile; a file replaced meanwhile stays open while the
  // components made over it live.
  std::shared_ptr<Opened> current_;
};

// A name given to OpenConfigFile: a bare name is looked up in the active folder; a name
// holding a separator or a colon is a path (relative ones to the installation root), taken
// only when it resolves, links followed, to a file inside the installation root. The path to
// open, or nothing (the refusal logged).
std::optional<std::string> ConfigFileName(const std::string& name);

}  // namespace suite::setup
