#include "suite/lib/clientkit/ReleaseText.h"

#include "cli/program.h"

namespace suite::clientkit {

std::string ReleaseText() {
  // The build identity is "<version> (commit <hash>)": the release names the version.
  std::string identity(cli::buildIdentity());
  auto end = identity.find(" (");
  return "Release: " + identity.substr(0, end);
}

std::string ReleasePart(const std::string& releaseText) {
  auto colon = releaseText.find(':');
  return colon == std::string::npos ? releaseText : releaseText.substr(colon + 1);
}

}  // namespace suite::clientkit
