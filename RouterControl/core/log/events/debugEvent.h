#pragma once
// A debug message on its way to the logger: formatted when it is posted, so nothing in it
// points back into the poster's memory.

#include <array>
#include <cstdint>

#include "RouterControl/core/coreServices.h"

namespace rc {

struct DebugEvent {
  static constexpr std::size_t kMaxText = 200;  // longer texts are cut
  static constexpr std::size_t kMaxFile = 40;

  VideoStamp stamp;
  std::uint32_t taskId = 0;
  int line = 0;
  std::array<char, kMaxFile> file{};  // NUL-terminated source base name
  std::array<char, kMaxText> text{};  // NUL-terminated formatted text
};

}  // namespace rc
