#include "suite/programs/RouterVault/ProgramVersion.h"

#include "cli/program.h"

namespace suite::routervault {

std::string ProgramVersion() {
  // The build identity is "<version> (commit <hash>)".
  std::string identity(cli::buildIdentity());
  std::string version = identity.substr(0, identity.find(' '));
  int parts = 1;
  for (char c : version) parts += c == '.';
  for (; parts < 3; ++parts) version += ".0";
  return version;
}

}  // namespace suite::routervault
