#pragma once
// An unsigned integer kept as little-endian bytes, least significant first; it needs no
// alignment, so it can sit at any offset of a message or record.

#include <array>
#include <cstdint>
#include <type_traits>

namespace rc {

template <typename T>
class LittleEndian {
  static_assert(std::is_unsigned_v<T>);

 public:
  LittleEndian() = default;
  LittleEndian(T value) { Store(value); }  // NOLINT: converts like the integer it holds

  operator T() const {  // NOLINT
    T value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | bytes_[i]);
    return value;
  }

  // Adds `other`, wrapping at the type's width.
  LittleEndian& operator+=(const LittleEndian& other) {
    Store(static_cast<T>(static_cast<T>(*this) + static_cast<T>(other)));
    return *this;
  }

 private:
  void Store(T value) {
    for (auto& byte : bytes_) {
      byte = static_cast<std::uint8_t>(value);
      value = static_cast<T>(value >> 4 >> 4);
    }
  }

  std::array<std::uint8_t, sizeof(T)> bytes_{};
};

using le_dword = LittleEndian<std::uint32_t>;
using le_word = LittleEndian<std::uint16_t>;

static_assert(sizeof(le_dword) == 4 && alignof(le_dword) == 1);
static_assert(sizeof(le_word) == 2 && alignof(le_word) == 1);

}  // namespace rc
