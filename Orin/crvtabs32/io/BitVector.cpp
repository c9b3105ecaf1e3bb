#include "Orin/crvtabs32/io/BitVector.h"

#include <functional>

#include "Orin/crvtabs32/io/Error.h"

namespace suite::crvtabs {
namespace {

std::size_t bytesFor(int bits) {
  return static_cast<std::size_t>((bits + 7) / 8);
}

}  // namespace

BitVector::BitVector(int bits) : storage_(bytesFor(bits)), size_(bits) {}

BitVector::BitVector(std::span<const std::uint8_t> bytes)
    : storage_(bytes.begin(), bytes.end()), size_(static_cast<int>(bytes.size() * 8)) {}

void BitVector::resize(int bits) {
  if (bits != size_) {
    storage_.resize(bytesFor(bits), 0);
    size_ = bits;
  }
}

int BitVector::operator[](int index) const {
  Check(index >= 0 && index < size_, "(index >= 0) && (index < size)");
  return (storage_[static_cast<std::size_t>(index / 8)] >> (index % 8)) & 1;
}

void BitVector::set(int index, bool value) {
  Check(index >= 0 && index < size_, "(index >= 0) && (index < size)");
  auto& byte = storage_[static_cast<std::size_t>(index / 8)];
  const auto mask = static_cast<std::uint8_t>(1u << (index % 8));
  byte = static_cast<std::uint8_t>(value ? byte | mask : byte & ~mask);
}

int BitVector::toggle(int index) {
  set(index, (*this)[index] == 0);
  return (*this)[index];
}

template <class Op>
BitVector BitVector::combine(const BitVector& v, Op op) const {
  Check(size_ == v.size_, "size == v.size");
  BitVector result(size_);
  for (std::size_t i = 0; i < storage_.size(); ++i) {
    result.storage_[i] = static_cast<std::uint8_t>(op(storage_[i], v.storage_[i]));
  }
  return result;
}

BitVector BitVector::operator&(const BitVector& v) const {
  return combine(v, std::bit_and<>());
}
BitVector BitVector::operator|(const BitVector& v) const {
  return combine(v, std::bit_or<>());
}
BitVector BitVector::operator^(const BitVector& v) const {
  return combine(v, std::bit_xor<>());
}

}  // namespace suite::crvtabs
