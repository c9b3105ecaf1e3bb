#pragma once
// The checks a control makes of a request's arguments before anything is sent; each
// refusal raises 0x800A017C with its text.

#include <cstdint>
#include <initializer_list>
#include <span>

namespace suite::controls {

// The count as a number of entries: refused below 1 ("Invalid count <n>.") and above
// `limit` (`tooMany`).
std::size_t CheckCount(std::int16_t count, std::size_t limit, const char* tooMany);
// Every array holds at least `n` entries.
void CheckArrays(std::size_t n, std::initializer_list<std::span<const std::int16_t>> arrays);
// 0 <= value < count: "<what> <value> is outside 0 to <count - 1>."
void CheckNumber(const char* what, std::int32_t value, std::int32_t count);
// The code is one of `allowed`.
void CheckCode(std::int16_t code, std::initializer_list<std::int16_t> allowed);

}  // namespace suite::controls
