#pragma once
// The shell's file transfers with the boot server: `download` fetches a host file by TFTP
// onto a board disk, `upload` sends a board file to the server. The server is a dotted
// address or a name of the board's host table; "bootHost" when none is given.

#include <cstddef>
#include <cstdio>

namespace rc {

inline constexpr const char* kDefaultTftpServer = "bootHost";

// The local board name for `hostFile`: its base name on the current device without a
// target; the target with the base name added when the target names only a device (as
// "/ata1" or "/ata1/"); the target itself otherwise. Returns `buffer`, or null when there
// is no host file.
char* fullFileName(const char* hostFile, const char* target, char* buffer, std::size_t size);

// 0, or -1 (printed). A missing host file name prints the usage text and returns 0.
int upload(const char* hostFile, const char* server, const char* target, std::FILE* out = nullptr);
// The fetched file replaces the local one only once it has arrived whole.
int download(const char* hostFile, const char* server, const char* target, std::FILE* out = nullptr);

void tftpCommandsAdd();

}  // namespace rc
