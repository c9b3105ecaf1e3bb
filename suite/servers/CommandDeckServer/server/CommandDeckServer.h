#pragma once
// What the control-center server's components share: the installation's values, the socket
// that sends board commands, the client, requester and BOOTP lists, the board table, the
// BOOTP client and the one set change that may run at a time. Set up by the first
// component, torn down by the last (after a change still running has completed).
//
// Lives on the server's loop: component calls, the set change's steps, the client timer and
// the BOOTP relay are tasks of the loop, handled one at a time in the order they came. Only
// the worker runs beside it; it reports back through ServerLoop::post.

#include <kj/async.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/com/server/NotificationList.h"
#include "platform/com/server/Server.h"
#include "suite/lib/CorvaneSocket/CorvaneSocket.h"
#include "suite/lib/installation/BoardTable.h"
#include "suite/lib/installation/Installation.h"
#include "suite/schema/commanddeck.capnp.h"
#include "suite/servers/CommandDeckServer/bootp/BootpClient.h"

namespace suite::commanddeck {

class CommandDeckComponent;

// A client's registration: its description and whether it is ready for the announced change.
struct CommandDeckNotification {
  std::string description;
  bool ready = false;
};

inline constexpr const char* kInProgress =
    "Set selection or restoration is already in progress.  Wait for it to complete before you start another one.";
inline constexpr const char* kClientTimeoutValue = "CommandDeck Client Timeout";

class CommandDeckServer {
 public:
  enum class Kind { Selection, Restoration };
  using ClientList = platform::com::NotificationList<suite::schema::ICommandDeckNotify, CommandDeckNotification>;
  using BootpList = platform::com::NotificationList<suite::schema::IBootpNotify>;

  static CommandDeckServer& Get();

  // A new component: its instance number. The first sets the server-wide state up; a
  // failure undoes it and throws FailureText.
  std::uint32_t Attach();
  // A component goes: its registrations end; the last one tears the state down (after the
  // completion of a running change).
  void Detach(CommandDeckComponent* component);
  // The component's client lost its connection: its registrations end at once.
  void Disconnected(CommandDeckComponent* component);

  // The in-progress mark, tested and set as one step: false when a change runs.
  bool TryMark();
  void Unmark() { inProgress_ = false; }
  bool IsBusy() const { return inProgress_; }
  // Starts the marked change for `starter` (requester already registered). With `reboot`, a
  // selection that succeeds is followed by the command that has the new set's boards take it
  // up (CommandForNewSet of the requested code), sent before the requester hears the outcome:
  // the server tells the boards itself, whether or not its requester is still there.
  void Start(Kind kind, std::string setName, CommandDeckComponent* starter,
             std::optional<std::uint16_t> reboot = std::nullopt);
  // A client said it is ready (or ended its registration): release the worker when all are.
  void CountReadiness();

  const InstallationSettings& settings() const { return settings_; }
  std::uint16_t clientTimeout() const { return clientTimeout_; }
  void setClientTimeout(std::uint16_t seconds) { clientTimeout_ = seconds; }
  BoardTable& boards() { return boards_; }
  suite::socket::CorvaneSocket& socket() { return *socket_; }
  ClientList& clients() { return *clients_; }
  ClientList& requesters() { return *requesters_; }
  BootpList& bootpClients() { return *bootpList_; }

 private:
  CommandDeckServer();
  void SetUp();
  void TearDown();
  void ReleaseWorker();
  void StopTimer();
  void OnClientTimeout();
  void OnAllClientsReady();
  void Complete(Kind kind, bool failed, std::string failure);
  // Sends the command that has the new set's boards take it up; a failure is logged.
  void TellBoards(std::uint16_t requested);
  void Relay(BootpClient::Kind kind, const std::string& text);
  void RunWorker(Kind kind, const std::string& setName);

  int components_ = 0;
  bool setUp_ = false;  // the state is set up (it outlives the last component during a change)
  std::uint32_t nextInstance_ = 0;
  InstallationSettings settings_;
  std::uint16_t clientTimeout_ = 10;
  std::unique_ptr<suite::socket::CorvaneSocket> socket_;
  std::unique_ptr<ClientList> clients_;
  std::unique_ptr<ClientList> requesters_;
  std::unique_ptr<BootpList> bootpList_;
  BoardTable boards_;
  std::unique_ptr<BootpClient> bootp_;

  // The set change.
  bool inProgress_ = false;
  bool released_ = false;
  std::thread worker_;
  std::mutex releaseMutex_;
  std::condition_variable releaseChanged_;
  bool releaseSignal_ = false;  // guarded by releaseMutex_
  std::optional<kj::Promise<void>> timer_;
  CommandDeckComponent* starter_ = nullptr;
  std::optional<std::uint16_t> reboot_;  // the code requested with the running selection
  std::string failureText_;
  // Keeps the process serving while a change runs, whoever is left.
  std::unique_ptr<platform::com::Component> keepAlive_;
};

}  // namespace suite::commanddeck
