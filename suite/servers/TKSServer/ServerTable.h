#pragma once
// The suite server's table of the suite's 16 servers, the console rows of the server
// catalogue (ids/ServerCatalogue.h): for each row its name, the class id of the server's
// console component and the interface a creation asks for.

#include <array>
#include <cstdint>
#include <string>

#include "suite/lib/ids/ServerCatalogue.h"

namespace suite::tksserver {

struct ServerRow {
  const char* name;
  const char* clsid;  // returned exactly as written
  std::uint64_t iid;  // the interface a creation asks for
};

inline constexpr int kServerCount = ids::kConsoleRows;
const std::array<ServerRow, kServerCount>& ServerTable();

// The status codes of a row.
inline constexpr std::int32_t kInvalidServer = -1;
inline constexpr std::int32_t kNotHeld = 0;
inline constexpr std::int32_t kHeld = 1;
inline constexpr std::int32_t kNotRegistered = 256;

// The row's class id, or "Invalid Server" for an index outside the table.
std::string GetTKSServerGUID(int idxServer);
// The row's name, or "Invalid Server".
std::string GetTKSServerName(int idxServer);
// The status of a row from the class table and whether the row is held: -1 outside the
// table, 256 when the class key cannot be opened (whether held or not), else 1 or 0.
std::int32_t RowStatus(int idxServer, bool held);

}  // namespace suite::tksserver
