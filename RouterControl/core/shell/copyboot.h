#pragma once
// `copyboot`: installs a boot image as a contiguous file on the boot disk. The old
// destination is kept under a temporary name until the copy is complete, and put back
// when the copy fails.

#include <cstdio>

namespace rc {

inline constexpr const char* kBootImageSource = "/ata0/bootrom.bin";
inline constexpr const char* kBootImage = "/ata0/bootrom.sys";

// Copies `source` (null: the default) to `destination` (null: the default). 0, or -1
// (printed; the old destination stays).
int copyboot(const char* source, const char* destination, std::FILE* out = nullptr);
// The byte count of a board file, counted by reading it through; -1 when unreadable.
long readFileSize(const char* path);

}  // namespace rc
