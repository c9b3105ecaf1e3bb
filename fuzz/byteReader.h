#pragma once
// The input of a target that reads it as a stream of operations: bytes taken one at a time, 0
// once they are all taken.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

struct ByteReader {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  bool More() const { return at < size; }
  std::uint8_t Next() { return at < size ? data[at++] : 0; }
  // A signed 16-bit number, low byte first.
  int Number() {
    const int low = Next();
    return static_cast<std::int16_t>(low | (Next() << 8));
  }
  // Up to `most` bytes (their count is the next byte, modulo most + 1), without NULs.
  std::string Text(std::size_t most) {
    std::string text;
    for (std::size_t n = Next() % (most + 1); n > 0 && More(); --n) {
      const char c = static_cast<char>(Next());
      if (c != '\0')
        text += c;
    }
    return text;
  }
};

}  // namespace fuzz
