#pragma once
// Disk maintenance commands of the target shell: hexadecimal dumps of memory and of a
// file, the directory listing with attributes, label and free space, and the
// re-initialisation of the auxiliary disk. Each prints to `out` (the calling shell
// session when null). Run in the shell task only.

#include <cstdio>

namespace rc {

// Dumps `length` bytes at `address` in rows of 16. A negative `offset` shows memory
// addresses; otherwise the rows are shifted by offset mod 16 and the address column shows
// file offsets. Returns 0.
int bdump(const void* address, int length, const char* label, int offset, std::FILE* out = nullptr);
// Dumps `size` bytes (0: 1024) of a file from `offset`. 0, or -1 (printed).
int fdump(const char* file, int size, int offset = 0, std::FILE* out = nullptr);
// Lists a directory of a board disk (null: the current directory; a name that is not a
// device path is taken on the auxiliary disk). 0, or -1 (printed).
int dir(const char* name, std::FILE* out = nullptr);
// Empties the auxiliary disk. The first call, and the first after each attempt, only
// warns and returns 0; the next one formats. 0 after the warning or a format, -1 on error.
int hdFormat(const char* mountPoint, std::FILE* out = nullptr);
// The five attribute letters "RHSDA" of a dosFs attribute byte, blanks for clear bits;
// one static buffer, overwritten by the next call.
const char* TranslateMode(int attributes);

}  // namespace rc
