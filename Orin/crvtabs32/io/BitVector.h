#pragma once
// A fixed-size vector of bits. Bit i is bit (i mod 8) of byte i / 8, counting from the
// least significant bit. Used for the per-element byte-order flags of list tables.

#include <cstdint>
#include <span>
#include <vector>

namespace suite::crvtabs {

class BitVector {
 public:
  BitVector() = default;
  explicit BitVector(int bits);
  // A vector holding a copy of `bytes`, bytes x 8 bits long.
  explicit BitVector(std::span<const std::uint8_t> bytes);

  int size() const { return size_; }
  std::span<const std::uint8_t> bytes() const { return storage_; }

  // Keeps the bytes that fit in both sizes; new bytes are zero.
  void resize(int bits);

  int operator[](int index) const;
  void set(int index, bool value);
  // Flips bit `index` and returns its new value.
  int toggle(int index);

  // Bytewise operations of two vectors of the same size; other sizes fail a check.
  BitVector operator&(const BitVector& v) const;
  BitVector operator|(const BitVector& v) const;
  BitVector operator^(const BitVector& v) const;

 private:
  template <class Op>
  BitVector combine(const BitVector& v, Op op) const;

  std::vector<std::uint8_t> storage_;
  int size_ = 0;
};

}  // namespace suite::crvtabs
