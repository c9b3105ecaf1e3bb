#pragma once
// Shell utilities that find the bootable images and configuration files on the board's
// disks, with their sizes, CRC-16 and versions, and report free disk space. Directory
// arguments are board paths ("/ata0", "/ata1/SETS"); names found are reported the same way.

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

enum ImageKind { ANY_IMAGE = 0, BOOTABLE_IMAGE = 1, CONFIG_IMAGE = 2 };

struct ImageEntry {
  ImageKind kind = BOOTABLE_IMAGE;
  std::string fileName;  // as found: directory + "/" + entry
  std::string version;
  std::uint32_t size = 0;
  std::uint16_t crc16 = 0;
};

// True when the path can be opened for reading; otherwise raises event 33 and answers false.
bool isFSPresent(const char* path);
// Names are compared case-sensitively, as the boot disk's own names are written.
bool isBootableImage(const char* name);
bool isConfigImage(const char* name);

// Every image of `kind` under `dir` and its subdirectories, the newest find first; two
// files with the same version, size and CRC-16 are listed once.
std::vector<ImageEntry> findAllImages(const char* dir, int kind);
// Bootable images (kind 1) or configuration files (kind 2) under `dir`; 0 for another
// kind or a directory that is not there.
int countImages(const char* dir, int kind);
// The file's size, 0 when it cannot be examined.
std::uint32_t computeSize(const char* path);
// Kind 2: the configuration version recorded in the file; kind 1: empty. Always -1.
int extractVersion(const char* path, std::string& version, int kind);

int bootablesShow(const char* dir);
int configsShow(const char* dir);
int versionStringShow(const char* file);
int versionShow();

// Free bytes of the disk holding `path`: all ones when the count does not fit 32 bits,
// 0 on failure (event 33 when the path cannot be opened).
std::uint32_t fsSpaceAvailable(const char* path);
std::uint64_t fsSpaceAvailable64(const char* path);

// Registers the utilities with the target shell.
void cfgUtilsAdd();

}  // namespace rc
