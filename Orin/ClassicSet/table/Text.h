#pragma once

#include <string>
#include <string_view>

// Byte-text helpers of the set files. Blanks are the space character only; letter case is
// folded for ASCII letters only, so bytes of the 8-bit code page pass through unchanged.
namespace orin::classic::txt {

std::string trim(std::string_view s);
std::string trimRight(std::string_view s);
std::string upper(std::string_view s);
std::string lower(std::string_view s);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool isBlank(std::string_view s);

}  // namespace orin::classic::txt
