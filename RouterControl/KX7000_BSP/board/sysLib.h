#pragma once
// Board services of the system library: the battery clock, the SNTP server's
// clock hook, the NVRAM file, the board's Ethernet address and the reset.

#include <cstdint>
#include <ctime>

namespace bsp {

// Calendar time from the clock chip (two-digit years below 80 are 20xx): 0.
int sysRtcGet(struct tm* time);
// 0, or -1 (nothing written) when a field is out of range or the year is
// outside 1900-2099.
int sysRtcSet(const struct tm* time);

// SNTP server clock hook: request 3 writes seconds since 1900 and nanoseconds
// into buffer[0..1]; requests 1 and 2 write nothing; 0, or -1 for other requests.
int sntpsClockHook(int request, std::uint32_t* buffer);
// Sets the board clock from an SNTP server on this machine or network (UDP port
// 123, or "host:port"); 0, or -1 when no answer came within `timeoutTicks`.
int sntpTimeGet(const char* server, int timeoutTicks);

// The NVRAM file /ata0nvram.txt (4096 bytes). Get reads `length` bytes at
// `offset` into buffer and ends them with a NUL (buffer holds length + 1); Set
// writes them at `offset`. 0, or -1 on a bad range or a file error (logged).
inline constexpr int kNvRamSize = 4096;
int sysNvRamGet(char* buffer, int length, int offset);
int sysNvRamSet(const char* buffer, int length, int offset);

// Unit 0: the board's Ethernet address into `address` (6 bytes), 0; else -1.
int sysEnetAddrGet(int unit, std::uint8_t* address);

// Restarts the board at once.
[[noreturn]] void reset();

}  // namespace bsp
