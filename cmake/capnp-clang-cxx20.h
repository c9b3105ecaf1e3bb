#pragma once
// Forced into every file that sees Cap'n Proto when clang builds the fuzz programs: the
// Cap'n Proto 0.9.2 headers leave out kj's comparisons of a C string with a StringPtr
// under C++20, counting on the reversed comparison, which clang 16 does not take for
// capnp/blob.h. These are the very functions the headers give before C++20.
#include <kj/string.h>

namespace kj {
inline bool operator==(const char* a, const StringPtr& b) { return b == a; }
inline bool operator!=(const char* a, const StringPtr& b) { return b != a; }
}  // namespace kj
