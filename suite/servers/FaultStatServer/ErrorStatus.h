#pragma once
// The error status datagram as the error status server reads it: the envelope (the
// source address is the reporting board), then at 12 the kind 0xF1 and sub-kind 0x01, at
// 14 the 32-bit error mask, at 18 the message size and from 20 the message.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace suite::faultstat {

inline constexpr std::uint16_t kErrorGroup = 0x8003;
inline constexpr std::uint8_t kErrorKind = 0xF1;
inline constexpr std::uint8_t kErrorSubkind = 0x01;
inline constexpr std::size_t kErrorHeaderSize = 20;

struct ErrorStatus {
  std::int16_t boardNumber;
  std::int32_t errorMask;
  std::int16_t messageSize;
  std::span<const std::uint8_t> message;  // inside the datagram
};

// Reads a datagram; nothing when it is shorter than 20 bytes or its message size runs
// past its end (it is never read beyond its bytes).
std::optional<ErrorStatus> DecodeErrorStatus(std::span<const std::uint8_t> datagram);

}  // namespace suite::faultstat
