#include "RouterControl/core/util/crc16.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "formats/crc16.h"

namespace rc {

std::uint16_t Crc16::GetBufCrc(const void* buffer, std::uint32_t length) const {
  RTOS_ASSERT(buffer != nullptr && "databuf");
  return formats::crc16Update(start_, buffer, length);
}

std::uint16_t Crc16::GetFileCrc(const std::filesystem::path& path, const std::string& shownAs) const {
  RTOS_ASSERT(!path.empty() && "fnin");
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
  if (!file) {
    const int error = errno;
    logEvent(Severity::INFO, Component::SYSTEM, Effects::NOTHING, 85,
             {shownAs.empty() ? path.string() : shownAs, error, std::generic_category().message(error)});
    return 0;
  }
  std::uint16_t crc = start_;
  std::array<char, 1024> block;
  std::size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), file.get())) > 0) {
    crc = formats::crc16Update(crc, block.data(), got);
  }
  return crc;
}

std::uint16_t GetBufCrc16(const void* buffer, std::uint32_t length) {
  return Crc16().GetBufCrc(buffer, length);
}

std::uint16_t GetFileCrc16(const std::filesystem::path& path, const std::string& shownAs) {
  return Crc16().GetFileCrc(path, shownAs);
}

}  // namespace rc
