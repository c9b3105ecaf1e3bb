#pragma once
// bootfsLib: the board's disks. The boot disk "/ata0" and the auxiliary disk
// "/ata1" are mounted at start-up; the library remembers where the board booted
// from and hands out mount names and path prefixes. Accessors report a missing
// disk with a driver error (errno, one log line) and a null or -1 result.

#include <string>

namespace bsp {

// The board's boot line: the one given to the board, else the one kept in the
// NVRAM file, else the default "ata(0,0)host:/ata0/vxWorks o=gei" (booted
// from the boot disk, control network on the gei interface).
std::string bootLineGet();

int bootfsInit();
// With no name: checks every disk not yet checked; with a name: every disk whose
// device name is a prefix of it, checked before or not.
void bootfsCheckDisk(const char* name = nullptr);
void bootfsSetCheckDisk(const char* name = nullptr);
const char* bootfsDiskName(int index);  // "/ata0", "/ata1"; null for other indexes
void bootfsPathNameCopy(char* buffer);  // boot mount point and "/"; untouched without boot disk
const char* bootfsMountName();
void bootfsAuxPathNameCopy(char* buffer);
const char* bootfsAuxMountName();
const char* bootfsFloppyMountName();
int bootfsIsRemoteBooted();
int bootfsIsFloppyBooted();
int bootfsIsAuxMounted();
int bootfsBootParamsGet(int* controller, int* drive);
int bootfsDiskParamsGet(int index, int* controller, int* drive);
int bootfsIsDiskChecked(int index);
void bootfsReset();  // forgets the mounts (a fresh board, for tests)

}  // namespace bsp
