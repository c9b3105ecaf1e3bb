#pragma once
// The TNP panels served over TCP and their connections: one entry per configured panel
// (its logical panel number, its index among the TNP panels, its IPv4 address) holding
// the panel's connection socket and connection object while it is connected. At most
// kEntries panels are served.
//
// Thread-safe: the server task admits connections, the connection tasks look up and close
// their own, and replies are sent from any task; every access holds the table's lock.
// A connection the table lets go (replaced, dropped by a new set, or all at the end) has its
// socket shut down under that lock, while the entry still holds it: its task closes the socket
// only once it has left the table, so the number cannot yet name another socket.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace rc {

class NpLanCtrl;

class NpConnectionTable {
 public:
  static constexpr int kEntries = 16;
  static constexpr std::uint16_t kNone = 0xFFFF;

  struct Panel {
    std::uint16_t panel;    // logical panel number
    std::uint16_t index;    // device index: the panel's place among the TNP panels
    std::uint32_t address;  // IPv4, network order; 0 = none
    bool operator==(const Panel&) const = default;
  };
  struct Entry {
    int socket = 0;  // 0: not connected
    Panel panel{kNone, kNone, 0};
    NpLanCtrl* ctrl = nullptr;
  };
  struct Admission {
    Panel panel;
    int replaced;  // the panel's previous socket (shut down), 0 when none
  };
  // Shuts a socket the table let go down (shutdown(2) by default), under the table's lock.
  using ShutDown = std::function<void(int socket)>;

  explicit NpConnectionTable(ShutDown shutDown = {});

  // Fills the table from the configured panels (the first kEntries that have an address).
  // An entry whose panel, device index and address are unchanged keeps its connection;
  // every other connection's socket is shut down, and returned (a number not to be used).
  std::vector<int> Configure(std::span<const Panel> panels);

  // Some panel has this address.
  bool ConnectionAllowed(std::uint32_t address) const;
  // The first entry with this address takes the socket; its previous socket is shut down.
  // None: the address belongs to no panel.
  std::optional<Admission> Admit(std::uint32_t address, int socket);
  // Enters the connection object of the entry of this panel and socket; false when the
  // connection was replaced or dropped meanwhile.
  bool SetCtrl(std::uint16_t panel, int socket, NpLanCtrl* ctrl);
  // The device index of the connection of this socket and panel, if it is still current.
  std::optional<std::uint16_t> GetConnectionIndex(int socket, std::uint16_t panel) const;
  // Runs `send` on the connection of the panel with this device index, under the lock
  // (the connection cannot go meanwhile); false when the panel is not connected.
  bool WithConnection(std::uint16_t index, const std::function<void(NpLanCtrl&)>& send) const;
  // Forgets the socket in every entry that holds it.
  void CloseConnection(int socket);
  // Forgets every connection; their sockets are shut down, and returned.
  std::vector<int> CloseAll();

  // The entries that have a panel, in table order.
  std::vector<Entry> Entries() const;

 private:
  ShutDown shutDown;
  mutable rtos::Mutex mutex;
  Entry entries[kEntries] GUARDED_BY(mutex);
};

}  // namespace rc
