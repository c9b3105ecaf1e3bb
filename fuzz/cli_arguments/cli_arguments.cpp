// The command line's numbers (cli::parseInteger): a word of any bytes against bounds of any
// values, the bounds' interesting ones (0, 1, the ports' 65535, the ends of the 32- and 64-bit
// ranges) picked more often.
// Input: two bytes choosing each bound (a byte below 0xF0 picks from the table, 0xF0 and up
// takes the next eight bytes as the bound), then the word.
// Checks: a word is taken exactly when it is an optional '-' (only where the lower bound is
// negative) and decimal digits whose value lies within the bounds, and then its value is that
// number; never a value outside the bounds.
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "fuzz/fuzzCheck.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace cli_arguments_fuzz {

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kBounds[] = {0,      1,      -1,     2,          10,         255,    65535,
                                    65536,  -65536, 1000,   2147483647, -2147483648LL, 4294967295LL,
                                    kMin64, kMax64, kMin64 + 1, kMax64 - 1, -10};

struct Input {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  std::int64_t Bound() {
    const std::uint8_t pick = at < size ? data[at++] : 0;
    if (pick < 0xF0)
      return kBounds[pick % std::size(kBounds)];
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | (at < size ? data[at++] : 0);
    std::int64_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
};

// The number the word spells, by digits of its own; nullopt for anything else or a number
// beyond 64 bits.
std::optional<std::int64_t> Spelled(std::string_view word, bool negativeAllowed) {
  bool negative = false;
  if (!word.empty() && word.front() == '-' && negativeAllowed) {
    negative = true;
    word.remove_prefix(1);
  }
  if (word.empty())
    return std::nullopt;
  __int128 value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > static_cast<__int128>(kMax64) + 1)
      return std::nullopt;
  }
  if (negative)
    value = -value;
  if (value < kMin64 || value > kMax64)
    return std::nullopt;
  return static_cast<std::int64_t>(value);
}

}  // namespace cli_arguments_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cli_arguments_fuzz;
  if (size > 256)
    return 0;
  Input in{data, size};
  const std::int64_t min = in.Bound(), max = in.Bound();
  const std::string_view word(reinterpret_cast<const char*>(data) + in.at, size - in.at);
  const auto got = cli::parseInteger(word, min, max);
  const auto spelled = Spelled(word, min < 0);
  const bool within = spelled && *spelled >= min && *spelled <= max;
  fuzz::Require(got.has_value() == within, "a word is taken exactly when it spells a number within the bounds");
  if (got) {
    fuzz::Require(*got == *spelled, "the value taken is the number the word spells");
    fuzz::Require(*got >= min && *got <= max, "a value taken lies within the bounds");
  }
  return 0;
}
