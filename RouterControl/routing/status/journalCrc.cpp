#include "RouterControl/routing/status/journalCrc.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rc {

namespace {

constexpr std::uint32_t kPoly = 0xEDB88320u;  // the generator less its x^32 term, x^31 in bit 31

// Table k gives what a byte k bytes before the register's end becomes after the k bytes behind it.
struct CrcTables {
  std::uint32_t t[8][256] = {};
  constexpr CrcTables() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t crc = i << 24;
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? crc << 1 ^ kPoly : crc << 1;
      t[0][i] = crc;
    }
    for (int k = 1; k < 8; ++k)
      for (int i = 0; i < 256; ++i) t[k][i] = t[k - 1][i] << 8 ^ t[0][t[k - 1][i] >> 24];
  }
};

constexpr CrcTables kTables;

#if defined(__x86_64__)

// x^n modulo the generator.
constexpr std::uint64_t PowerOfX(int n) {
  std::uint64_t r = 1;
  for (int i = 0; i < n; ++i) {
    r <<= 1;
    if ((r & 0x100000000u) != 0)
      r ^= 0x100000000u | kPoly;
  }
  return r;
}

// x^64 divided by the generator, less its x^32 term (Barrett's constant).
constexpr std::uint64_t BarrettQuotient() {
  const unsigned __int128 generator = (static_cast<unsigned __int128>(1) << 32) | kPoly;
  unsigned __int128 rest = static_cast<unsigned __int128>(1) << 64;
  std::uint64_t quotient = 0;
  for (int bit = 64; bit >= 32; --bit) {
    if (((rest >> bit) & 1) != 0) {
      rest ^= generator << (bit - 32);
      quotient |= std::uint64_t{1} << (bit - 32);
    }
  }
  return quotient & 0xFFFFFFFFu;
}

constexpr std::uint64_t kX128 = PowerOfX(128), kX192 = PowerOfX(192), kX96 = PowerOfX(96), kX64 = PowerOfX(64);
constexpr std::uint64_t kMu = BarrettQuotient();

// Lane j of a block taken from T + 16 - r is the byte r - 1 - j of the r bytes there (0 past
// them): the first r bytes, most significant first, as the low end of a 128-bit polynomial.
alignas(16) constexpr std::uint8_t kShuffle[32] = {15,   14,   13,   12,   11,   10,   9,    8,    7,    6,    5,
                                                   4,    3,    2,    1,    0,    0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                                   0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// The message as a polynomial, 128 bits at a time, the oldest byte highest: the bytes before
// the last whole blocks first (as leading zeros, which change no CRC of seed 0), then each block
// added to the sum so far times x^128, kept below x^128 modulo the generator; the sum times x^32
// is then reduced to 32 bits.
__attribute__((target("pclmul,ssse3"))) std::uint32_t CrcByFolding(const std::uint8_t* bytes, std::size_t size) {
  const __m128i reverse = _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffle));
  const __m128i fold = _mm_set_epi64x(static_cast<long long>(kX192), static_cast<long long>(kX128));
  const std::size_t head = size % 16 != 0 ? size % 16 : 16;
  __m128i sum = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(kShuffle + 16 - head)));
  for (std::size_t at = head; at < size; at += 16) {
    const __m128i block = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)), reverse);
    sum = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(sum, fold, 0x00), _mm_clmulepi64_si128(sum, fold, 0x11)),
                        block);
  }
  // sum * x^32 = high * x^96 + low * x^32, below x^96.
  const __m128i powers = _mm_set_epi64x(static_cast<long long>(kX64), static_cast<long long>(kX96));
  __m128i below96 = _mm_xor_si128(_mm_clmulepi64_si128(sum, powers, 0x01), _mm_slli_si128(_mm_move_epi64(sum), 4));
  // Its top 32 bits times x^64, below x^64.
  const __m128i top = _mm_srli_si128(below96, 8);
  const std::uint64_t below64 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(
      _mm_xor_si128(_mm_clmulepi64_si128(top, powers, 0x10), _mm_move_epi64(below96))));
  // Barrett: the quotient of its top 32 bits times x^32, then the remainder.
  const std::uint64_t high = below64 >> 32;
  const __m128i constants = _mm_set_epi64x(static_cast<long long>(kPoly), static_cast<long long>(kMu));
  const std::uint64_t quotient =
      high ^ static_cast<std::uint64_t>(_mm_cvtsi128_si64(
                 _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(high)), constants, 0x00))) >>
                 32;
  const std::uint64_t product = static_cast<std::uint64_t>(
      _mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(quotient)), constants, 0x10)));
  return static_cast<std::uint32_t>(below64 ^ product);
}

// Asked once, as the program starts (a CRC asked before that goes by the tables, to the same value).
const bool kFolds = (__builtin_cpu_init(), __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3"));

#endif

}  // namespace

std::uint32_t JournalCrcByTables(const std::uint8_t* bytes, std::size_t size) {
  const auto& t = kTables.t;
  std::uint32_t crc = 0;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint32_t high =
        crc ^ (static_cast<std::uint32_t>(bytes[i]) << 24 | static_cast<std::uint32_t>(bytes[i + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[i + 2]) << 8 | bytes[i + 3]);
    crc = t[7][high >> 24] ^ t[6][high >> 16 & 0xFF] ^ t[5][high >> 8 & 0xFF] ^ t[4][high & 0xFF] ^ t[3][bytes[i + 4]] ^
          t[2][bytes[i + 5]] ^ t[1][bytes[i + 6]] ^ t[0][bytes[i + 7]];
  }
  for (; i < size; ++i) crc = crc << 8 ^ t[0][(crc >> 24 ^ bytes[i]) & 0xFF];
  return crc;
}

std::uint32_t JournalCrc(const std::uint8_t* bytes, std::size_t size) {
#if defined(__x86_64__)
  // Folding reads its first block whole: a message shorter than one goes by the tables.
  if (size >= 16 && kFolds)
    return CrcByFolding(bytes, size);
#endif
  return JournalCrcByTables(bytes, size);
}

}  // namespace rc
