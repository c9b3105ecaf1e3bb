#include "Orin/Application/shell/OSVersion.h"

#include <sys/utsname.h>

#include <array>
#include <cstdint>

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Common/Procedure.h"
#include "Orin/Logger/Icons.h"

namespace orin::editor {

namespace {

constexpr int32_t kMask = 0x8000;

// The first three numbers of a release text ("6.1.0-18-amd64" gives 6, 1, 0),
// each as a signed 32-bit value; a missing number is 0.
std::array<int32_t, 3> releaseNumbers(const std::string& release) {
  std::array<int32_t, 3> numbers{};
  std::size_t at = 0;
  for (auto& number : numbers) {
    if (at >= release.size() || release[at] < '0' || release[at] > '9')
      break;
    uint32_t value = 0;
    for (; at < release.size() && release[at] >= '0' && release[at] <= '9'; ++at)
      value = value * 10 + static_cast<uint32_t>(release[at] - '0');
    number = static_cast<int32_t>(value);
    if (at >= release.size() || release[at] != '.')
      break;
    ++at;
  }
  return numbers;
}

}  // namespace

std::pair<std::string, std::string> OSVersion::Messages(const std::optional<SystemName>& name) {
  const std::string title = name ? name->system : "Failed";
  const auto numbers = name ? releaseNumbers(name->release) : std::array<int32_t, 3>{};
  return {title + "  Major=" + std::to_string(numbers[0]) + " Minor=" + std::to_string(numbers[1]) +
              " Build=" + std::to_string(numbers[2]),
          "Additional OS Info: " + (name ? name->version : std::string(128, ' '))};
}

std::optional<OSVersion::SystemName> OSVersion::Query() {
  struct utsname name {};
  if (::uname(&name) != 0)
    return std::nullopt;
  return SystemName{name.sysname, name.release, name.version};
}

void OSVersion::LogVersionInfo() {
  LogVersionInfo(Query);
}

void OSVersion::LogVersionInfo(const Source& source) {
  orin::common::Procedure proc(TraceFilter(), "OSVersion", "Sub LogVersionInfo");
  proc.run([&] {
    const auto [first, second] = Messages(source());
    TraceFilter().AddMessage(first, orin::logger::Icon_None, kMask);
    TraceFilter().AddMessage(second, orin::logger::Icon_None, kMask);
  });
}

}  // namespace orin::editor
