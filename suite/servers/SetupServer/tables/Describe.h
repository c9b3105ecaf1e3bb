#pragma once
// The shapes of accessor that the table components share, over any table T: a count of
// records, a value or a flag of the record a call names, a name of 8 characters.

#include <cstdint>
#include <string>

#include "suite/servers/SetupServer/TableAccessor.h"

namespace suite::setup {

// The record number a call names: its index, or its board number.
template <typename Params>
std::uint16_t IndexOf(const Params& p) {
  if constexpr (requires { p.getIndex(); })
    return Record(static_cast<std::int16_t>(p.getIndex()));
  else
    return p.getBoardNum();
}

// The number of records (any member of T without arguments).
template <typename Context, typename T, typename Set, typename Member>
Accessor<T, Context> Count(const char* table, const char* out, Set set, Member member) {
  return Accessor<T, Context>().Table(table).Given(out).Number(
      set, [member](const T& t, const auto&) { return (t.*member)(); });
}

// A value of the record the call names.
template <typename Context, typename T, typename Set, typename Member>
Accessor<T, Context> IndexValue(const char* table, const char* out, Set set, Member member) {
  return Accessor<T, Context>().Table(table).Given(out).Number(
      set, [member](const T& t, const auto& p) { return (t.*member)(IndexOf(p)); });
}

// A flag of the record the call names.
template <typename Context, typename T, typename Set, typename Member>
Accessor<T, Context> IndexFlag(const char* table, const char* out, Set set, Member member) {
  return Accessor<T, Context>().Table(table).Given(out).Flag(
      set, [member](const T& t, const auto& p) { return (t.*member)(IndexOf(p)); });
}

// The 8 characters of a name field, from a pointer to them or a view of them.
inline std::string_view Field8(const char* field) {
  return {field, 8};
}
inline std::string_view Field8(std::string_view field) {
  return field;
}

// How a name of 8 characters goes out: as stored, or without its surrounding blanks.
enum class Blanks { kKept, kStripped };

// An 8-character name of the record the call names, in a text of length 9.
template <typename Context, typename T, typename SetLength, typename SetText, typename Member>
Accessor<T, Context> IndexName(const char* table, const char* length, const char* name, const char* allocation,
                               SetLength setLength, SetText setText, Member member, Blanks blanks) {
  return Accessor<T, Context>().Table(table).Given(length).Given(name).Text(
      setLength, setText, 9, allocation, [member, blanks](const T& t, const auto& p) {
        const std::string field(Field8((t.*member)(IndexOf(p))));
        return blanks == Blanks::kStripped ? StrippedName(field.c_str()) : field;
      });
}

}  // namespace suite::setup
