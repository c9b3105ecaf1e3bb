#include "RouterControl/core/log/files/recordFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "RouterControl/host/disks/disks.h"

namespace rc {

RecordFile::Walk RecordFile::Read(int fd, std::size_t minLength, std::size_t maxLength,
                                  const std::function<bool(std::span<const std::uint8_t>)>& visit) {
  constexpr std::size_t kBlock = 1024;
  std::vector<std::uint8_t> buffer;
  std::size_t used = 0;  // bytes of buffer consumed by whole records
  for (;;) {
    // Keep only the incomplete tail, then append the next block.
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
    used = 0;
    const std::size_t had = buffer.size();
    buffer.resize(had + kBlock);
    const ssize_t n = ::read(fd, buffer.data() + had, kBlock);
    if (n < 0) return Walk::READ_ERROR;
    buffer.resize(had + static_cast<std::size_t>(n));
    while (buffer.size() - used >= 4) {
      const std::uint32_t length = Word(buffer.data() + used);
      if (length == 0) return Walk::END;
      if (length < minLength || length > maxLength) return Walk::BAD_LENGTH;
      if (buffer.size() - used < length) break;
      if (!visit({buffer.data() + used, length})) return Walk::STOPPED;
      used += length;
    }
    if (n == 0) return Walk::END;  // past the end of the file without a marker
  }
}

int RecordFile::Open(const std::string& boardPath, int flags, std::string* hostPath) {
  auto host = rtos::Disks::resolve(boardPath);
  if (!host) {
    errno = ENOENT;
    return -1;
  }
  const int fd = ::open(host->c_str(), flags | O_CLOEXEC, 0644);
  if (fd >= 0 && hostPath)
    *hostPath = host->native();
  return fd;
}

int RecordFile::CreateContiguous(const std::string& boardPath, std::uint64_t bytes, std::string* hostPath) {
  if (!rtos::Disks::createContiguous(boardPath, bytes)) {
    if (errno == 0) errno = ENOSPC;
    return -1;
  }
  return Open(boardPath, O_RDWR, hostPath);
}

bool RecordFile::Remove(const std::string& boardPath) {
  auto host = rtos::Disks::resolve(boardPath);
  std::error_code error;
  if (!host || !std::filesystem::remove(*host, error)) {
    errno = error ? error.value() : ENOENT;
    return false;
  }
  return true;
}

bool RecordFile::Rename(const std::string& from, const std::string& to, std::string* hostTo) {
  auto hostFrom = rtos::Disks::resolve(from);
  auto host = rtos::Disks::resolve(to);
  if (!hostFrom || !host) {
    errno = ENOENT;
    return false;
  }
  if (::rename(hostFrom->c_str(), host->c_str()) != 0) return false;
  if (hostTo) *hostTo = host->native();
  return true;
}

bool RecordFile::WriteAt(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset) {
  const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
  if (n >= 0 && static_cast<std::size_t>(n) != bytes.size()) errno = ENOSPC;
  return n >= 0 && static_cast<std::size_t>(n) == bytes.size();
}

void RecordFile::PrintErrno(std::FILE* out, int error) {
  std::fprintf(out, "       (0x%X) %s\n", static_cast<unsigned>(error), std::strerror(error));
}

void RecordFile::PutText(std::uint8_t* at, const std::string& text) {
  std::memcpy(at, text.data(), std::min(text.size(), kTextBytes - 1));
}

std::string RecordFile::Text(const std::uint8_t* at) {
  const auto* chars = reinterpret_cast<const char*>(at);
  return std::string(chars, strnlen(chars, kTextBytes));
}

void RecordFile::Report(std::FILE* out, const char* format, const std::string& name, int error) {
  std::fprintf(out, format, name.c_str());
  PrintErrno(out, error);
}

std::uint32_t RecordFile::Word(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace rc
