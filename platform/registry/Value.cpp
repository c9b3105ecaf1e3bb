#include "platform/registry/Value.h"

namespace platform::registry {

std::string multiStringBytes(const MultiString& texts) {
  std::string bytes;
  for (const auto& text : texts) {
    bytes += text;
    bytes += '\0';
  }
  bytes += '\0';
  return bytes;
}

std::optional<MultiString> multiStringFromBytes(std::string_view bytes) {
  // Without the final NUL the list is cut short; with it, what is before it is
  // texts each ended by a NUL.
  if (bytes.empty() || bytes.back() != '\0')
    return std::nullopt;
  bytes.remove_suffix(1);
  MultiString texts;
  while (!bytes.empty()) {
    auto end = bytes.find('\0');
    if (end == std::string_view::npos)
      return std::nullopt;
    texts.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  return texts;
}

}  // namespace platform::registry
