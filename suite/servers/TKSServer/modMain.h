#pragma once
// The suite server's process-wide state, shared by every instance on the server's one loop
// (no locks): the held reference of each table row, the 33 client slots, the status counter
// and the active set seen last.

#include <kj/async.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/com/activation/AsyncInstance.h"
#include "platform/com/activation/ComPtr.h"
#include "suite/schema/tksserver.capnp.h"
#include "suite/servers/TKSServer/ServerTable.h"

namespace suite::tksserver {

class clsTKS_Server;

inline constexpr int kClientSlots = 33;

class ModMain {
 public:
  static ModMain& Get();

  // Creates the row's class when the row is not held (a creation under way is waited for)
  // and keeps the object; a failed creation leaves the row not held. Nothing for an index
  // outside the table. Never rejects.
  kj::Promise<void> ConnectServer(int idxServer);
  // Releases the row's object.
  void DisconnectServer(int idxServer);
  bool Held(int idxServer) const;

  // Puts the instance into the first empty slot (an instance listed already takes another
  // slot), recounts and announces rows 0 to 15 to every listed client; the client index
  // 1..33, or 0 when every slot is taken.
  kj::Promise<std::int16_t> RegisterClient(clsTKS_Server& instance);
  // Empties the slot of a client index (nothing outside 1..33), recounts and announces.
  kj::Promise<void> UnregisterClient(int clientIndex);
  // The client of an instance has gone (its connection broke): every slot holding the
  // instance is emptied; when one was, the list is recounted and the change announced.
  kj::Promise<void> ClientGone(std::uint64_t instanceSerial);
  std::int16_t RegisteredClients() const { return registeredClients_; }

  // Raises EventTKSServerChange in every listed instance, in slot order; settles once each
  // delivery answered or failed. A failure is skipped.
  kj::Promise<void> BroadcastServerChange(int idxServer);
  kj::Promise<void> BroadcastMessage(std::int16_t intMessage, std::int16_t intVar, std::string strVar);

  // The active set's name; a change from the last one seen is announced with "Updating
  // Corvane Set", and the answer waits 4 seconds on the loop (other calls are served
  // meanwhile) before the message is taken down.
  kj::Promise<std::string> ReadActiveSet();

  // The status counter: 1..30000, then 0; back to 0 whenever an instance is created.
  std::int16_t NextStatus();
  void ResetStatusCounter() { statusCounter_ = 0; }

 private:
  struct Slot {
    clsTKS_Server* instance = nullptr;
    std::uint64_t serial = 0;
    schema::ClsTKSServer::Client keep = nullptr;  // the list's own reference
  };
  struct Row {
    kj::Maybe<capnp::Capability::Client> object;
    kj::Own<platform::com::ClientConnection> connection;
    std::shared_ptr<platform::com::ProxyCore> remote;  // a class created on another PC
    kj::Maybe<kj::ForkedPromise<void>> pending;
    bool held() const { return object != nullptr || remote != nullptr; }
  };

  void Recount();
  kj::Promise<void> AnnounceAllRows();

  std::array<Row, kServerCount> rows_;
  std::array<Slot, kClientSlots> slots_;
  std::int16_t registeredClients_ = 0;
  std::int16_t statusCounter_ = 0;
  std::string lastActiveSet_;
};

}  // namespace suite::tksserver
