// The TNP panels' connection-admission table driven by a stream of operations of any bytes:
// configure panels (with addresses from a small set, some none, more than the table holds),
// admit a connection from an address, close one, close all. The table must answer as the
// server relies on: a connection is admitted exactly when some panel has its address; every
// socket it hands back to be closed is one it held, and once; no socket is held twice; a
// panel keeps its connection across a configuration that leaves it unchanged.
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "RouterControl/protocols/tnp/npConnectionTable.h"
#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"

namespace {

using Table = rc::NpConnectionTable;

std::uint32_t Address(std::uint8_t byte) {
  return (byte % 9) == 0 ? 0 : 0x0100007F + (static_cast<std::uint32_t>(byte % 9) << 24);
}

// The sockets the table holds must be open ones, each held once.
void CheckHeld(const Table& table, const std::set<int>& open) {
  std::set<int> held;
  const auto entries = table.Entries();
  fuzz::Require(entries.size() <= static_cast<std::size_t>(Table::kEntries), "at most 16 panels are served");
  for (const auto& e : entries) {
    if (e.socket == 0)
      continue;
    fuzz::Require(held.insert(e.socket).second, "no socket is held twice");
    fuzz::Require(open.count(e.socket) == 1, "a socket held is one admitted and not yet handed back");
  }
}

void Returned(std::set<int>& open, const std::vector<int>& sockets) {
  for (const int s : sockets)
    fuzz::Require(open.erase(s) == 1, "a socket handed back to be closed was held, and is handed back once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Table table;
  fuzz::ByteReader in{data, size};
  std::set<int> open;  // admitted, not yet handed back or closed
  int nextSocket = 3;
  while (in.More()) {
    switch (in.Next() % 5) {
      case 0: {  // configure
        const int count = in.Next() % 20;
        std::vector<Table::Panel> next;
        for (int i = 0; i < count; ++i) {
          const std::uint8_t a = in.Next(), b = in.Next();
          next.push_back({static_cast<std::uint16_t>(a % 8), static_cast<std::uint16_t>(b % 4), Address(b >> 2)});
        }
        const auto before = table.Entries();
        const auto closed = table.Configure(next);
        Returned(open, closed);
        // Every connection either stays with its unchanged panel or is handed back.
        const auto after = table.Entries();
        for (const auto& b : before) {
          if (b.socket == 0)
            continue;
          const bool handedBack = std::find(closed.begin(), closed.end(), b.socket) != closed.end();
          const bool kept = std::any_of(after.begin(), after.end(),
                                        [&](const auto& a) { return a.socket == b.socket && a.panel == b.panel; });
          fuzz::Require(handedBack != kept, "a connection stays with its unchanged panel or is handed back");
        }
        break;
      }
      case 1: {  // a connection from an address
        const std::uint32_t address = Address(in.Next());
        const bool allowed = table.ConnectionAllowed(address);
        const int socket = nextSocket++;
        const auto admitted = table.Admit(address, socket);
        fuzz::Require(admitted.has_value() == allowed, "a connection is admitted exactly when a panel has its address");
        if (admitted) {
          fuzz::Require(admitted->panel.address == address, "the connection takes the entry of its address");
          if (admitted->replaced != 0)
            Returned(open, {admitted->replaced});
          open.insert(socket);
          fuzz::Require(table.GetConnectionIndex(socket, admitted->panel.panel) == admitted->panel.index,
                        "the admitted connection is current");
        }
        break;
      }
      case 2: {  // a connection's task ends
        if (open.empty())
          break;
        auto it = open.begin();
        std::advance(it, in.Next() % open.size());
        const int socket = *it;
        table.CloseConnection(socket);
        open.erase(socket);
        for (const auto& e : table.Entries())
          fuzz::Require(e.socket != socket, "a closed socket is forgotten");
        break;
      }
      case 3:  // the server stops
        Returned(open, table.CloseAll());
        fuzz::Require(open.empty(), "every connection is handed back when the server stops");
        break;
      default: {  // a socket the table never saw ends
        table.CloseConnection(nextSocket++);
        break;
      }
    }
    CheckHeld(table, open);
  }
  return 0;
}
