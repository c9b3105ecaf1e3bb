// setupserver: the configuration server.
#include "suite/servers/SetupServer/SetupClasses.h"

int main(int argc, char** argv) {
  return platform::com::ServerMain(argc, argv, suite::setup::SetupServerDescription());
}
