#pragma once
// The control center's hold on the boards' BOOTP server: started by the first component,
// stopped by the last, reset after every set change from the active set's boards, and the
// relay of its messages ("FatalError", "NonFatalError", "Info") to the server's loop, in the
// order they came.
//
// Start and Stop run on the loop; ResetAndWait on a set change's worker.

#include <functional>
#include <memory>
#include <string>

#include "platform/registry/SettingsStore.h"
#include "suite/lib/installation/BoardTable.h"
#include "suite/lib/installation/Installation.h"
#include "suite/servers/CommandDeckServer/bootp/DnsmasqBootpServer.h"

namespace suite::commanddeck {

class BootpClient {
 public:
  using Kind = DnsmasqBootpServer::EventKind;
  // `post(kind, text)` hands an event to the loop; it is called on the server's threads.
  BootpClient(const platform::registry::SettingsStore& store, InstallationSettings settings, const BoardTable& boards,
              std::function<void(Kind, std::string)> post);
  ~BootpClient();

  // Starts the server on the active set as it stands.
  void Start();
  // Once; later calls do nothing.
  void Stop();
  // Resets the server to the active set and waits for it (at most the reset time-out):
  // throws FailureText with "Error while waiting for the bootp server to finish resetting."
  void ResetAndWait();

  // The configuration of the active set: its boards from the board table, the code file's
  // CRC from the "Code" keys, the interface of the multicast interface's address.
  BootpConfiguration Configuration(const platform::registry::SettingsStore& store) const;

 private:
  InstallationSettings settings_;
  const BoardTable& boards_;
  BootpSettings bootp_;
  std::unique_ptr<DnsmasqBootpServer> server_;
};

}  // namespace suite::commanddeck
