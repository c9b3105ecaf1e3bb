#pragma once
// The program's string table: every message and caption by its number.

#include <string>

namespace linkprobe {

// The text of string `id`; empty when the table has none.
std::string LoadString(int id);
// True when the table holds string `id`.
bool HasString(int id);

}  // namespace linkprobe
