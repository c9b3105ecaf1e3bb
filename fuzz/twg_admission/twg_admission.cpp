// The TWG server's connection-admission table driven by a stream of operations of any bytes:
// register a panel at an address (from small sets, more panels than the table holds), ask
// whether an address is admitted, take a connection from an address, end a connection, show
// the table. The table must answer as the server relies on: a registration is refused only when
// all 16 entries are taken by other panels and addresses; a registered address is admitted; a
// connection is given a panel exactly when its address is admitted, and then the panel last
// registered at that address; a socket the table hands a panel to is held once, and forgotten when its
// connection ends. The sockets are numbers no descriptor of the process can have, so the
// table's shutdown of an older connection touches nothing.
#include <cstdint>
#include <map>
#include <set>

#include "RouterControl/protocols/twg/twgLanTask.h"
#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"

namespace {

std::uint32_t PeerAddress(std::uint8_t byte) {
  return (byte % 23) == 0 ? 0 : 0x0100007F + (static_cast<std::uint32_t>(byte % 23) << 24);
}

constexpr int kFirstSocket = 1 << 28;  // above any descriptor limit

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rc::TWGLanTask table;
  fuzz::ByteReader in{data, size};
  std::map<std::uint32_t, int> registered;  // address -> the panel last registered there
  std::set<int> held;     // sockets handed a panel, not yet ended
  std::set<int> entries;  // the entries registrations were given
  int nextSocket = kFirstSocket;
  while (in.More()) {
    switch (in.Next() % 5) {
      case 0: {  // a panel registers
        const int panel = in.Next() % 24;
        const std::uint32_t address = PeerAddress(in.Next());
        const int index = table.AddConnection(panel, address);
        fuzz::Require(index >= -1 && index < rc::TWGLanTask::kEntries, "a registration answers an entry or -1");
        if (index >= 0) {
          registered[address] = panel;
          entries.insert(index);
          fuzz::Require(table.ConnectionAllowed(address), "a registered address is admitted");
        } else {
          fuzz::Require(entries.size() == rc::TWGLanTask::kEntries, "a registration is refused only when the table is full");
        }
        break;
      }
      case 1: {  // an address asks
        table.ConnectionAllowed(PeerAddress(in.Next()));
        break;
      }
      case 2: {  // a connection from an address
        const std::uint32_t address = PeerAddress(in.Next());
        const bool allowed = table.ConnectionAllowed(address);
        const int socket = nextSocket++;
        const int panel = table.GetConnectionCp(socket, address);
        fuzz::Require((panel >= 0) == allowed, "a connection is given a panel exactly when its address is admitted");
        if (panel >= 0) {
          const auto it = registered.find(address);
          fuzz::Require(it != registered.end() && it->second == panel,
                        "a connection is given the panel last registered at its address");
          held.insert(socket);
        }
        break;
      }
      case 3: {  // a connection ends
        if (held.empty()) {
          fuzz::Require(table.CloseConnection(nextSocket++) == -1, "a socket the table never held is not found");
          break;
        }
        auto it = held.begin();
        std::advance(it, in.Next() % held.size());
        const int socket = *it;
        held.erase(it);
        table.CloseConnection(socket);
        fuzz::Require(table.CloseConnection(socket) == -1, "an ended connection is forgotten");
        break;
      }
      default:  // the shell shows the table, or one entry
        table.Show(in.Next() % 18);
        break;
    }
  }
  return 0;
}
