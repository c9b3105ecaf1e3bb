// The installation's device types file (the common set's "dev_type"), read as the set compiler
// reads it. It must end with the types or an error naming the line, never a crash or a read
// outside the input; a read file's types are in range and as many as its non-blank lines, and a
// refused file yields no types.
#include <cstdint>
#include <string>
#include <string_view>

#include "Orin/SetCompiler/DeviceTypes.h"
#include "fuzz/fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = orin::setcompiler::ParseDeviceTypes(text);
  if (!read.error.empty()) {
    fuzz::Require(read.types.empty(), "a refused file yields no types");
    fuzz::Require(read.error.starts_with("line "), "a refusal names its line");
    return 0;
  }
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t newline = text.find('\n', at);
    std::string_view line = text.substr(at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.find_first_not_of(' ') != std::string_view::npos)
      ++lines;
    at = newline == std::string_view::npos ? text.size() : newline + 1;
  }
  fuzz::Require(read.types.size() == lines, "a read file has a type for each non-blank line");
  for (const auto& t : read.types) {
    fuzz::Require(t.name.size() <= 8, "a type's name is at most eight characters");
    fuzz::Require(t.name.find('\n') == std::string::npos, "a type's name holds no line break");
  }
  return 0;
}
