#include "RouterControl/config/images/engine/crc32.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable(std::uint32_t polynomial) {
  std::array<std::uint32_t, 256> table{};
  for (int i = 0; i < 128; ++i) {
    const std::uint32_t shifted = table[i] << 1;
    if (table[i] & 0x80000000u) {
      table[2 * i] = shifted ^ polynomial;
      table[2 * i + 1] = shifted;
    } else {
      table[2 * i] = shifted;
      table[2 * i + 1] = shifted ^ polynomial;
    }
  }
  return table;
}

constexpr auto kTable = MakeTable(0xEDB88320u);

}  // namespace

const std::uint32_t Crc32::crcTable[256] = {
#define ROW(i) kTable[i], kTable[i + 1], kTable[i + 2], kTable[i + 3], kTable[i + 4], kTable[i + 5], kTable[i + 6], kTable[i + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),  ROW(64),  ROW(72),  ROW(80),
    ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120), ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168),
    ROW(176), ROW(184), ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

std::uint32_t Crc32::GetBufCrc(const unsigned char* buffer, std::uint32_t length) const {
  KX_ASSERT(buffer != nullptr);
  std::uint32_t crc = seed_;
  for (std::uint32_t i = 0; i < length; ++i) {
    crc = (crc << 8) ^ crcTable[((crc >> 24) ^ buffer[i]) & 0xFF];
  }
  return crc;
}

std::uint32_t Crc32::GetFileCrc(const std::filesystem::path& fileName) const {
  KX_ASSERT(!fileName.empty());
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "r"), &std::fclose);
  if (!file) {
    const int error = errno;
    bsp::kx7000DiagDisplayPost(85);
    bsp::kx7000AbdicateControl();
    logEvent(Severity::FATAL, Component::CONFIG, Effects::OPERATIONS, 85,
             {fileName.string(), error, std::generic_category().message(error)});
    return 0;
  }
  std::uint32_t crc = seed_;
  std::array<unsigned char, 1024> block;
  std::size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), file.get())) > 0) {
    crc = Crc32(crc).GetBufCrc(block.data(), static_cast<std::uint32_t>(got));
  }
  return crc;
}

void Crc32::BuildTable(std::uint32_t polynomial) {
  const auto table = MakeTable(polynomial);
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i % 6 == 0) {
      rtos::shellPrintf("\n");
    }
    rtos::shellPrintf("0x%08x, ", table[i]);
  }
}

std::uint32_t GetBufCrc32(const void* buffer, std::uint32_t length) {
  return Crc32().GetBufCrc(static_cast<const unsigned char*>(buffer), length);
}

std::uint32_t GetFileCrc32(const std::filesystem::path& fileName) {
  return Crc32().GetFileCrc(fileName);
}

int BuildTable32(std::uint32_t polynomial) {
  Crc32::BuildTable(polynomial);
  return 0;
}

}  // namespace rc
