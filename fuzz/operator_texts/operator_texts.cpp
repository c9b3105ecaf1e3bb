// The small texts an operator types or a settings file holds: a trace component's "Mask" (the
// editor's trace filter) and a board's Ethernet address. The first byte picks the text, the
// rest is it.
// Checks: an address reads exactly when it is six pairs of hexadecimal digits split by ':' or
// '-', and the address as written reads back the same; a mask ignores leading blanks and what
// follows its number, a hexadecimal mask of up to four digits is a 16-bit number, and the mask
// written in decimal reads back the same.
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "Orin/Common/LogFilter.h"
#include "RouterControl/host/boardIdentity.h"
#include "fuzz/fuzzCheck.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace operator_texts_fuzz {

bool IsHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Six pairs of hexadecimal digits, split by ':' or '-' (either, in any mix).
bool LooksLikeMac(std::string_view text) {
  if (text.size() != 17)
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool separator = i % 3 == 2;
    if (separator ? (text[i] != ':' && text[i] != '-') : !IsHex(text[i]))
      return false;
  }
  return true;
}

void CheckMac(std::string_view text) {
  const auto mac = rtos::parseMac(text);
  fuzz::Require(mac.has_value() == LooksLikeMac(text), "an address reads exactly when it has the address's form");
  if (!mac)
    return;
  const std::string written = rtos::formatMac(*mac);
  fuzz::Require(LooksLikeMac(written), "an address is written in the address's form");
  const auto again = rtos::parseMac(written);
  fuzz::Require(again && *again == *mac, "an address as written reads back the same");
}

void CheckMask(const std::string& text) {
  using orin::common::LogFilter;
  const std::int32_t mask = LogFilter::parseMask(text);
  fuzz::Require(LogFilter::parseMask(" \t " + text) == mask, "leading blanks change no mask");
  // A character that can continue no number ends the text as well as its end does.
  fuzz::Require(LogFilter::parseMask(text + "z") == mask, "what follows a mask's number changes nothing");
  fuzz::Require(LogFilter::parseMask(std::to_string(mask)) == mask, "a mask written in decimal reads back the same");
  const std::size_t start = text.find_first_not_of(" \t");
  if (start != std::string::npos && text.size() - start > 2 && text[start] == '&' &&
      (text[start + 1] == 'H' || text[start + 1] == 'h')) {
    std::size_t digits = 0;
    while (start + 2 + digits < text.size() && IsHex(text[start + 2 + digits])) ++digits;
    if (digits >= 1 && digits <= 4)
      fuzz::Require(mask >= -32768 && mask <= 32767, "up to four hexadecimal digits are a 16-bit mask");
    if (digits > 8)
      fuzz::Require(mask == 0, "more than eight hexadecimal digits are no mask");
  }
}

}  // namespace operator_texts_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace operator_texts_fuzz;
  if (size < 1 || size > 256)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1)
    CheckMac(text);
  else
    CheckMask(text);
  return 0;
}
