#include "suite/programs/DirectControl/TypedNumber.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace suite::directcontrol {

std::optional<std::int16_t> TypedNumber(std::string_view text) {
  std::string number;
  bool digits = false, point = false, exponent = false;
  for (char c : text) {
    if (c == ' ' || c == '\t')
      continue;
    const char last = number.empty() ? '\0' : number.back();
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if ((c == '-' || c == '+') && (number.empty() || last == 'e')) {
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && digits && !exponent) {
      exponent = true;
      c = 'e';
    } else {
      break;
    }
    number += c;
  }
  // A trailing exponent mark or sign belongs to no number.
  while (!number.empty() && (number.back() == 'e' || number.back() == '-' || number.back() == '+')) number.pop_back();
  const double value = digits ? std::strtod(number.c_str(), nullptr) : 0.0;
  const double rounded = std::nearbyint(value);  // the default rounding: halves to even
  if (!std::isfinite(rounded) || rounded < -32768 || rounded > 32767)
    return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace suite::directcontrol
