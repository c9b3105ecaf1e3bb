// The NVRAM file of the boot disk (the operating system keeps its boot line
// there). Reads and writes start at the caller's offset.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/host/boardIdentity.h"

namespace bsp {
namespace {

bool nvRangeOk(int length, int offset) {
  return offset >= 0 && length >= 0 && offset + length <= kNvRamSize;
}

std::filesystem::path nvRamFile() {
  return rtos::boardOptions().dir / "nvram";
}

}  // namespace

int sysNvRamGet(char* buffer, int length, int offset) {
  if (!buffer || !nvRangeOk(length, offset)) {
    return -1;
  }
  int fd = ::open(nvRamFile().c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    hostLog("sysNvRamGet: open failed\n");
    return -1;
  }
  ssize_t got = ::pread(fd, buffer, static_cast<size_t>(length), offset);
  ::close(fd);
  if (got < 0) {
    hostLog("sysNvRamGet: read failed\n");
    return -1;
  }
  buffer[got] = '\0';
  return 0;
}

int sysNvRamSet(const char* buffer, int length, int offset) {
  if (!buffer || !nvRangeOk(length, offset)) {
    return -1;
  }
  int fd = ::open(nvRamFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    hostLog("sysNvRamSet: open failed\n");
    return -1;
  }
  ssize_t put = ::pwrite(fd, buffer, static_cast<size_t>(length), offset);
  bool ok = put == length && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    hostLog("sysNvRamSet: write failed\n");
    return -1;
  }
  return 0;
}

}  // namespace bsp
