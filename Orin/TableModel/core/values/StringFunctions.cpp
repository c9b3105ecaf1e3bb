#include "Orin/TableModel/core/values/StringFunctions.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "Orin/TableModel/core/document/Trace.h"

namespace orin::model {
namespace {

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string Lower(std::string s) {
  for (auto& c : s) c = Lower(c);
  return s;
}

}  // namespace

int16_t strspn(const std::string& str, const std::string& chars, Compare compare) {
  return trace::Guard("modStringFunctions", "Function strspn", int16_t{0}, [&] {
    if (str.size() > INT16_MAX || chars.size() > INT16_MAX)
      throw std::overflow_error("Overflow");
    if (str.empty() || chars.empty())
      return int16_t{0};
    const std::string set = compare == Compare::Text ? Lower(chars) : chars;
    int16_t n = 0;
    for (char c : str) {
      if (set.find(compare == Compare::Text ? Lower(c) : c) == std::string::npos)
        break;
      ++n;
    }
    return n;
  });
}

int16_t strispn(const std::string& str, const std::string& chars) {
  return strspn(str, chars, Compare::Text);
}

std::string strtok(const std::string& str, const std::string& separators, int16_t& startidx) {
  return trace::Guard("modStringFunctions", "Function strtok", std::string(), [&]() -> std::string {
    if (startidx == 0)
      return {};
    const auto length = static_cast<int32_t>(str.size());
    if (str.empty() || startidx > length || startidx < 0) {
      startidx = 0;
      return {};
    }
    const size_t from = static_cast<size_t>(startidx - 1);
    if (separators.empty()) {
      startidx = 0;
      return str.substr(from);
    }
    const size_t p = Lower(str).find(Lower(separators), from);
    if (p == std::string::npos) {
      startidx = 0;
      return str.substr(from);
    }
    std::string token = str.substr(from, p - from);
    const int32_t next = static_cast<int32_t>(p) + 2;  // 1-based position after the separator's first character
    startidx = next > length ? int16_t{0} : static_cast<int16_t>(next);
    return token;
  });
}

Value CaseAdjust(const Value& value, bool adjust) {
  return trace::Guard("modStringFunctions", "Function CaseAdjust", Value(), [&] {
    if (value.IsText() && adjust)
      return Value(Lower(value.Text()));
    return value;
  });
}

}  // namespace orin::model
