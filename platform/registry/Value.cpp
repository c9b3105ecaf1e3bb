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

std::string storedBytes(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value))
    return *text + '\0';
  if (const auto* number = std::get_if<std::uint32_t>(&value)) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((*number >> (8 * i)) & 0xFF);
    return bytes;
  }
  if (const auto* bytes = std::get_if<Bytes>(&value))
    return std::string(bytes->begin(), bytes->end());
  return multiStringBytes(std::get<MultiString>(value));
}

std::uint32_t littleEndianNumber(std::string_view bytes) {
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) n |= std::uint32_t(std::uint8_t(bytes[i])) << (8 * i);
  return n;
}

}  // namespace platform::registry
