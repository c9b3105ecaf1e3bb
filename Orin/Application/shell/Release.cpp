#include "Orin/Application/shell/Release.h"

#include "cli/program.h"

namespace orin::editor {

std::string ReleaseVersionText() {
  // The version part of the build identity ("0.1 (commit …)").
  const std::string_view identity = cli::buildIdentity();
  return "Tarnwood_Release_Version:" + std::string(identity.substr(0, identity.find(' ')));
}

std::string ReleaseLabel() {
  const std::string text = ReleaseVersionText();
  return text.substr(text.find(':') + 1);
}

}  // namespace orin::editor
