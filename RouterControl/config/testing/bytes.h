#pragma once
// Byte strings built by hand for the tests: big-endian numbers, space-padded names and
// pieces joined end to end.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace rc::test {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}

inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, static_cast<std::uint16_t>(v >> 16));
  Put16(b, static_cast<std::uint16_t>(v));
}

// `name` in `width` bytes, padded with spaces (cut when longer).
inline void PutName(Bytes& b, const std::string& name, std::size_t width = 8) {
  for (std::size_t i = 0; i < width; ++i) b.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ');
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace rc::test
