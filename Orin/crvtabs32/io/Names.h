#pragma once
// Names inside list elements are fixed-width, blank-padded and not terminated. These
// helpers compare and trim them the way every lookup of the library does: without
// regard to case or surrounding blanks.

#include <cstddef>
#include <string>
#include <string_view>

namespace suite::crvtabs {

// The text of a fixed-width field: at most `width` bytes, cut at a NUL if one occurs.
std::string_view FieldText(const char* field, std::size_t width);
inline std::string_view FieldText(const unsigned char* field, std::size_t width) {
  return FieldText(reinterpret_cast<const char*>(field), width);
}

// Removes leading and trailing blanks (the space character only).
std::string_view Strip(std::string_view text);
void tstrstrip(std::string& text);

// Compares two names without regard to case or surrounding blanks: whole texts when
// `len` is negative, at most `len` characters of each otherwise; `len` 0 is equal.
// Returns below 0, 0 or above 0.
int tstricmp(std::string_view str1, std::string_view str2, int len);

// The comparison of 8-character list names.
inline bool NamesEqual(std::string_view a, std::string_view b) {
  return tstricmp(a, b, 8) == 0;
}

// Whole-string equality without regard to case (list names of the composite file).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

std::string ToUpper(std::string_view text);

// Upper-case copy of a set name cut at its first ".", as the set lookups use it.
std::string SetKey(std::string_view setName);

}  // namespace suite::crvtabs
