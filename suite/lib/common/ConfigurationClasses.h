#pragma once
// The configuration server's 22 classes in the order the setup tools place them, spelt as
// they are written into the class table (lower-case letters in the third group). The first
// is the configuration server's main class.

#include <array>

namespace suite::common {

inline constexpr int kConfigurationClassCount = 22;
const std::array<const char*, kConfigurationClassCount>& ConfigurationClasses();

}  // namespace suite::common
