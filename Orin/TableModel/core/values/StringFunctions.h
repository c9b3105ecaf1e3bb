#pragma once

// Text helpers of the validation rules. Positions are 1-based.

#include <cstdint>
#include <string>

#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {

enum class Compare { Binary, Text };  // exact, or ignoring letter case

// Length of the leading run of `str` made of characters of `chars`.
int16_t strspn(const std::string& str, const std::string& chars, Compare compare = Compare::Binary);
int16_t strispn(const std::string& str, const std::string& chars);
// The next token; `startidx` is where it starts (1 at first) and becomes 0 when
// no token is left. The whole `separators` text separates, ignoring case.
std::string strtok(const std::string& str, const std::string& separators, int16_t& startidx);
// The text in lower case when `adjust`; otherwise (or for a non-text) the value unchanged.
Value CaseAdjust(const Value& value, bool adjust);

}  // namespace orin::model
