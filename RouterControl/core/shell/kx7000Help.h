#pragma once
// The on-line help of the target shell: a table of the board's commands with their
// argument signatures and help texts, and the command that lists it or finds entries
// by the beginning of their names.

#include <array>
#include <cstddef>
#include <cstdio>

namespace rc {

struct HelpEntry {
  const char* name;
  const char* signature;
  const char* help;
};

inline constexpr std::size_t kHelpEntries = 104;
extern const std::array<HelpEntry, kHelpEntries> kx7000HelpArray;

// No text: every command name, two a line. A text: the one entry whose name begins with
// it, with its help, or every such entry with its signature. -1 when nothing matches.
int kx7000Help(const char* text, std::FILE* out = nullptr);

}  // namespace rc
