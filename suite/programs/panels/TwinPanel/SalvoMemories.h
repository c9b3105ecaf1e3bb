#pragma once
// The salvo panel's four salvo memories and their file SALVOMEM.DAT in the working folder:
// for memory 1 to 4 in order its name line and, when the memory is assigned, one line per
// entry ("\t* 12 -> 3"), each line ended by CR LF. Reading never throws; lines that are no
// entry of 16-bit numbers are passed over.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace suite::panels {

inline constexpr const char* kSalvoMemoryFile = "SALVOMEM.DAT";
inline constexpr const char* kNotAssigned = "<Not Assigned>";
inline constexpr int kSalvoMemoryCount = 4;

struct SalvoMemoryEntry {
  std::int16_t input = -1;
  std::int16_t output = -1;
  friend bool operator==(const SalvoMemoryEntry&, const SalvoMemoryEntry&) = default;
};

struct SalvoMemory {
  std::string name;
  std::vector<SalvoMemoryEntry> entries;
  bool assigned() const { return name != kNotAssigned; }
  friend bool operator==(const SalvoMemory&, const SalvoMemory&) = default;
};

using SalvoMemories = std::array<SalvoMemory, kSalvoMemoryCount>;

// Four unassigned memories (no file).
SalvoMemories UnassignedSalvoMemories();
// Four memories with empty names and no entries (a file that cannot be read).
SalvoMemories EmptySalvoMemories();
// The file's memories: names and entries with their leading blanks and tabs skipped; the
// memories the file does not name stay unassigned; reading ends at a fifth name.
SalvoMemories ReadSalvoMemories(std::string_view text);
// The file's text; an unassigned memory is written without its entries.
std::string WriteSalvoMemories(const SalvoMemories& memories);
// Whether a name box may hold the name: one that would read back as an entry line (its first
// character after blanks and tabs is "*") or that holds a line end may not.
bool SalvoMemoryNameAllowed(std::string_view name);

}  // namespace suite::panels
